#pragma once

#include "core/archive/ArchiveFile.h"
#include "core/base/Async.h"
#include "core/card/CardStore.h"
#include "core/lists/CardLines.h"

#include <QWidget>

#include <optional>
#include <type_traits>

// How an action on the archive ended: its result, or what stopped it (the result is then as
// default-constructed): the archive's failure, or the store's refusal of a card without a
// required field. Nothing was written then.
template <class Result> struct ArchiveAttempt
{
    Result result{};
    std::optional<ArchiveAccessError> error;
    std::optional<CardRules::Required> refused;
};

namespace ArchiveActionDetail {

inline bool held(const CardLines& lines)
{
    return lines.outcome == CardLines::Outcome::Held;
}
template <class Result> bool held(const Result&)
{
    return false;
}

template <class Result, class Action>
ArchiveAttempt<Result> attempt(Action& action, ArchiveFile::Patience patience)
{
    ArchiveAttempt<Result> outcome;
    try {
        outcome.result = action(patience);
    } catch (const ArchiveAccessError& error) {
        outcome.error.emplace(error);
    } catch (const CardStore::Refused& refused) {
        outcome.refused = refused.missing();
    }
    return outcome;
}

template <class Result> bool wasHeld(const ArchiveAttempt<Result>& outcome)
{
    if (outcome.error)
        return outcome.error->reason() == ArchiveAccessError::Reason::Held;
    return held(outcome.result);
}

} // namespace ArchiveActionDetail

// An action of a window on the archive: action(ArchiveFile::Patience) does the work and may
// throw ArchiveAccessError or CardStore::Refused; finish(ArchiveAttempt) shows its outcome. The
// action is done at once when the archive's lock is free, and finish is called before run()
// returns. When another program holds the lock, the window takes no input and the action waits for
// the lock on a worker, up to the wait's limit; finish is called once it is over, and the window is
// enabled again. So no timer or message runs inside an action, and the window keeps drawing
// meanwhile. The action must touch no widget: it may run on another thread.
namespace ArchiveAction {

template <class Action, class Finish> void run(QWidget* window, Action action, Finish finish)
{
    using Result = std::invoke_result_t<Action&, ArchiveFile::Patience>;
    ArchiveAttempt<Result> first =
        ArchiveActionDetail::attempt<Result>(action, ArchiveFile::Patience::TryOnce);
    if (!ArchiveActionDetail::wasHeld(first)) {
        finish(std::move(first));
        return;
    }
    window->setEnabled(false);
    window->setCursor(Qt::WaitCursor);
    Async::run(
        window,
        [action]() mutable {
            return ArchiveActionDetail::attempt<Result>(action, ArchiveFile::Patience::WaitBriefly);
        },
        [window, finish](ArchiveAttempt<Result> outcome) mutable {
            window->unsetCursor();
            window->setEnabled(true);
            finish(std::move(outcome));
        });
}

} // namespace ArchiveAction
