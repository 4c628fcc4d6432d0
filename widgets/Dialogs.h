#pragma once

#include <utility>

class QWidget;

// Every dialog opens the same way: a fresh instance owned by its opener and built from what the
// opener hands it, shown modally and destroyed when it closes, so nothing carries over from one
// opening to the next. Returns how the dialog closed.
template <class Dialog, class... Args> int openDialog(QWidget* owner, Args&&... args)
{
    Dialog dialog(owner, std::forward<Args>(args)...);
    return dialog.exec();
}
