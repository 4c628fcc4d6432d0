#include "core/lists/ListFind.h"

#include "core/text/LetterCase.h"

int ListFind::find(int count, int selected, QStringView typed,
                   const std::function<QString(int row)>& textOf)
{
    if (count <= 0)
        return -1;
    if (selected < 0 || selected >= count)
        selected = 0;
    const QString text = LetterCase::lowerAZ(typed);
    const auto matches = [&](int row) {
        return LetterCase::contains(textOf(row), text);
    };

    // A new search tests the first line first; the same text again begins below the selection
    // and comes back to it last, so a lone match stays selected.
    const bool again = text == m_lastText;
    m_lastText = text;
    const int start = again ? selected : 0;
    if (!again && matches(start))
        return start;
    for (int row = (start + 1) % count;; row = (row + 1) % count) {
        if (matches(row))
            return row;
        if (row == start)
            return selected;
    }
}
