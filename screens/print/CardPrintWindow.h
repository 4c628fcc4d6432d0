#pragma once

#include "core/archive/TScheda.h"
#include "widgets/ScreenOf.h"
#include "widgets/report/ReportTemplate.h"

#include <QDialog>

// The two windows that print the card handed to them, directly or after a preview. They share
// the layout, the template and the filling; only their texts, pictures and last step differ.
class CardPrintWindow : public QDialog
{
    Q_OBJECT

public:
    enum class Delivery { Print, Preview };

protected:
    // card: the card on the card editor as it stands, saved or not.
    CardPrintWindow(QWidget* owner, Delivery delivery, const TScheda& card);

private:
    void btnAnnullaClick();
    void btnStampaClick();

    Delivery m_delivery;
    TScheda m_card;
    ReportTemplate m_repDocumento;
};

using TfrmStampaScadenza = ScreenOf<CardPrintWindow, CardPrintWindow::Delivery::Print>;
using TfrmStartup = ScreenOf<CardPrintWindow, CardPrintWindow::Delivery::Preview>;
