#include "core/base/ProgramVersion.h"
#include "core/help/CommandShortcuts.h"
#include "core/help/HelpTopics.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

// Guida.pdf as the build leaves it beside the executable, read back with pdfinfo and pdftotext.
class TestManual : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void isAnA4DocumentWithItsTitle();
    void titlePageNamesProgramAndVersion();
    void everyTopicIsAChapterWithAllItsText();
    void repeatedParagraphsArePrintedOnce();
    void contentsPointToTheChapters();
    void eachChapterOpensWithItsScreenAndKeys();
};

namespace {

const QString manual = QStringLiteral(ORBELIA_MANUAL_PDF);

QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        qFatal("%s failed: %s", qPrintable(program), process.readAllStandardError().constData());
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The text of pages first to last, with every run of blanks and line ends as one space, so that
// lines wrapped by the layout read as the sentences they are. With bodyOnly, the running header
// and the page number are cut away (the text area starts 30 mm from the top of an A4 page and
// ends 27 mm from its bottom), so a paragraph that runs onto the next page reads whole.
QString pageText(int first, int last, bool bodyOnly = false)
{
    QStringList arguments{QStringLiteral("-f"), QString::number(first), QStringLiteral("-l"),
                          QString::number(last)};
    if (bodyOnly)
        arguments << QStringLiteral("-x") << QStringLiteral("0") << QStringLiteral("-y")
                  << QStringLiteral("80") << QStringLiteral("-W") << QStringLiteral("595")
                  << QStringLiteral("-H") << QStringLiteral("690");
    arguments << manual << QStringLiteral("-");
    return run(QStringLiteral("pdftotext"), arguments)
        .replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "))
        .trimmed();
}

QString chapterTitle(HelpTopic topic)
{
    QString title = helpText(topic).title;
    if (title.endsWith(u'.'))
        title.chop(1);
    return title;
}

const QList<HelpTopic> topics = {HelpTopic::StartScreen, HelpTopic::CardEditor,
                                 HelpTopic::ArchiveExport, HelpTopic::Grids};

int pages = 0;

} // namespace

void TestManual::initTestCase()
{
    QVERIFY2(QFileInfo(manual).isFile(), qPrintable(manual + QStringLiteral(" was not built")));
    const QString info = run(QStringLiteral("pdfinfo"), {manual});
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)$"),
                                                             QRegularExpression::MultilineOption)
                                              .match(info);
    QVERIFY(match.hasMatch());
    pages = match.captured(1).toInt();
}

void TestManual::isAnA4DocumentWithItsTitle()
{
    const QString info = run(QStringLiteral("pdfinfo"), {manual});
    QVERIFY2(info.contains(QRegularExpression(
                 QStringLiteral("Page size:\\s+595(\\.\\d+)? x 842(\\.\\d+)? pts \\(A4\\)"))),
             qPrintable(info));
    QVERIFY(info.contains(
        QStringLiteral(u"Title:           Orbelia \u2013 Guida all'utilizzo del software")));
    // Title page, contents, and at least a page for each of the four chapters.
    QVERIFY2(pages >= 6, qPrintable(info));
}

void TestManual::titlePageNamesProgramAndVersion()
{
    const QString title = pageText(1, 1);
    QVERIFY2(title.contains(QStringLiteral("Orbelia Guida all'utilizzo del software")),
             qPrintable(title));
    QVERIFY(title.contains(QStringLiteral("Versione ") + programVersion()));
    QVERIFY(title.contains(QStringLiteral("Quintavo")));
}

void TestManual::everyTopicIsAChapterWithAllItsText()
{
    const QString text = pageText(3, pages, true);
    for (HelpTopic topic : topics) {
        QVERIFY2(text.contains(chapterTitle(topic)), qPrintable(chapterTitle(topic)));
        for (const QString& paragraph : helpText(topic).paragraphs)
            QVERIFY2(text.contains(paragraph), qPrintable(paragraph));
    }
}

void TestManual::repeatedParagraphsArePrintedOnce()
{
    // The card editor's sixteen paragraphs are the second to seventeenth of the start screen's
    // topic: the first chapter prints them, the second points there.
    const QString text = pageText(3, pages, true);
    for (const QString& paragraph : helpText(HelpTopic::CardEditor).paragraphs)
        QCOMPARE(text.count(paragraph), 1);
    const QString editorTitle = chapterTitle(HelpTopic::CardEditor);
    const qsizetype second = text.indexOf(QStringLiteral("CAPITOLO 2 ") + editorTitle);
    const qsizetype third = text.indexOf(QStringLiteral("CAPITOLO 3 "));
    QVERIFY(second > 0 && third > second);
    QVERIFY2(
        text.mid(second, third - second)
            .contains(QStringLiteral(u"coincide con i paragrafi dal secondo al diciassettesimo "
                                     u"del capitolo 1, \u00ABUno sguardo ad Orbelia\u00BB")),
        qPrintable(text.mid(second, third - second)));
}

void TestManual::contentsPointToTheChapters()
{
    // The contents line of each chapter: its number, its title and its page.
    const QString contents = pageText(2, 2);
    for (qsizetype i = 0; i < topics.size(); ++i) {
        const QString title = chapterTitle(topics.at(i));
        const QRegularExpressionMatch line =
            QRegularExpression(QString::number(i + 1) + u' ' + QRegularExpression::escape(title) +
                               QStringLiteral(" (\\d+)"))
                .match(contents);
        QVERIFY2(line.hasMatch(), qPrintable(contents));
        const int page = line.captured(1).toInt();
        QVERIFY(page >= 3 && page <= pages);
        // That page opens the chapter: its heading comes before any paragraph.
        const QString opening = pageText(page, page);
        QVERIFY2(
            opening.contains(QStringLiteral("CAPITOLO ") + QString::number(i + 1) + u' ' + title),
            qPrintable(opening));
    }
}

void TestManual::eachChapterOpensWithItsScreenAndKeys()
{
    // The pictures of the file, by page: "page num type width height ...".
    QHash<int, QSize> pictures;
    const QStringList lines = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), manual})
                                  .split(u'\n', Qt::SkipEmptyParts)
                                  .mid(2);
    for (const QString& line : lines) {
        const QStringList columns = line.simplified().split(u' ');
        QVERIFY2(!pictures.contains(columns.at(0).toInt()), qPrintable(line));
        pictures.insert(columns.at(0).toInt(), QSize(columns.at(3).toInt(), columns.at(4).toInt()));
    }
    QCOMPARE(pictures.size(), topics.size());

    // Each screen as the program draws it, at its window's size, on the page that opens its
    // chapter; the table of its keys follows.
    const QList<QSize> sizes = {{988, 660}, {988, 660}, {862, 560}, {862, 560}};
    const QString contents = pageText(2, 2);
    for (qsizetype i = 0; i < topics.size(); ++i) {
        const QRegularExpressionMatch line =
            QRegularExpression(QRegularExpression::escape(chapterTitle(topics.at(i))) +
                               QStringLiteral(" (\\d+)"))
                .match(contents);
        QVERIFY(line.hasMatch());
        const int page = line.captured(1).toInt();
        QCOMPARE(pictures.value(page), sizes.at(i));
        // As laid out, so a key and its command read on one line.
        QString text;
        const QStringList laidOut =
            run(QStringLiteral("pdftotext"),
                {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(page),
                 QStringLiteral("-l"), QString::number(qMin(page + 1, pages)), manual,
                 QStringLiteral("-")})
                .split(u'\n');
        for (const QString& row : laidOut)
            text += row.simplified() + u'\n';
        const qsizetype table = text.indexOf(QStringLiteral("TASTI DI QUESTA SCHERMATA"));
        QVERIFY2(table > 0, qPrintable(text));
        for (const CommandShortcut& shortcut : commandShortcuts(topics.at(i)))
            QVERIFY2(text.indexOf(u'\n' + shortcut.shown + u' ' + shortcut.word + u'\n', table) >
                             0 ||
                         shortcut.command == u"appApriArchivio",
                     qPrintable(shortcut.shown + u' ' + shortcut.word));
    }
}

QTEST_APPLESS_MAIN(TestManual)
#include "tst_manual.moc"
