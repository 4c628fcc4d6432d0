#include "screens/lists/ListPage.h"

#include "screens/lists/ListPanel.h"
#include "screens/print/ListReport.h"
#include "widgets/Colours.h"
#include "widgets/Controls.h"
#include "widgets/CtrlEnter.h"
#include "widgets/EnterChain.h"
#include "widgets/LineListView.h"
#include "widgets/MessageBoxes.h"
#include "widgets/PictureCommand.h"
#include "widgets/Shape.h"
#include "widgets/WindowSetup.h"

#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

ListPage::ListPage(const QString& banner, const QString& printTitle, QWidget* parent)
    : QWidget(parent)
    , m_printTitle(printTitle)
{
    setObjectName(QStringLiteral("panContainer"));
    ListPanel::make(this);

    auto* logo = new Picture(QStringLiteral("imgLogo"), banner, this);
    logo->setGeometry(8, 8, 817, 53);
    Controls::label(this, QStringLiteral("lblRigo01"),
                    QStringLiteral(u"Immettere una o pi\u00F9 parole consecutive presenti nella "
                                   u"scheda in elenco da cercare e premere il pulsante Trova."),
                    QPoint(8, 66), Fonts::verdana(8));
    Controls::label(this, QStringLiteral("lblRigo02"),
                    QStringLiteral("Per spostarsi sulla voce successiva contenente la stessa "
                                   "chiave di ricerca, fare di nuovo clic su Trova."),
                    QPoint(8, 82), Fonts::verdana(8));

    new Shape(QStringLiteral("shpLente"), this, QRect(8, 104, 81, 57), Qt::white);
    auto* lente = new Picture(QStringLiteral("imgLente"), QStringLiteral("lists/lente"), this);
    lente->setGeometry(16, 112, 64, 41);
    auto* sfondo = new Shape(QStringLiteral("shpSfondo"), this, QRect(96, 104, 729, 57), Qt::black);
    sfondo->setGradient(Qt::black, Qt::white);

    m_txtTrova = Controls::edit(this, QStringLiteral("txtTrova"), QRect(112, 122, 593, 22),
                                Fonts::verdana(12, true));
    m_btnTrova = Controls::button(this, QStringLiteral("btnTrova"), QStringLiteral("Trova"),
                                  QRect(710, 117, 105, 30), Fonts::verdana(9));

    auto* lista = new Shape(QStringLiteral("shpLista"), this, QRect(8, 168, 817, 313), Qt::black);
    lista->setGradient(Qt::black, Qt::white);
    m_lstRecords = new LineListView(QStringLiteral("lstRecords"), 12, this);
    m_lstRecords->setGeometry(16, 176, 801, 273);
    // Named for a screen reader by what the list is, the title its printout carries.
    m_lstRecords->setAccessibleName(printTitle);
    m_txtTrova->setAccessibleName(QStringLiteral("Parole da trovare nell'elenco"));
    QLabel* rigo03 = Controls::label(
        this, QStringLiteral("lblRigo03"),
        QStringLiteral("Per richiamare i dati di una scheda, selezionarla con un doppio clic."),
        QPoint(16, 456), Fonts::verdana(8, true));
    Controls::setTextColour(rigo03, Colours::Brick);

    QPushButton* chiudi =
        Controls::button(this, QStringLiteral("btnChiudi"), QStringLiteral("Chiudi"),
                         QRect(8, 488, 150, 30), Fonts::verdana(9));
    QPushButton* stampa =
        Controls::button(this, QStringLiteral("btnStampa"), QStringLiteral("Stampa"),
                         QRect(675, 488, 150, 30), Fonts::verdana(9));

    // txtTrovaKeyDown: Enter takes the focus to Trova without pressing it.
    auto* enter = new EnterChain(this);
    enter->link(m_txtTrova, m_btnTrova);
    // Ctrl+Enter finds at once; Enter on Trova presses it, as on any button of a dialog.
    runOnCtrlEnter(m_txtTrova, m_btnTrova);

    connect(m_btnTrova, &QPushButton::clicked, this, &ListPage::btnTrovaClick);
    connect(chiudi, &QPushButton::clicked, this, &ListPage::chiudiClicked);
    connect(stampa, &QPushButton::clicked, this, &ListPage::btnStampaClick);
    m_lstRecords->viewport()->installEventFilter(this);
    m_lstRecords->installEventFilter(this);
}

void ListPage::setLines(CardLineStore lines)
{
    m_lstRecords->lines()->setSortedLines(std::move(lines));
}

void ListPage::clearLines()
{
    m_lstRecords->lines()->clear();
}

int ListPage::lineCount() const
{
    return m_lstRecords->lines()->rowCount();
}

void ListPage::resetFind()
{
    m_find.reset();
    m_txtTrova->clear();
}

void ListPage::focusFind()
{
    m_txtTrova->clear();
    m_txtTrova->setFocus(Qt::OtherFocusReason);
}

void ListPage::setFindDescription(const QString& told)
{
    m_txtTrova->setAccessibleDescription(told);
}

// The line chosen, or else the one the keyboard is on.
std::optional<qint64> ListPage::selectedCard() const
{
    int row = m_lstRecords->selectedRow();
    if (row < 0 && m_lstRecords->hasFocus())
        row = m_lstRecords->currentIndex().row();
    return row < 0 ? std::nullopt : std::optional(m_lstRecords->lines()->card(row));
}

void ListPage::btnTrovaClick()
{
    const LineListModel* model = m_lstRecords->lines();
    if (model->rowCount() == 0) {
        Messages::notice(
            window(),
            QStringLiteral("Ricerca non applicabile: la lista non contiene nessuna voce."));
        return;
    }
    const int row = m_find.find(model->rowCount(), m_lstRecords->selectedRow(), m_txtTrova->text(),
                                [model](int r) { return model->text(r); });
    m_lstRecords->selectRow(row);
}

void ListPage::btnStampaClick()
{
    printListReport(window(), m_printTitle, m_lstRecords->lines()->store());
}

bool ListPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_lstRecords->viewport() && event->type() == QEvent::MouseButtonDblClick &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        emit listDoubleClicked();
        return true;
    }
    // From the keyboard, Enter on a chosen line, or on the line the keyboard is on, is the
    // double click.
    if (watched == m_lstRecords && EnterChain::isEnter(event) && selectedCard()) {
        emit listDoubleClicked();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
