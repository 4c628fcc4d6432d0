#pragma once

#include "core/archive/TScheda.h"
#include "widgets/report/ReportTemplate.h"

#include <QDialog>

// What the two windows that print the card handed to them share, directly or after a preview
// (CardPrintAndPreview.h names them): the layout, the template and the filling; only their
// texts, pictures and last step differ.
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
