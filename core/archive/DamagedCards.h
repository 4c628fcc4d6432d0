#pragma once

#include <QList>
#include <QString>

// The cards that no dated list can place, because their date or their days of notice do not
// read, and a fragment after the last whole record: what the user should mend in the editor.
struct DamagedCards
{
    static constexpr int Named = 10;

    qint64 count = 0;
    QList<qint64> first; // the numbers of the first Named of them
    bool fragment = false;

    bool any() const { return count > 0 || fragment; }

    // Nothing when the archive cannot be read.
    static DamagedCards find(const QString& archivePath);
};
