#pragma once

#include <QDialog>

// The date picker: today at every opening; "Importa" writes the date into the card editor.
class TfrmCalendario final : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmCalendario(QWidget* owner);
};
