#pragma once

#include "widgets/report/ReportLayout.h"

#include <functional>

class QWidget;

// Where a prepared report goes: the print dialog, or the preview window. Tests take the place
// of both, so that no test opens a dialog or reaches a printer.
namespace ReportOutput {

enum class Request { Print, Preview };

// The print dialog (printer, copies, page range), preselecting the default printer, then the
// printer, off the GUI thread (ReportJob): this returns once the printing has begun. Cancelling
// prints nothing; printer trouble is the dialog's and the system's to show.
void print(QWidget* owner, const PreparedReport& report);

// The preview window, modal; it may print through print().
void preview(QWidget* owner, const PreparedReport& report);

using Handler = std::function<void(Request, QWidget* owner, const PreparedReport&)>;
// Every request goes to handler instead; an empty handler brings back the dialogs.
void setHandlerForTesting(Handler handler);

} // namespace ReportOutput
