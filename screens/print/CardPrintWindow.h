#pragma once

#include "widgets/report/ReportLayout.h"
#include "widgets/report/ReportTemplate.h"

#include <QDialog>

class QPushButton;

// The two windows that print the card on the editor, directly or after a preview. They share
// the layout, the template and the filling; only their texts, pictures and last step differ.
class CardPrintWindow : public QDialog
{
    Q_OBJECT

protected:
    struct Look
    {
        QString objectName;
        QString caption;
        QString heading; // icoInf01
        QSize headingSize;
        QString separatorTop; // shpSepara: solid when top and bottom are the same
        QString separatorBottom;
        QSize separatorSize;
        QString section; // imgSezione04
        QSize sectionSize;
        QString note; // icoInf02
        QRect noteGeometry;
        QString printText; // btnStampa
    };

    CardPrintWindow(QWidget* owner, const Look& look);

    // Sends the prepared report on: to the print dialog or to the preview.
    virtual void deliver(const PreparedReport& report) = 0;

private:
    void btnAnnullaClick();
    void btnStampaClick();

    ReportTemplate m_repDocumento;
};

class TfrmStampaScadenza final : public CardPrintWindow
{
    Q_OBJECT

public:
    explicit TfrmStampaScadenza(QWidget* owner);

protected:
    void deliver(const PreparedReport& report) override;
};

class TfrmStartup final : public CardPrintWindow
{
    Q_OBJECT

public:
    explicit TfrmStartup(QWidget* owner);

protected:
    void deliver(const PreparedReport& report) override;
};
