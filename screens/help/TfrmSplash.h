#pragma once

#include <QDialog>

class LinkLabel;
class PictureCommand;
class QPushButton;

// The maker's picture and notice, with the link to its web site.
class TfrmSplash final : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmSplash(QWidget* owner);

private:
    void btnChiudiClick();
    void lnkWebClick();
    void lnkWebMouseDown();
    void lnkWebMouseUp();

    PictureCommand* m_imgWeb;
    LinkLabel* m_lnkWeb;
    QPushButton* m_btnChiudi;
};
