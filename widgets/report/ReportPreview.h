#pragma once

#include "widgets/report/ReportLayout.h"

#include <QDialog>
#include <QPrinter>

class QAction;
class QPrintPreviewWidget;

// The preview of a prepared report: the pages as they will be printed, with print, zoom, full
// screen, page thumbnails and close. Nothing in it can be edited.
class ReportPreview final : public QDialog
{
    Q_OBJECT

public:
    ReportPreview(const PreparedReport& report, QWidget* owner);

    QPrintPreviewWidget* view() const { return m_view; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QAction* addTool(const char* objectName, const QString& text, const QString& picture,
                     const QKeySequence& shortcut);
    void actStampaTriggered();
    void actMiniatureToggled(bool on);
    void actSchermoInteroToggled(bool on);

    PreparedReport m_report;
    // Only draws the preview; printing goes through the print dialog with a printer of its own.
    QPrinter m_printer;
    QPrintPreviewWidget* m_view;
    QWidget* m_firstTool = nullptr; // where the keyboard starts
    QAction* m_fullScreen = nullptr;
};
