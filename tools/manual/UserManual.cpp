#include "tools/manual/UserManual.h"

#include "core/base/Maker.h"
#include "core/base/ProgramVersion.h"
#include "core/help/CommandShortcuts.h"
#include "core/help/HelpTopics.h"

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <cmath>
#include <iterator>

namespace {

constexpr int dpi = 300;

// Device pixels, for the painter.
qreal mm(qreal millimetres)
{
    return millimetres * dpi / 25.4;
}

// Margins and spacing of the text layout, which scales them from 96 dpi to the device.
qreal layoutMm(qreal millimetres)
{
    return millimetres * 96 / 25.4;
}

const QColor darkBlue(0x1F, 0x3A, 0x5F);
const QColor steelBlue(0x46, 0x82, 0xB4);
const QColor lightBlue(0xDC, 0xE8, 0xF4);
const QColor gold(0xE0, 0xA5, 0x26);
const QColor slate(0x2F, 0x4F, 0x6F);
const QColor ink(0x1A, 0x1A, 0x1A);

QString manualTitle()
{
    return QStringLiteral(u"Guida all'utilizzo del software");
}

QFont sans(qreal points, bool bold = false)
{
    QFont font;
    font.setFamilies({QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

QFont serif(qreal points, bool italic = false)
{
    QFont font;
    font.setFamilies({QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif")});
    font.setStyleHint(QFont::Serif);
    font.setPointSizeF(points);
    font.setItalic(italic);
    return font;
}

struct Chapter
{
    HelpTopic topic;
    QString where; // where the same text opens inside the program
    QString title;
    int page = 0;           // counted from the title page, which is page 1
    QStringList paragraphs; // what the manual prints of the topic
    QImage picture;         // the screen, when drawn
    QList<CommandShortcut> keys;
};

// The keys of a screen as its table lists them: the second picture of one command (the start
// screen's archive) shares the first one's key and is not listed again.
QList<CommandShortcut> keyTable(HelpTopic topic)
{
    QList<CommandShortcut> listed;
    for (const CommandShortcut& shortcut : commandShortcuts(topic))
        if (listed.isEmpty() || listed.last().key != shortcut.key)
            listed << shortcut;
    return listed;
}

Chapter chapter(HelpTopic topic, const QString& where)
{
    const HelpText text = helpText(topic);
    Chapter made{topic, where, text.title, 0, text.paragraphs, QImage(), keyTable(topic)};
    if (made.title.endsWith(u'.'))
        made.title.chop(1);
    return made;
}

QString ordinal(int number)
{
    static const char16_t* const names[] = {
        u"primo",          u"secondo",         u"terzo",
        u"quarto",         u"quinto",          u"sesto",
        u"settimo",        u"ottavo",          u"nono",
        u"decimo",         u"undicesimo",      u"dodicesimo",
        u"tredicesimo",    u"quattordicesimo", u"quindicesimo",
        u"sedicesimo",     u"diciassettesimo", u"diciottesimo",
        u"diciannovesimo", u"ventesimo",
    };
    return number >= 1 && number <= int(std::size(names)) ? QString::fromUtf16(names[number - 1])
                                                          : QString::number(number) + u'\u00BA';
}

// "al decimo", "all'undicesimo".
QString toOrdinal(int number)
{
    const QString word = ordinal(number);
    return (word.front() == u'o' || word.front() == u'u' ? QStringLiteral("all'")
                                                         : QStringLiteral("al ")) +
           word;
}

// A chapter whose paragraphs an earlier chapter already prints in a row opens with a
// cross-reference instead, so a reader of the PDF does not meet the same pages twice (the help
// window repeats them on purpose).
void replaceRepeats(QList<Chapter>& chapters)
{
    for (qsizetype i = 0; i < chapters.size(); ++i) {
        const QStringList own = chapters[i].paragraphs;
        for (qsizetype earlier = 0; earlier < i; ++earlier) {
            const QStringList there = helpText(chapters[earlier].topic).paragraphs;
            qsizetype from = 0;
            while (from + own.size() <= there.size() && there.mid(from, own.size()) != own)
                ++from;
            if (own.isEmpty() || from + own.size() > there.size())
                continue;
            chapters[i].paragraphs = {
                QStringLiteral(u"Il testo di questa guida coincide con i paragrafi dal %1 %2 del "
                               u"capitolo %3, \u00AB%4\u00BB: per non ripeterlo, si rimanda a "
                               u"quelle pagine.")
                    .arg(ordinal(int(from + 1)), toOrdinal(int(from + own.size())))
                    .arg(earlier + 1)
                    .arg(chapters[earlier].title)};
            break;
        }
    }
}

// The start screen's topic first: it is the overview of the whole program.
QList<Chapter> chapters(const QHash<HelpTopic, QImage>& pictures)
{
    QList<Chapter> all{
        chapter(HelpTopic::StartScreen, QStringLiteral("nella schermata di avvio")),
        chapter(HelpTopic::CardEditor, QStringLiteral("nella schermata Archivio Appuntamenti")),
        chapter(HelpTopic::ArchiveExport,
                QStringLiteral("nella finestra Esportazione archivio appuntamenti")),
        chapter(HelpTopic::Grids, QStringLiteral("nelle finestre degli appuntamenti imminenti, "
                                                 "del giorno e del mese")),
    };
    replaceRepeats(all);
    for (Chapter& each : all)
        each.picture = pictures.value(each.topic);
    return all;
}

// The page geometry, in device pixels.
struct Page
{
    QRectF full;
    QRectF body;
};

// The chapters as one paginated text, the page of each chapter's first block noted.
class ChapterText final
{
public:
    ChapterText(QPaintDevice* device, QSizeF bodySize, QList<Chapter>& chapters);

    int pageCount() const { return m_document.pageCount(); }
    void drawPage(QPainter& painter, int index, QPointF at) const;

private:
    void addChapter(QTextCursor& cursor, const Chapter& chapter, int number);
    void addPicture(QTextCursor& cursor, const QImage& picture);
    void addKeys(QTextCursor& cursor, const QList<CommandShortcut>& keys);

    QTextDocument m_document;
    QList<QImage> m_pictures;
};

// The block that holds the place of a picture carries the picture's index.
constexpr int PictureProperty = QTextFormat::UserProperty + 1;
// Width of the body in millimetres, the pictures' width.
constexpr qreal BodyWidthMm = 160;

ChapterText::ChapterText(QPaintDevice* device, QSizeF bodySize, QList<Chapter>& chapters)
{
    m_document.documentLayout()->setPaintDevice(device);
    m_document.setDocumentMargin(0);
    m_document.setPageSize(bodySize);
    m_document.setDefaultFont(serif(12));

    QTextCursor cursor(&m_document);
    QList<QTextBlock> starts;
    for (qsizetype i = 0; i < chapters.size(); ++i) {
        if (i > 0)
            cursor.insertBlock();
        starts.append(cursor.block());
        addChapter(cursor, chapters[i], int(i + 1));
    }

    const qreal pageHeight = bodySize.height();
    for (qsizetype i = 0; i < chapters.size(); ++i) {
        const qreal top = m_document.documentLayout()->blockBoundingRect(starts[i]).top();
        chapters[i].page = 3 + int(std::floor((top + 1) / pageHeight));
    }
}

void ChapterText::addChapter(QTextCursor& cursor, const Chapter& chapter, int number)
{
    QTextBlockFormat label;
    if (number > 1)
        label.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    label.setBottomMargin(layoutMm(2));
    QTextCharFormat labelText;
    labelText.setFont(sans(10.5, true));
    labelText.setForeground(steelBlue);
    cursor.setBlockFormat(label);
    cursor.setCharFormat(labelText);
    cursor.insertText(QStringLiteral("CAPITOLO ") + QString::number(number));

    QTextBlockFormat heading;
    heading.setBottomMargin(layoutMm(3));
    heading.setLineHeight(115, QTextBlockFormat::ProportionalHeight);
    QTextCharFormat headingText;
    headingText.setFont(sans(22, true));
    headingText.setForeground(darkBlue);
    cursor.insertBlock(heading, headingText);
    cursor.insertText(chapter.title);

    // A gold rule under the title.
    QTextBlockFormat rule;
    rule.setProperty(QTextFormat::BlockTrailingHorizontalRulerWidth,
                     QTextLength(QTextLength::PercentageLength, 100));
    rule.setBottomMargin(layoutMm(3));
    cursor.insertBlock(rule, QTextCharFormat());

    QTextBlockFormat lead;
    lead.setBottomMargin(layoutMm(7));
    QTextCharFormat leadText;
    leadText.setFont(serif(11.5, true));
    leadText.setForeground(slate);
    cursor.insertBlock(lead, leadText);
    cursor.insertText(QStringLiteral(u"Nel programma questo testo compare facendo clic sul "
                                     u"pulsante della guida ") +
                      chapter.where + u'.');

    if (!chapter.picture.isNull())
        addPicture(cursor, chapter.picture);
    if (!chapter.keys.isEmpty())
        addKeys(cursor, chapter.keys);

    QTextBlockFormat paragraph;
    paragraph.setAlignment(Qt::AlignJustify);
    paragraph.setLineHeight(135, QTextBlockFormat::ProportionalHeight);
    paragraph.setBottomMargin(layoutMm(3.5));
    QTextCharFormat paragraphText;
    paragraphText.setFont(serif(12));
    paragraphText.setForeground(ink);
    for (const QString& text : chapter.paragraphs) {
        cursor.insertBlock(paragraph, paragraphText);
        cursor.insertText(text);
    }
}

void ChapterText::addPicture(QTextCursor& cursor, const QImage& picture)
{
    QTextBlockFormat place;
    place.setProperty(PictureProperty, int(m_pictures.size()));
    place.setLineHeight(layoutMm(BodyWidthMm * picture.height() / picture.width()),
                        QTextBlockFormat::FixedHeight);
    place.setBottomMargin(layoutMm(6));
    cursor.insertBlock(place, QTextCharFormat());
    cursor.insertText(QStringLiteral(" "));
    m_pictures << picture;
}

// The table of the screen's keys: the key, then the command it gives.
void ChapterText::addKeys(QTextCursor& cursor, const QList<CommandShortcut>& keys)
{
    QTextBlockFormat heading;
    heading.setBottomMargin(layoutMm(2));
    QTextCharFormat headingText;
    headingText.setFont(sans(10.5, true));
    headingText.setForeground(steelBlue);
    cursor.insertBlock(heading, headingText);
    cursor.insertText(QStringLiteral("TASTI DI QUESTA SCHERMATA"));

    QTextBlockFormat row;
    row.setTabPositions({QTextOption::Tab(layoutMm(48), QTextOption::LeftTab)});
    row.setLeftMargin(layoutMm(4));
    row.setBottomMargin(layoutMm(1));
    QTextCharFormat keyText;
    keyText.setFont(sans(10, true));
    keyText.setForeground(darkBlue);
    QTextCharFormat commandText;
    commandText.setFont(serif(11.5));
    commandText.setForeground(ink);
    for (qsizetype i = 0; i < keys.size(); ++i) {
        QTextBlockFormat line = row;
        if (i == keys.size() - 1)
            line.setBottomMargin(layoutMm(7));
        cursor.insertBlock(line, keyText);
        cursor.insertText(keys[i].shown);
        cursor.insertText(QStringLiteral("\t") + keys[i].word, commandText);
    }
}

// Line by line: a paragraph that runs over a page end is drawn in two parts, and no line is
// written (even clipped away) on a page it does not belong to, so the text of the file reads and
// searches once.
void ChapterText::drawPage(QPainter& painter, int index, QPointF at) const
{
    const qreal pageHeight = m_document.pageSize().height();
    const qreal pageTop = index * pageHeight;
    const auto onThisPage = [&](qreal y) {
        return int(std::floor(y / pageHeight)) == index;
    };

    painter.save();
    painter.translate(at.x(), at.y() - pageTop);
    for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        const QPointF origin = layout->position();
        if (block.blockFormat().hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth)) {
            const QRectF area = m_document.documentLayout()->blockBoundingRect(block);
            if (onThisPage(area.center().y()))
                painter.fillRect(QRectF(area.left(), area.center().y(), area.width(), mm(0.4)),
                                 gold);
            continue;
        }
        if (block.blockFormat().hasProperty(PictureProperty)) {
            const QImage& picture = m_pictures.at(block.blockFormat().intProperty(PictureProperty));
            const QRectF place = m_document.documentLayout()->blockBoundingRect(block);
            const QRectF area(place.left(), place.top(), mm(BodyWidthMm),
                              mm(BodyWidthMm) * picture.height() / picture.width());
            if (onThisPage(area.center().y())) {
                // Lossless: the lettering of the screens stays sharp.
                painter.setRenderHint(QPainter::LosslessImageRendering);
                painter.drawImage(area, picture);
                painter.setPen(QPen(slate, mm(0.3)));
                painter.setBrush(Qt::NoBrush);
                painter.drawRect(area);
            }
            continue;
        }
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            if (!onThisPage(origin.y() + line.y() + line.height() / 2))
                continue;
            painter.setPen(ink);
            line.draw(&painter, origin);
        }
    }
    painter.restore();
}

// A desk calendar: the program's emblem on the title page.
void drawEmblem(QPainter& painter, QRectF area)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal radius = area.width() * 0.08;
    painter.setPen(QPen(slate, mm(0.6)));
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(area, radius, radius);

    const QRectF band(area.left(), area.top(), area.width(), area.height() * 0.26);
    QPainterPath top;
    top.addRoundedRect(band, radius, radius);
    top.addRect(band.adjusted(0, band.height() / 2, 0, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xC0, 0x39, 0x2B));
    painter.drawPath(top.simplified());

    painter.setBrush(slate);
    for (qreal x : {0.3, 0.7})
        painter.drawRoundedRect(
            QRectF(area.left() + area.width() * x - mm(1.2), area.top() - mm(3), mm(2.4), mm(7)),
            mm(1), mm(1));

    const int columns = 5;
    const int rows = 4;
    const qreal gap = area.width() * 0.04;
    const qreal cellWidth = (area.width() - gap * (columns + 1)) / columns;
    const qreal gridTop = band.bottom() + gap;
    const qreal cellHeight = (area.bottom() - gridTop - gap * rows) / rows;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            const bool today = row == 1 && column == 3;
            painter.setBrush(today ? gold : lightBlue);
            painter.drawRoundedRect(QRectF(area.left() + gap + column * (cellWidth + gap),
                                           gridTop + row * (cellHeight + gap), cellWidth,
                                           cellHeight),
                                    mm(0.8), mm(0.8));
        }
    }
    painter.restore();
}

void drawTitlePage(QPainter& painter, const Page& page)
{
    const QRectF& full = page.full;
    const QRectF band(0, 0, full.width(), mm(125));
    QLinearGradient shade(band.topLeft(), band.bottomLeft());
    shade.setColorAt(0, darkBlue);
    shade.setColorAt(1, steelBlue);
    painter.fillRect(band, shade);
    painter.fillRect(QRectF(0, band.bottom(), full.width(), mm(2.5)), gold);

    drawEmblem(painter, QRectF(mm(25), mm(38), mm(48), mm(48)));

    painter.setPen(Qt::white);
    painter.setFont(sans(44, true));
    painter.drawText(QPointF(mm(84), mm(62)), QStringLiteral("Orbelia"));
    painter.setPen(lightBlue);
    painter.setFont(sans(18));
    painter.drawText(QPointF(mm(85), mm(78)), manualTitle());

    painter.setPen(darkBlue);
    painter.setFont(sans(16, true));
    painter.drawText(QPointF(mm(25), mm(160)), QStringLiteral("Manuale dell'utente"));
    painter.setPen(slate);
    painter.setFont(sans(11));
    painter.drawText(QPointF(mm(25), mm(170)), QStringLiteral("Versione ") + programVersion());

    painter.setPen(ink);
    painter.setFont(serif(13));
    painter.drawText(
        QRectF(mm(25), mm(182), full.width() - mm(50), mm(60)), Qt::TextWordWrap,
        QStringLiteral(u"Questa guida raccoglie in un unico documento i testi di aiuto che "
                       u"Orbelia mostra nelle sue finestre: uno sguardo d'insieme al programma, "
                       u"la gestione delle schede degli appuntamenti, anche di quelli che si "
                       u"ripetono o che vengono dal calendario di un'altra agenda, "
                       u"l'esportazione in Microsoft Excel e la consultazione degli appuntamenti "
                       u"imminenti, del giorno e del mese."));

    const qreal bottom = full.height() - mm(25);
    painter.fillRect(QRectF(mm(25), bottom - mm(24), mm(30), mm(0.8)), gold);
    painter.setPen(darkBlue);
    painter.setFont(sans(14, true));
    painter.drawText(QPointF(mm(25), bottom - mm(14)), Maker::name());
    painter.setPen(slate);
    painter.setFont(sans(10));
    painter.drawText(QPointF(mm(25), bottom - mm(7)), Maker::rightsNotice());
    painter.drawText(QPointF(mm(25), bottom), Maker::webHost());
}

void drawContentsPage(QPainter& painter, const Page& page, const QList<Chapter>& chapters)
{
    const QRectF& body = page.body;
    painter.setPen(darkBlue);
    painter.setFont(sans(22, true));
    painter.drawText(QPointF(body.left(), body.top() + mm(12)), QStringLiteral("Indice"));
    painter.fillRect(QRectF(body.left(), body.top() + mm(17), body.width(), mm(0.5)), gold);

    painter.setFont(serif(13));
    const QFontMetricsF metrics(painter.font(), painter.device());
    qreal y = body.top() + mm(32);
    for (qsizetype i = 0; i < chapters.size(); ++i) {
        const Chapter& chapter = chapters[i];
        const QString number = QString::number(i + 1);
        const QString pageNumber = QString::number(chapter.page);
        painter.setPen(steelBlue);
        painter.drawText(QPointF(body.left(), y), number);
        painter.setPen(ink);
        const qreal titleLeft = body.left() + mm(10);
        painter.drawText(QPointF(titleLeft, y), chapter.title);
        const qreal numberLeft = body.right() - metrics.horizontalAdvance(pageNumber);
        painter.drawText(QPointF(numberLeft, y), pageNumber);

        // Dotted leaders between the title and its page.
        const qreal from = titleLeft + metrics.horizontalAdvance(chapter.title) + mm(2);
        const qreal to = numberLeft - mm(2);
        painter.save();
        painter.setPen(Qt::NoPen);
        painter.setBrush(slate);
        painter.setRenderHint(QPainter::Antialiasing);
        for (qreal x = from; x < to; x += mm(2))
            painter.drawEllipse(QPointF(x, y - mm(0.4)), mm(0.25), mm(0.25));
        painter.restore();
        y += mm(11);
    }

    painter.setPen(slate);
    painter.setFont(serif(11.5, true));
    painter.drawText(
        QRectF(body.left(), y + mm(8), body.width(), mm(40)), Qt::TextWordWrap,
        QStringLiteral(u"Ogni capitolo riporta la guida in linea di una finestra del "
                       u"programma: lo stesso testo che compare facendo clic sul pulsante della "
                       u"guida di quella finestra."));
}

void drawHeaderAndFooter(QPainter& painter, const Page& page, const QString& chapter, int number)
{
    const QRectF& body = page.body;
    painter.setFont(sans(8.5));
    painter.setPen(steelBlue);
    const qreal headerBase = body.top() - mm(9);
    painter.drawText(QRectF(body.left(), headerBase - mm(5), body.width(), mm(6)),
                     Qt::AlignLeft | Qt::AlignBottom, chapter);
    painter.drawText(QRectF(body.left(), headerBase - mm(5), body.width(), mm(6)),
                     Qt::AlignRight | Qt::AlignBottom,
                     QStringLiteral(u"Orbelia \u2013 ") + manualTitle());
    painter.fillRect(QRectF(body.left(), headerBase + mm(2), body.width(), mm(0.3)), lightBlue);

    painter.setPen(slate);
    painter.setFont(sans(9));
    painter.drawText(QRectF(body.left(), body.bottom() + mm(8), body.width(), mm(6)),
                     Qt::AlignHCenter | Qt::AlignTop, QString::number(number));
}

} // namespace

bool UserManual::write(const QString& path, const QHash<HelpTopic, QImage>& pictures)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;

    QPdfWriter writer(&file);
    writer.setResolution(dpi);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    writer.setTitle(QStringLiteral(u"Orbelia \u2013 ") + manualTitle());
    writer.setCreator(QStringLiteral("Orbelia ") + programVersion());

    Page page;
    page.full = QRectF(0, 0, writer.width(), writer.height());
    page.body = page.full.adjusted(mm(25), mm(30), -mm(25), -mm(27));

    QList<Chapter> all = chapters(pictures);
    const ChapterText text(&writer, page.body.size(), all);

    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    painter.setRenderHint(QPainter::TextAntialiasing);
    drawTitlePage(painter, page);
    writer.newPage();
    drawContentsPage(painter, page, all);
    for (int index = 0; index < text.pageCount(); ++index) {
        writer.newPage();
        const int number = 3 + index;
        QString running;
        for (const Chapter& chapter : all)
            if (chapter.page <= number)
                running = chapter.title;
        text.drawPage(painter, index, page.body.topLeft());
        drawHeaderAndFooter(painter, page, running, number);
    }
    if (!painter.end())
        return false;
    return file.commit();
}
