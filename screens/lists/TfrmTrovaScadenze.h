#pragma once

#include <QDialog>

// The advanced search: up to ten criteria, then the found cards as a sorted list.
class TfrmTrovaScadenze final : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmTrovaScadenze(QWidget* owner);
};
