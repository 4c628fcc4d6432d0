#include "services/calendar/FieldFit.h"

#include "core/text/ControlCharacters.h"
#include "core/text/Trim.h"

namespace {

bool mayCompose(QStringView text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x300)
            return true;
    }
    return false;
}

// Code points: a character outside the 16-bit range is one '?' in the archive, not two.
qsizetype codePoints(QStringView text)
{
    qsizetype n = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        ++n;
    }
    return n;
}

// The first `count` code points.
QString firstCodePoints(const QString& text, qsizetype count)
{
    qsizetype i = 0;
    for (qsizetype n = 0; n < count && i < text.size(); ++n) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        ++i;
    }
    return text.left(i);
}

QString composed(QStringView text)
{
    return mayCompose(text) ? text.toString().normalized(QString::NormalizationForm_C)
                            : text.toString();
}

} // namespace

QString FieldFit::fitted(QStringView text, TScheda::Field f, bool* cut)
{
    const QString blanked = ControlCharacters::blanked(text);
    QString whole = composed(Trim::view(blanked));
    const qsizetype capacity = TScheda::Layout[f].capacity;
    *cut = codePoints(whole) > capacity;
    if (*cut)
        whole = firstCodePoints(whole, capacity);
    return whole;
}
