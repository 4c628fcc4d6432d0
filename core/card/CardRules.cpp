#include "core/card/CardRules.h"

#include "core/text/ControlCharacters.h"
#include "core/text/Trim.h"
#include "core/text/Windows1252.h"

namespace {

// The question marks among the first `count` characters of the text in its composed form, as
// the code page has them: a character in two code units, or a letter with its accents, is one.
qsizetype questionMarks(const QString& text, qsizetype count)
{
    const QString composed = text.normalized(QString::NormalizationForm_C);
    qsizetype marks = 0;
    qsizetype i = 0;
    for (qsizetype n = 0; n < count && i < composed.size(); ++n, ++i) {
        if (composed[i].isHighSurrogate() && i + 1 < composed.size() &&
            composed[i + 1].isLowSurrogate())
            ++i;
        else if (composed[i] == u'?')
            ++marks;
    }
    return marks;
}

// Nothing fitted() would keep: blanks and control characters only.
bool storedEmpty(QStringView text)
{
    for (const QChar c : text) {
        if (!Trim::isTrimmable(c.unicode()) && !ControlCharacters::isControl(c.unicode()))
            return false;
    }
    return true;
}

// The tick's two values as the archive's bytes.
const QByteArray& tickBytes(bool fulfilled)
{
    static const QByteArray yes = Windows1252::encode(TScheda::fulfilled());
    static const QByteArray no = Windows1252::encode(TScheda::notFulfilled());
    return fulfilled ? yes : no;
}

} // namespace

namespace CardRules {

std::optional<Required> firstMissing(const TScheda& card)
{
    for (const Required& required : RequiredFields) {
        if (storedEmpty(card[required.field]))
            return required;
    }
    return std::nullopt;
}

TScheda withDefaults(TScheda card)
{
    const auto fill = [&](TScheda::Field field, const QString& value) {
        if (storedEmpty(card[field]))
            card[field] = value;
    };
    fill(TScheda::Avviso, defaultNotice());
    fill(TScheda::Tipologia, defaultType());
    fill(TScheda::Causale, defaultReason());
    return card;
}

QString composedTime(QStringView hour, QStringView minute)
{
    return Trim::view(hour) + u':' + Trim::view(minute);
}

bool isFulfilled(const TScheda& card)
{
    return Trim::view(card[TScheda::Ottemperata]) == TScheda::fulfilled();
}

bool isFulfilled(const RecordView& record)
{
    return record.bytes(TScheda::Ottemperata) == tickBytes(true);
}

bool isNotFulfilled(const TScheda& card)
{
    return Trim::view(card[TScheda::Ottemperata]) == TScheda::notFulfilled();
}

bool isNotFulfilled(const RecordView& record)
{
    return record.bytes(TScheda::Ottemperata) == tickBytes(false);
}

QString storedTick(const TScheda& card)
{
    return isFulfilled(card) ? TScheda::fulfilled() : TScheda::notFulfilled();
}

TScheda normalised(const TScheda& card)
{
    TScheda stored = card;
    if (storedEmpty(stored[TScheda::Importo]))
        stored[TScheda::Importo] = defaultAmount();
    stored[TScheda::Ora] = composedTime(card[TScheda::OreApp], card[TScheda::MinutiApp]);
    stored[TScheda::Ottemperata] = storedTick(card);
    for (int f = 0; f < TScheda::FieldCount; ++f)
        stored.fields[f] = fitted(TScheda::Field(f), stored.fields[f]);
    return stored;
}

QString fitted(TScheda::Field field, QStringView text, Fit* fit)
{
    const QString clean = Trim::text(ControlCharacters::blanked(text));
    const QByteArray bytes = Windows1252::encode(clean);
    const qsizetype capacity = TScheda::Layout[field].capacity;
    const QByteArray kept = bytes.left(capacity);
    if (fit) {
        fit->cut = bytes.size() > capacity;
        // Every character the code page lacks is one '?': more of them than the text had.
        fit->lost = kept.contains('?') && kept.count('?') > questionMarks(clean, kept.size());
    }
    return Trim::text(Windows1252::decode(kept));
}

} // namespace CardRules
