#pragma once

#include "core/export/ExportProfile.h"
#include "widgets/ScreenOf.h"

#include <QDate>
#include <QDialog>

class ExportGridModel;
class ExportGridView;
class LinesReading;
class QLabel;

// The four export grids: the cards of a selection, one per row, exported as a spreadsheet.
// They differ only in what ExportProfile holds.
class ExportGrid : public QDialog
{
    Q_OBJECT

protected:
    // chosen: the day or month of the day and month grids; the others need none.
    ExportGrid(QWidget* owner, ExportScreen screen, QDate chosen = QDate());

    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Closing stops a filling still under way.
    void done(int result) override;

private:
    void FormShow();
    void cmdEsportaClick();
    void cmdCalendarioClick();
    void cmdGuidaClick();
    void cmdEsciClick();

    const ExportProfile& m_profile;
    ExportGridModel* m_model;
    ExportGridView* m_grdRecords;
    QLabel* m_lblVuoto = nullptr; // the day and month grids only
    LinesReading* m_reading = nullptr;
    QDate m_chosen;
    bool m_filled = false;
};

using TfrmExpScadenzario = ScreenOf<ExportGrid, ExportScreen::Archive>;
using TfrmExpImminenti = ScreenOf<ExportGrid, ExportScreen::Imminent>;
// The day and month grids take the date chosen on the start screen.
using TfrmExpGiornaliere = ScreenOf<ExportGrid, ExportScreen::Day>;
using TfrmExpMensili = ScreenOf<ExportGrid, ExportScreen::Month>;
