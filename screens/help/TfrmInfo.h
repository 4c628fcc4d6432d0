#pragma once

#include <QDialog>

class LinkLabel;
class PictureCommand;
class QPushButton;

// What the program is, and the link that writes to the maker's support address.
class TfrmInfo final : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmInfo(QWidget* owner);

private:
    void btnChiudiClick();
    void lnkWebClick();
    void lnkWebMouseDown();
    void lnkWebMouseUp();

    PictureCommand* m_imgEmail;
    LinkLabel* m_lnkWeb;
    QPushButton* m_btnChiudi;
};
