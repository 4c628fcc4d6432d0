#pragma once

#include <QDialog>

// What the program is, and the link that writes to the maker's support address.
class TfrmInfo final : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmInfo(QWidget* owner);
};
