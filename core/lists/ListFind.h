#pragma once

#include <QString>
#include <QStringView>

#include <functional>

// The find of a list box. A new text selects the first matching line from the top; the same
// text again selects the next matching line below the selection, going on from the top after the
// last line. Letters A-Z match in either case, nothing is trimmed, an empty text matches nothing.
class ListFind final
{
public:
    // The row to select after a click on Trova, for a list of count > 0 lines whose selected
    // row is selected (-1 for none): the matching row, or the row that stays selected. Remembers
    // the text for the next click.
    int find(int count, int selected, QStringView typed,
             const std::function<QString(int row)>& textOf);

    // A fresh screen: the next find is a new search.
    void reset() { m_lastText.clear(); }

private:
    QString m_lastText;
};
