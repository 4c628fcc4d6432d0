#include "screens/editor/EditorControls.h"

#include "widgets/Colours.h"
#include "widgets/Controls.h"
#include "widgets/DateField.h"
#include "widgets/PictureCommand.h"
#include "widgets/Shape.h"
#include "widgets/StatusLine.h"
#include "widgets/TimeCombo.h"
#include "widgets/WindowSetup.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <iterator>
#include <utility>

namespace {

// Field labels stand just above their field.
constexpr int LabelRise = 17;

QLabel* fieldLabel(QWidget* parent, const char* name, const QString& text, QPoint fieldAt)
{
    auto* label =
        Controls::label(parent, name, text, fieldAt - QPoint(0, LabelRise), Fonts::verdana(8));
    label->setStyleSheet(Colours::textColourSheet(Colours::NightBlue));
    return label;
}

QLineEdit* edit(QWidget* parent, const char* name, const QRect& geometry)
{
    return Controls::edit(parent, name, geometry, Fonts::verdana(9));
}

// The editor's pictures are named after their controls.
QString editorPicture(const char* name)
{
    return QStringLiteral("editor/") + QLatin1String(name);
}

Picture* decoration(QWidget* parent, const char* name, const QRect& geometry)
{
    return Controls::picture(parent, name, editorPicture(name), geometry);
}

PictureCommand* command(QWidget* parent, const char* name, const QRect& geometry)
{
    return Controls::command(parent, name, editorPicture(name), geometry);
}

Shape* shape(QWidget* parent, const char* name, const QRect& geometry, QColor fill,
             QColor outline = QColor())
{
    return new Shape(QString::fromLatin1(name), parent, geometry, fill, outline);
}

// The command column: fourteen places spaced evenly inside its panel (shpArchivio, from y 18 to
// 502), so that a command more fits below Esci and Elimina keeps its place apart.
constexpr int ColumnPlaces = 14;
constexpr int ColumnTop = 23;
constexpr int ColumnStep = 34;
static_assert(ColumnTop + ColumnStep * (ColumnPlaces - 1) + 32 <= 502 - 5);

QRect commandPlace(int index)
{
    return QRect(782, ColumnTop + ColumnStep * index, 148, 32);
}

} // namespace

EditorControls::EditorControls(QWidget* form)
{
    WindowSetup::setVerticalGradient(form, Colours::SteelBlue, Colours::NightBlue);
    auto* container = new Shape(QStringLiteral("panContainer"), form, QRect(14, 14, 960, 632),
                                Colours::PaleBlue, Colours::Slate);
    panContainer = container;
    QWidget* p = panContainer;

    // Background and decoration first, so that the fields lie above them.
    auto* shpCorpo = shape(p, "shpCorpo", QRect(12, 12, 752, 566), Qt::white, Colours::Slate);
    auto* bkgData = shape(p, "bkgData", QRect(24, 68, 264, 60), Colours::LightBlue);
    auto* bkgOre = shape(p, "bkgOre", QRect(520, 68, 232, 60), Colours::LightBlue);
    auto* shpArchivio =
        shape(p, "shpArchivio", QRect(772, 18, 168, 484), Colours::LightBlue, Colours::Slate);
    shpArchivio->setGradient(Colours::IceBlue, Colours::LightBlue);
    auto* panControlli =
        shape(p, "panControlli", QRect(768, 578, 180, 44), Colours::LightBlue, Colours::Slate);
    auto* shpFrecce =
        shape(p, "shpFrecce", QRect(770, 586, 176, 28), Qt::white, Colours::SteelBlue);
    auto* recEffettuata =
        shape(p, "recEffettuata", QRect(594, 478, 161, 37), Qt::white, Colours::Slate);
    auto* shpEffettuata = shape(p, "shpEffettuata", QRect(597, 481, 155, 31), Colours::SeaGreen);
    shpEffettuata->setGradient(Colours::MintGreen, Colours::SeaGreen);
    auto* shpInfo =
        shape(p, "shpInfo", QRect(16, 584, 744, 32), Colours::SteelBlue, Colours::Slate);
    shpInfo->setGradient(Colours::SteelBlue, Colours::NightBlue);

    auto* icoTitolo = decoration(p, "icoTitolo", QRect(24, 24, 728, 32));
    auto* icoCalendario = decoration(p, "icoCalendario", QRect(36, 76, 44, 44));
    auto* icoOrologio = decoration(p, "icoOrologio", QRect(528, 76, 44, 44));
    auto* icoDecoro05 = decoration(p, "icoDecoro05", QRect(24, 138, 728, 8));
    auto* icoOra = decoration(p, "icoOra", QRect(282, 166, 34, 34));
    auto* icoImpegno = decoration(p, "icoImpegno", QRect(24, 218, 728, 20));
    auto* icoContatto = decoration(p, "icoContatto", QRect(24, 344, 728, 20));
    auto* icoPersona = decoration(p, "icoPersona", QRect(34, 372, 44, 44));
    auto* icoIstruzioni = decoration(p, "icoIstruzioni", QRect(24, 474, 492, 42));
    auto* icoEffettuata = decoration(p, "icoEffettuata", QRect(542, 479, 34, 34));

    // The fields, in the order Tab visits them.
    fieldLabel(p, "lblCampo012", QStringLiteral("Data appuntamento:"), {115, 96});
    txtData = new DateField(QStringLiteral("txtData"), p);
    txtData->setFont(Fonts::verdana(9));
    txtData->setGeometry(115, 96, 133, 22);
    txtData->setAlignment(Qt::AlignCenter);
    impData = command(p, "impData", QRect(252, 96, 22, 22));

    fieldLabel(p, "lblCampo011", QStringLiteral("Ore:"), {579, 96});
    txtOreApp = new TimeCombo(QStringLiteral("txtOreApp"), TimeCombo::Part::Hour, p);
    txtOreApp->setGeometry(579, 96, 72, 23);
    auto* colon = new QLabel(QStringLiteral(":"), p);
    colon->setObjectName(QStringLiteral("lblCampo015"));
    colon->setFont(Fonts::verdana(10, true));
    colon->setAlignment(Qt::AlignCenter);
    colon->setGeometry(651, 96, 16, 23);
    fieldLabel(p, "lblCampo010", QStringLiteral("Minuti:"), {667, 96});
    txtMinutiApp = new TimeCombo(QStringLiteral("txtMinutiApp"), TimeCombo::Part::Minute, p);
    txtMinutiApp->setGeometry(667, 96, 72, 23);
    for (TimeCombo* combo : {txtOreApp, txtMinutiApp})
        combo->setFont(Fonts::verdana(9));
    lblOra = new QLabel(p);
    lblOra->setObjectName(QStringLiteral("lblOra"));
    lblOra->hide();

    fieldLabel(p, "lblCampo009", QStringLiteral("Giorni di preavviso:"), {324, 174});
    txtAvviso = edit(p, "txtAvviso", QRect(324, 174, 150, 22));
    txtAvviso->setAlignment(Qt::AlignCenter);

    fieldLabel(p, "lblCampo008", QStringLiteral("Tipologia:"), {84, 264});
    txtTipologia = edit(p, "txtTipologia", QRect(84, 264, 248, 22));
    fieldLabel(p, "lblCampo013", QStringLiteral("Causale:"), {340, 264});
    txtCausale = edit(p, "txtCausale", QRect(340, 264, 412, 22));
    fieldLabel(p, "lblCampo007", QStringLiteral("Dettagli:"), {24, 312});
    txtDettagli = edit(p, "txtDettagli", QRect(24, 312, 728, 22));

    fieldLabel(p, "lblCampo001", QStringLiteral("Persona / Ditta:"), {88, 390});
    txtContatto = edit(p, "txtContatto", QRect(88, 390, 348, 22));
    fieldLabel(p, "lblCampo002", QStringLiteral("Telefono:"), {444, 390});
    txtTel = edit(p, "txtTel", QRect(444, 390, 150, 22));
    fieldLabel(p, "lblCampo003", QStringLiteral("Cellulare:"), {602, 390});
    txtCel = edit(p, "txtCel", QRect(602, 390, 150, 22));
    fieldLabel(p, "lblCampo004", QStringLiteral("E-mail:"), {24, 438});
    txtEmail = edit(p, "txtEmail", QRect(24, 438, 230, 22));
    btnEmail = command(p, "btnEmail", QRect(258, 438, 22, 22));
    fieldLabel(p, "lblCampo005", QStringLiteral("Luogo:"), {290, 438});
    txtLuogo = edit(p, "txtLuogo", QRect(290, 438, 304, 22));
    fieldLabel(p, "lblCampo006", QStringLiteral("Importo:"), {602, 438});
    txtImporto = edit(p, "txtImporto", QRect(602, 438, 150, 22));
    txtImporto->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    chkOttemperata = new QCheckBox(QStringLiteral("Impegno assolto"), p);
    chkOttemperata->setObjectName(QStringLiteral("chkOttemperata"));
    chkOttemperata->setFont(Fonts::verdana(9, true));
    chkOttemperata->setStyleSheet(QStringLiteral("QCheckBox { color: white; }"));
    chkOttemperata->setGeometry(600, 484, 149, 25);

    fieldLabel(p, "lblCampo014", QStringLiteral("Note:"), {24, 542});
    txtNote = edit(p, "txtNote", QRect(24, 542, 729, 23));

    // The command column and the navigation bar.
    const std::pair<const char*, PictureCommand**> column[] = {
        {"cmdNuovo", &cmdNuovo},
        {"cmdDuplica", &cmdDuplica},
        {"cmdRipeti", &cmdRipeti},
        {"cmdSalva", &cmdSalva},
        {"cmdTrova", &cmdTrova},
        {"cmdAnteprima", &cmdAnteprima},
        {"cmdStampa", &cmdStampa},
        {"cmdAssolti", &cmdAssolti},
        {"cmdDaAssolvere", &cmdDaAssolvere},
        {"cmdScaduti", &cmdScaduti},
        {"cmdEsporta", &cmdEsporta},
        {"cmdGuida", &cmdGuida},
        {"cmdEsci", &cmdEsci},
        {"cmdImporta", &cmdImporta},
    };
    static_assert(std::size(column) <= ColumnPlaces);
    for (int i = 0; i < int(std::size(column)); ++i)
        *column[i].second = command(p, column[i].first, commandPlace(i));
    // Apart from the column, below it in the space between the column and the navigation bar,
    // so that it is not pressed for a neighbour.
    cmdElimina = command(p, "cmdElimina", QRect(782, 524, 148, 32));

    cmdPrimo = command(p, "cmdPrimo", QRect(774, 591, 15, 17));
    cmdIndietro = command(p, "cmdIndietro", QRect(796, 591, 10, 17));
    lblPosizione = new QLabel(p);
    lblPosizione->setObjectName(QStringLiteral("lblPosizione"));
    lblPosizione->setFont(Fonts::verdana(9, true));
    lblPosizione->setStyleSheet(Colours::textColourSheet(Colours::NightBlue));
    lblPosizione->setAlignment(Qt::AlignCenter);
    lblPosizione->setGeometry(810, 591, 90, 17);
    cmdAvanti = command(p, "cmdAvanti", QRect(904, 591, 10, 17));
    cmdUltimo = command(p, "cmdUltimo", QRect(922, 591, 15, 17));

    // The status line on its blue bar; the invisible focus target lies on the bar too.
    panInfo = new QLabel(p);
    panInfo->setObjectName(QStringLiteral("panInfo"));
    panInfo->setFont(Fonts::verdana(8, true));
    panInfo->setStyleSheet(QStringLiteral("color: white;"));
    panInfo->setGeometry(22, 590, 650, 20);
    btnFocus = new QPushButton(p);
    btnFocus->setObjectName(QStringLiteral("btnFocus"));
    btnFocus->setGeometry(680, 588, 25, 20);
    btnFocus->setFocusPolicy(Qt::NoFocus);
    btnFocus->setFlat(true);
    btnFocus->setStyleSheet(
        QStringLiteral("QPushButton { border: none; background: transparent; }"));

    status =
        new StatusLine(panInfo, QStringLiteral("Pronto per archiviare una nuova scheda..."), form);
    const std::pair<QWidget*, const char16_t*> hints[] = {
        {cmdNuovo, u"Prepara la schermata per la registrazione di una nuova scheda."},
        {cmdDuplica, u"Prepara la schermata per la registrazione di una nuova scheda duplicando i "
                     u"dati correnti."},
        {cmdRipeti, u"Crea una serie di appuntamenti uguali a quello corrente, a intervalli "
                    u"regolari."},
        {cmdSalva, u"Salva la scheda corrente in archivio."},
        {cmdTrova, u"Trova una scheda in archivio."},
        {cmdAnteprima, u"Visualizza l'anteprima di stampa della scheda corrente."},
        {cmdStampa, u"Stampa la scheda corrente."},
        {cmdAssolti, u"Visualizza il riepilogo degli impegni assolti."},
        {cmdDaAssolvere,
         u"Visualizza il riepilogo degli impegni da assolvere, sia scaduti che non."},
        {cmdScaduti, u"Visualizza il riepilogo degli impegni scaduti e non assolti."},
        {cmdEsporta, u"Esporta l'archivio in un file di Excel."},
        {cmdGuida, u"Visualizza la guida in linea."},
        {cmdEsci, u"Esci da questa schermata di lavoro."},
        {cmdImporta, u"Importa gli appuntamenti di un file di calendario (.ics) di un'altra "
                     u"agenda."},
        {cmdElimina, u"Elimina dall'archivio la scheda corrente."},
        {cmdPrimo, u"Visualizza la prima scheda in archivio."},
        {cmdIndietro, u"Visualizza la scheda precedente in archivio."},
        {cmdAvanti, u"Visualizza la scheda successiva in archivio."},
        {cmdUltimo, u"Visualizza l'ultima scheda in archivio."},
        {impData, u"Importa la data dal calendario."},
        {btnEmail, u"Invia una e-mail all'indirizzo indicato."},
        {chkOttemperata, u"Spunta questa casella per indicare che l'impegno \u00E8 stato assolto."},
    };
    for (const auto& [control, hint] : hints)
        status->addHint(control, QString::fromUtf16(hint));

    for (QWidget* element : std::initializer_list<QWidget*>{
             form, panContainer, shpCorpo, shpArchivio, panControlli, shpFrecce, bkgOre, bkgData,
             recEffettuata, shpEffettuata, icoTitolo, icoImpegno, icoContatto, icoPersona,
             icoIstruzioni, icoCalendario, icoOrologio, icoEffettuata, lblPosizione})
        status->addBlank(element);
    for (QWidget* element : std::initializer_list<QWidget*>{icoOra, icoDecoro05, shpInfo})
        status->addSilent(element);
}
