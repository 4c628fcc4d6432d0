#include "core/archive/TScheda.h"
#include "core/base/Clock.h"
#include "tests/screens/editor/EditorFixture.h"
#include "widgets/TimeCombo.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

// Every field of the card editor fed long, control-character, non-Latin and right-to-left text,
// key by key: the archive gets what the field shows, trimmed, in Windows-1252 with '?' for what
// the code page lacks, cut to the field's capacity; showing the card again shows what was stored.
class TestBadTyping : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void fields_data();
    void fields();
    void pasted_data();
    void pasted();
};

namespace {

enum Kind { Long, Control, NonLatin, RightToLeft };

// What each kind types, what of it a line edit takes (it refuses control characters), and how that
// is stored and read back where no limit cuts it.
struct Typed
{
    QString keys;
    QString lands;
    QByteArray stored;
    QString readBack;
};

Typed typed(Kind kind)
{
    switch (kind) {
    case Long: {
        // Blanks at both ends, and characters of the code page beyond Latin-1.
        QString text = QStringLiteral("  ");
        for (int i = 0; i < 15; ++i)
            text += QStringLiteral(u"Lungo 0123456789 \u20AC\u2014 ");
        text += QStringLiteral("  ");
        return {text, text, {}, {}}; // cut by every field: see expected()
    }
    case Control:
        return {QStringLiteral(u" \x01"
                               "Allarme\a \x1B[1m rosso\x7F\u0085\x02 "),
                QStringLiteral(" Allarme [1m rosso "), QByteArray("Allarme [1m rosso"),
                QStringLiteral("Allarme [1m rosso")};
    case NonLatin:
        return {QStringLiteral(u"\u041F\u0440\u0438\u0432\u0435\u0442, \u4E16\u754C "
                               u"\U0001F642 \u0395\u03BB\u03BB\u03AC\u03B4\u03B1"),
                QStringLiteral(u"\u041F\u0440\u0438\u0432\u0435\u0442, \u4E16\u754C "
                               u"\U0001F642 \u0395\u03BB\u03BB\u03AC\u03B4\u03B1"),
                QByteArray("??????, ?? ? ??????"), QStringLiteral("??????, ?? ? ??????")};
    case RightToLeft: {
        // The direction marks are characters too: the code page has none of them.
        const QString text = QStringLiteral(u"\u200F\u05E9\u05DC\u05D5\u05DD 12 "
                                            u"\u0645\u0631\u062D\u0628\u0627\u202B!\u202C");
        return {text, text,
                QByteArray("????? 12 ??????"
                           "!?"),
                QStringLiteral("????? 12 ??????"
                               "!?")};
    }
    }
    return {};
}

// The long text's characters outside ASCII, as the code page stores them.
QByteArray storedLong(const QString& text)
{
    QByteArray bytes;
    for (const QChar c : text)
        bytes += c == u'\u20AC' ? '\x80' : c == u'\u2014' ? '\x97' : char(c.unicode());
    return bytes;
}

struct Field
{
    const char* name;
    TScheda::Field field;
    int limit;
};

const Field FreeText[] = {
    {"txtTipologia", TScheda::Tipologia, 50},
    {"txtCausale", TScheda::Causale, 250},
    {"txtDettagli", TScheda::Dettagli, 250},
    {"txtContatto", TScheda::Contatto, 50},
    {"txtTel", TScheda::Tel, 30},
    {"txtCel", TScheda::Cel, 30},
    {"txtEmail", TScheda::Email, 50},
    {"txtLuogo", TScheda::Luogo, 250},
    {"txtNote", TScheda::Note, 250},
};

QString withoutBlanks(QString text)
{
    return text.remove(u' ');
}

QString trimmed(const QString& text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].unicode() <= 32)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 32)
        --end;
    return text.mid(begin, end - begin);
}

// One key per character, as the keyboard sends it: a character beyond ASCII, or a control
// character, comes as a key event carrying it.
void typeKeys(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype units = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, units);
        i += units - 1;
        QWidget* field = QApplication::focusWidget();
        const char16_t c = character.front().unicode();
        if (c > 32 && c < 127)
            QTest::keyClick(field, char(c));
        else if (c == u' ')
            QTest::keyClick(field, Qt::Key_Space);
        else
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, character, Qt::NoModifier);
    }
}

// Empties a line edit with the keys every field takes.
void clearField(QLineEdit* edit)
{
    const qsizetype length = edit->text().size();
    for (qsizetype i = 0; i < length; ++i)
        QTest::keyClick(edit, Qt::Key_Right);
    for (qsizetype i = 0; i < length; ++i)
        QTest::keyClick(edit, Qt::Key_Backspace);
}

QByteArray storedField(const QByteArray& record, TScheda::Field field)
{
    const TScheda::Slot slot = TScheda::Layout[field];
    return record.mid(slot.offset + 1, static_cast<unsigned char>(record[slot.offset]));
}

} // namespace

Q_DECLARE_METATYPE(TScheda::Field)

void TestBadTyping::init()
{
    Clock::setNowForTesting(QDateTime(QDate(2025, 3, 20), QTime(9, 0)));
}

void TestBadTyping::cleanup()
{
    Clock::resetForTesting();
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
}

void TestBadTyping::fields_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<TScheda::Field>("field");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("lands");     // what the field shows once typed
    QTest::addColumn<QByteArray>("stored"); // the field's bytes in the archive
    QTest::addColumn<QString>("readBack");  // what the field shows when the card comes back
    QTest::addColumn<QString>("refused");   // the warning of a save that cannot be made

    const std::pair<Kind, const char*> kinds[] = {{Long, "long"},
                                                  {Control, "control characters"},
                                                  {NonLatin, "non-Latin"},
                                                  {RightToLeft, "right-to-left"}};
    for (const auto& [kind, kindName] : kinds) {
        const Typed t = typed(kind);
        for (const Field& f : FreeText) {
            QString lands = t.lands;
            if (f.field == TScheda::Email) // a blank typed at the end goes at once
                lands = withoutBlanks(lands);
            QByteArray stored = t.stored;
            QString readBack = t.readBack;
            if (kind == Long) {
                lands = lands.left(f.limit);
                readBack = trimmed(lands);
                stored = storedLong(readBack);
            } else if (f.field == TScheda::Email) {
                stored = withoutBlanks(QString::fromLatin1(stored)).toLatin1();
                readBack = withoutBlanks(readBack);
            }
            QTest::addRow("%s / %s", kindName, f.name)
                << QString::fromLatin1(f.name) << f.field << t.keys << lands << stored << readBack
                << QString();
        }
    }

    // Fields with a key filter keep what it lets through; the amount is then normalised, and
    // stored cut to its capacity when that makes it longer.
    const QString noNotice = QStringLiteral(u"Attenzione: per salvare la scheda \u00E8 necessario "
                                            u"indicare i giorni di preavviso rispetto alla data "
                                            u"dell'appuntamento.");
    const struct
    {
        Kind kind;
        const char* kindName;
        const char* notice;
        const char* amountTyped;
        const char* amountStored;
        const char* timeTyped;
        const char* hourStored;
        const char* minuteStored;
    } filtered[] = {
        {Long, "long", "012", "012345678901234", "12345678901234,", "89", "", ""},
        {Control, "control characters", "1", "1", "1,00", "1", "01", "01"},
        {NonLatin, "non-Latin", "", ",", "0,00", "00", "00", "00"},
        {RightToLeft, "right-to-left", "12", "12", "12,00", "12", "12", "12"},
    };
    for (const auto& row : filtered) {
        const Typed t = typed(row.kind);
        const QString notice = QString::fromLatin1(row.notice);
        QTest::addRow("%s / txtAvviso", row.kindName)
            << QStringLiteral("txtAvviso") << TScheda::Avviso << t.keys << notice
            << notice.toLatin1() << notice << (notice.isEmpty() ? noNotice : QString());
        const QString amount = QString::fromLatin1(row.amountStored);
        QTest::addRow("%s / txtImporto", row.kindName)
            << QStringLiteral("txtImporto") << TScheda::Importo << t.keys
            << QString::fromLatin1(row.amountTyped) << amount.toLatin1() << amount << QString();
        // Hour and minute take the digits, each digit typed over a whole value beginning the next
        // one; saving makes a single digit whole and refuses, saying so, what is not an hour or a
        // minute. The date takes none of their first letters, and none of them opens the picker.
        const QString time = QString::fromLatin1(row.timeTyped);
        const QString hour = QString::fromLatin1(row.hourStored);
        const auto refusedTime = [&](TimeCombo::Part part, const QString& stored) {
            return stored.isEmpty() ? TimeCombo::outOfRangeText(part, time) : QString();
        };
        QTest::addRow("%s / txtOreApp", row.kindName)
            << QStringLiteral("txtOreApp") << TScheda::OreApp << t.keys << time << hour.toLatin1()
            << hour << refusedTime(TimeCombo::Part::Hour, hour);
        const QString minute = QString::fromLatin1(row.minuteStored);
        QTest::addRow("%s / txtMinutiApp", row.kindName)
            << QStringLiteral("txtMinutiApp") << TScheda::MinutiApp << t.keys << time
            << minute.toLatin1() << minute << refusedTime(TimeCombo::Part::Minute, minute);
        QTest::addRow("%s / txtData", row.kindName)
            << QStringLiteral("txtData") << TScheda::Data << t.keys.trimmed().left(3)
            << QStringLiteral("05/03/2025") << QByteArray("05/03/2025")
            << QStringLiteral("05/03/2025") << QString();
    }
}

void TestBadTyping::fields()
{
    QFETCH(QString, name);
    QFETCH(TScheda::Field, field);
    QFETCH(QString, keys);
    QFETCH(QString, lands);
    QFETCH(QByteArray, stored);
    QFETCH(QString, readBack);
    QFETCH(QString, refused);

    const auto f = std::make_unique<EditorFixture>();
    f->fillRequired(QStringLiteral("Visita di controllo"));
    const QByteArray fieldName = name.toLatin1();
    f->click(fieldName.constData());
    auto* combo = f->editor()->findChild<QComboBox*>(name);
    QLineEdit* edit = combo ? combo->lineEdit() : f->control<QLineEdit>(fieldName.constData());
    if (!combo && field != TScheda::Data)
        clearField(edit);
    typeKeys(keys);
    QCOMPARE(edit->text(), lands);

    f->click("cmdSalva");
    if (!refused.isEmpty()) {
        QCOMPARE(f->boxes.texts(), QStringList{refused});
        QCOMPARE(f->folder.archiveBytes(), QByteArray());
        return;
    }
    QCOMPARE(f->boxes.texts(),
             QStringList{QStringLiteral(u"La scheda corrente \u00E8 stata inserita in archivio.")});
    const QByteArray record = f->folder.archiveBytes();
    QCOMPARE(record.size(), TScheda::RecordSize);
    QCOMPARE(storedField(record, field), stored);

    f->click("cmdNuovo");
    f->click("cmdPrimo");
    QCOMPARE(f->position(), QStringLiteral("1"));
    QCOMPARE(edit->text(), readBack);
}

void TestBadTyping::pasted_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<TScheda::Field>("field");
    QTest::addColumn<QString>("way");

    for (const char* way : {"Ctrl+V", "Shift+Insert", "middle button"})
        QTest::addRow("%s / txtLuogo", way)
            << QStringLiteral("txtLuogo") << TScheda::Luogo << QString::fromLatin1(way);
    for (const Field& f : FreeText) {
        if (f.field != TScheda::Luogo)
            QTest::addRow("Ctrl+V / %s", f.name)
                << QString::fromLatin1(f.name) << f.field << QStringLiteral("Ctrl+V");
    }
}

// Pasting goes past the keys' filter: each control character of the text becomes a blank in the
// field, and the archive gets none.
void TestBadTyping::pasted()
{
    QFETCH(QString, name);
    QFETCH(TScheda::Field, field);
    QFETCH(QString, way);
    // No NUL: a clipboard ends its text at the first one.
    const QString clip = QStringLiteral(u"Via\tRoma\n1\r2\x1b"
                                        u"3\x7f"
                                        u"4\u0085"
                                        u"5");
    const QString lands = QStringLiteral("Via Roma 1 2 3 4 5");

    const auto f = std::make_unique<EditorFixture>();
    f->fillRequired(QStringLiteral("Visita di controllo"));
    const QByteArray fieldName = name.toLatin1();
    auto* edit = NAMED(QLineEdit, f->editor(), fieldName.constData());
    f->click(fieldName.constData());
    clearField(edit);
    if (way == u"middle button") {
        if (!QGuiApplication::clipboard()->supportsSelection())
            QSKIP("this platform has no selection to paste with the middle button");
        QGuiApplication::clipboard()->setText(clip, QClipboard::Selection);
        QTest::mouseClick(edit, Qt::MiddleButton);
    } else {
        QGuiApplication::clipboard()->setText(clip);
        if (way == u"Ctrl+V")
            QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        else
            QTest::keyClick(edit, Qt::Key_Insert, Qt::ShiftModifier);
    }
    QCOMPARE(edit->text(), lands);

    f->click("cmdSalva");
    QCOMPARE(f->boxes.texts(),
             QStringList{QStringLiteral(u"La scheda corrente \u00E8 stata inserita in archivio.")});
    QCOMPARE(storedField(f->folder.archiveBytes(), field), lands.toLatin1());
}

QTEST_MAIN(TestBadTyping)
#include "tst_badtyping.moc"
