#pragma once

#include "core/help/HelpTopics.h"

#include <QDialog>

class LinkLabel;
class PictureCommand;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QWidget;

// The help window: one topic and the link to the PDF manual.
class TfrmGuida final : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmGuida(QWidget* owner);

    // Every help command: a fresh help window on the topic, modal, owned by the calling screen.
    static void showTopic(QWidget* owner, HelpTopic topic);

    void setTopic(const HelpText& topic);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void btnChiudiClick();
    void lnkWebClick();
    void lnkWebMouseDown();
    void lnkWebMouseUp();

    QWidget* m_panContainer;
    QLabel* m_lblTitolo;
    QPlainTextEdit* m_txtGuida;
    PictureCommand* m_imgPDF;
    LinkLabel* m_lnkWeb;
    QPushButton* m_btnChiudi;
};
