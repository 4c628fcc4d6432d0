#include "core/card/CardRules.h"
#include "services/calendar/CalendarOccurrences.h"
#include "services/calendar/EventDescription.h"
#include "services/calendar/SeriesChanges.h"
#include "tests/services/calendar/PhoneEvents.h"

#include <QTest>

#include <algorithm>
#include <libical/ical.h>

Q_DECLARE_METATYPE(PhoneEvent)
Q_DECLARE_METATYPE(FieldChange)

namespace {

const QDate From(2027, 3, 1);
const QDateTime Stamp(QDate(2027, 2, 20), QTime(9, 0), Qt::UTC);

std::optional<CalendarOccurrence> occurrenceOf(const QByteArray& object, const OccurrenceKey& key)
{
    for (const CalendarOccurrence& o : CalendarOccurrences::read(object, From).occurrences) {
        if (o.key == key)
            return o;
    }
    return std::nullopt;
}

std::optional<QByteArray> changedInto(const QByteArray& object, const OccurrenceKey& key,
                                      const TScheda& card)
{
    return key.recurrenceId.isEmpty() ? SeriesChanges::withEventChange(object, key.uid, card, Stamp)
                                      : SeriesChanges::withChange(object, key, card, Stamp);
}

int seconds(const QByteArray& trigger)
{
    return icaldurationtype_as_int(icaldurationtype_from_string(trigger.constData()));
}

// The description's text up to its first labelled line: what the phone wrote itself.
QByteArray phonesOwn(const QByteArray& description)
{
    static const QList<QByteArray> labels = {
        "Dettagli: ", "Persona o Ditta: ", "Telefono: ", "Cellulare: ",
        "E-mail: ",   "Importo: ",         "Note: "};
    QList<QByteArray> own;
    for (const QByteArray& line : description.split('\n')) {
        if (std::any_of(labels.cbegin(), labels.cend(),
                        [&](const QByteArray& label) { return line.startsWith(label); }))
            break;
        own << line;
    }
    return description.isEmpty() ? QByteArray() : own.join('\n');
}

} // namespace

// A card taken in from a phone's event and changed here goes back onto that event: only the
// properties of the field changed differ from the phone's, checked property by property with
// libical, and the event reads back as the card.
class TestEventPatch final : public QObject
{
    Q_OBJECT

private slots:
    void onlyTheChangedFieldsPropertiesChange_data()
    {
        QTest::addColumn<PhoneEvent>("event");
        QTest::addColumn<FieldChange>("change");
        for (const PhoneEvent& event : phoneEvents(From)) {
            for (const FieldChange& change : fieldChanges())
                QTest::addRow("%s, %s", qPrintable(event.name), qPrintable(change.name))
                    << event << change;
        }
    }
    void onlyTheChangedFieldsPropertiesChange()
    {
        QFETCH(PhoneEvent, event);
        QFETCH(FieldChange, change);
        const std::optional<CalendarOccurrence> taken = occurrenceOf(event.object, event.key);
        QVERIFY(taken);
        TScheda card = CardRules::normalised(taken->card);
        change.change(card);
        QVERIFY(card != CardRules::normalised(taken->card));

        const std::optional<QByteArray> sent = changedInto(event.object, event.key, card);
        QVERIFY(sent);
        const QStringList differences =
            ::differences(event.object, *sent, change.properties, change.zones);
        QVERIFY2(differences.isEmpty(), qPrintable(differences.join(u'\n')));

        // Read back, the event is the card; nothing else of the object is.
        const std::optional<CalendarOccurrence> back = occurrenceOf(*sent, event.key);
        QVERIFY(back);
        QCOMPARE(CardRules::normalised(back->card).fields, card.fields);

        const EventText before = eventOf(event.object, event.key);
        const EventText after = eventOf(*sent, event.key);
        QVERIFY(before.found && after.found);
        if (!change.line.isEmpty()) {
            // The phone's own description stays, the field's line after it.
            const QByteArray own = phonesOwn(before.value("DESCRIPTION"));
            const QByteArray now = after.value("DESCRIPTION");
            QVERIFY2(own.isEmpty()
                         ? now == change.line
                         : now.startsWith(QByteArray(own + '\n')) && now.endsWith(change.line),
                     now.constData());
        }
        if (change.properties.contains("VALARM")) {
            // The alarm that rang first rings five days before; the others as they were.
            QCOMPARE(after.alarms, std::max(before.alarms, 1));
            QList<QByteArray> others = before.triggers;
            if (!others.isEmpty())
                others.removeOne(*std::max_element(others.cbegin(), others.cend(),
                                                   [](const QByteArray& a, const QByteArray& b) {
                                                       return seconds(a) > seconds(b);
                                                   }));
            QList<QByteArray> rest = after.triggers;
            QVERIFY(rest.removeOne("-P5D"));
            QCOMPARE(rest, others);
        }
    }

    // The details keep their form; a field's lines give way to one, or to none.
    void descriptionLines_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("result");
        QTest::addRow("the phone's details")
            << QStringLiteral("Portare:\nil passaporto") << int(TScheda::Dettagli)
            << QStringLiteral("Portare la patente") << QStringLiteral("Portare la patente");
        QTest::addRow("labelled details stay labelled")
            << QStringLiteral("Dettagli: vecchi\nNote: da dire") << int(TScheda::Dettagli)
            << QStringLiteral("nuovi") << QStringLiteral("Dettagli: nuovi\nNote: da dire");
        QTest::addRow("details before the labelled lines")
            << QStringLiteral("Note: da dire") << int(TScheda::Dettagli) << QStringLiteral("nuovi")
            << QStringLiteral("nuovi\nNote: da dire");
        QTest::addRow("details that read as a label")
            << QStringLiteral("vecchi") << int(TScheda::Dettagli)
            << QStringLiteral("Note: sul retro") << QStringLiteral("Dettagli: Note: sul retro");
        QTest::addRow("a line of several, in its place")
            << QStringLiteral("Chiamare\nTelefono: 011\nsera\nNote: x") << int(TScheda::Tel)
            << QStringLiteral("02") << QStringLiteral("Chiamare\nTelefono: 02\nNote: x");
        QTest::addRow("a label met twice is one line")
            << QStringLiteral("Note: a\nTelefono: 011\nNote: b") << int(TScheda::Note)
            << QStringLiteral("c") << QStringLiteral("Note: c\nTelefono: 011");
        QTest::addRow("emptied, the line goes")
            << QStringLiteral("Chiamare\nNote: a") << int(TScheda::Note) << QString()
            << QStringLiteral("Chiamare");
        QTest::addRow("an amount of zero goes")
            << QStringLiteral("Importo: 5,00") << int(TScheda::Importo) << QStringLiteral("0,00")
            << QString();
        QTest::addRow("into an empty description")
            << QString() << int(TScheda::Cel) << QStringLiteral("333")
            << QStringLiteral("Cellulare: 333");
    }
    void descriptionLines()
    {
        QFETCH(QString, description);
        QFETCH(int, field);
        QFETCH(QString, text);
        QFETCH(QString, result);
        const auto f = TScheda::Field(field);
        QCOMPARE(EventDescription::withFields(description, {{f, text}}), result);
        QCOMPARE(EventDescription::fieldsOf(result).value(f), text == u"0,00" ? QString() : text);
    }

    // Emptied here, the notes stay empty, though the event has words for them.
    void emptiedNotesStayEmpty()
    {
        const PhoneEvent holiday = phoneEvents(From).at(4);
        const std::optional<CalendarOccurrence> taken = occurrenceOf(holiday.object, holiday.key);
        QVERIFY(taken);
        QCOMPARE(taken->card[TScheda::Note], QStringLiteral("Durata: 3 giorni"));
        TScheda card = CardRules::normalised(taken->card);
        card[TScheda::Note].clear();
        const std::optional<QByteArray> sent = changedInto(holiday.object, holiday.key, card);
        QVERIFY(sent);
        QCOMPARE(occurrenceOf(*sent, holiday.key)->card[TScheda::Note], QString());
        QVERIFY(eventOf(*sent, holiday.key).value("DESCRIPTION").isEmpty());
    }

    void aCardWithoutDateChangesNothing()
    {
        const PhoneEvent first = phoneEvents(From).first();
        TScheda card = occurrenceOf(first.object, first.key)->card;
        card[TScheda::Data] = QStringLiteral("31/02/2027");
        QVERIFY(!changedInto(first.object, first.key, card));
    }
};

QTEST_GUILESS_MAIN(TestEventPatch)
#include "tst_eventpatch.moc"
