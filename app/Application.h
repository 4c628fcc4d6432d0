#pragma once

#include "core/archive/DamagedCards.h"
#include "core/lists/CardLines.h"

#include <QFuture>

#include <functional>
#include <memory>
#include <optional>

class CalendarPublishing;
class PasswordStore;
class QApplication;
class TfrmAvvio;
class TfrmArchivio_Scadenze;

// The start screen's first list, read on a thread of its own beside the start of the toolkit and
// the building of the windows, so a large archive does not hold up the first sight of the
// program; the daily report's damaged cards come from the same reading (none where it did not
// reach the end). Everything else runs on the GUI thread.
struct FirstListing
{
    QFuture<CardLines> imminent;
    QFuture<std::optional<DamagedCards>> damaged;
};
FirstListing startFirstListing();

// The two long-lived windows meet here: the start screen's request shows the editor in its place,
// and closing the editor brings the start screen back.
void connectProgramWindows(TfrmAvvio& avvio, TfrmArchivio_Scadenze& editor);

// The program's two long-lived windows, connected; the start screen shows the first listing at
// its first showing.
class ProgramWindows final
{
public:
    explicit ProgramWindows(QFuture<CardLines> firstListing);
    ~ProgramWindows();
    ProgramWindows(const ProgramWindows&) = delete;
    ProgramWindows& operator=(const ProgramWindows&) = delete;

    TfrmAvvio& avvio() const { return *m_avvio; }
    TfrmArchivio_Scadenze& editor() const { return *m_editor; }

private:
    // Before the windows, so it outlives them.
    std::unique_ptr<PasswordStore> m_passwords;
    std::unique_ptr<CalendarPublishing> m_publishing;
    std::unique_ptr<TfrmAvvio> m_avvio;
    std::unique_ptr<TfrmArchivio_Scadenze> m_editor;
};

// Starts the program: the start screen as main window, the card editor hidden beside it.
// beforeShow, where given, sees the start screen just before it is first shown (measurements).
int runApplication(int argc, char** argv,
                   const std::function<void(TfrmAvvio&)>& beforeShow = nullptr);
