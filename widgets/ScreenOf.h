#pragma once

#include <utility>

class QWidget;

// A window class of its own for each kind of a shared screen: the base builds and runs the
// window from its kind, the alias gives it its name (using TfrmAssolti = ScreenOf<SummaryList,
// Selection::Fulfilled>). What the opener hands over follows the owner.
template <class Screen, auto Kind> class ScreenOf final : public Screen
{
public:
    template <class... Args>
    explicit ScreenOf(QWidget* owner, Args&&... args)
        : Screen(owner, Kind, std::forward<Args>(args)...)
    {
    }
};
