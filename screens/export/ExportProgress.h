#pragma once

#include "widgets/ProgressWindow.h"

#include <QPointer>

#include <atomic>
#include <memory>

// How far the writing of an export file has got, shared by the writing and the window that
// follows it, and whether the user asked it to stop.
struct ExportProgress
{
    std::atomic<qint64> done{0};
    std::atomic<bool> cancelled{false};

    // Up to so many rows an export takes a moment and shows nothing; beyond, it shows how far it
    // has got and offers "Annulla".
    static constexpr qint64 QuietRows = 4096;

    // The progress window over owner, shown, for an export of rows; none for a short one.
    static QPointer<ProgressWindow> windowFor(QWidget* owner, qint64 rows,
                                              const std::shared_ptr<ExportProgress>& progress)
    {
        if (rows <= QuietRows)
            return nullptr;
        QPointer<ProgressWindow> window = new ProgressWindow(
            owner, ProgressWindow::exporting(), rows, [progress] { return progress->done.load(); },
            [progress] { progress->cancelled = true; });
        window->show();
        return window;
    }
};
