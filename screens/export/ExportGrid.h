#pragma once

#include <QDialog>

// The four export grids: the cards of a selection in a grid, exported as a spreadsheet.
class ExportGrid : public QDialog
{
    Q_OBJECT

protected:
    ExportGrid(QWidget* owner, const QString& objectName, const QString& caption);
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
