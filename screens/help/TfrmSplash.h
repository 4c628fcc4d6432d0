#pragma once

#include <QDialog>

// The maker's picture and notice, with the link to its web site.
class TfrmSplash final : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmSplash(QWidget* owner);
};
