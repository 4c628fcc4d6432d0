#pragma once

#include "core/export/ExportProfile.h"

#include <QDialog>

class ExportGridModel;
class ExportGridView;

// The four export grids: the cards of a selection, one per row, exported as a spreadsheet.
// They differ only in what ExportProfile holds.
class ExportGrid : public QDialog
{
    Q_OBJECT

protected:
    ExportGrid(QWidget* owner, ExportScreen screen);

    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FormShow();
    void cmdEsportaClick();
    void cmdGuidaClick();
    void cmdEsciClick();

    const ExportProfile& m_profile;
    ExportGridModel* m_model;
    ExportGridView* m_grdRecords;
    bool m_filled = false;
};

class TfrmExpScadenzario final : public ExportGrid
{
    Q_OBJECT

public:
    explicit TfrmExpScadenzario(QWidget* owner);
};

class TfrmExpImminenti final : public ExportGrid
{
    Q_OBJECT

public:
    explicit TfrmExpImminenti(QWidget* owner);
};

class TfrmExpGiornaliere final : public ExportGrid
{
    Q_OBJECT

public:
    explicit TfrmExpGiornaliere(QWidget* owner);
};

class TfrmExpMensili final : public ExportGrid
{
    Q_OBJECT

public:
    explicit TfrmExpMensili(QWidget* owner);
};
