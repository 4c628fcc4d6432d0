#pragma once

#include "core/archive/RecordView.h"

#include <QList>
#include <QMutex>
#include <QString>

#include <atomic>
#include <limits>

// The cards that no dated list can place, because their date or their days of notice do not
// read, and a fragment after the last whole record: what the user should mend in the editor.
struct DamagedCards
{
    static constexpr int Named = 10;

    qint64 count = 0;
    QList<qint64> first; // the numbers of the first Named of them
    bool fragment = false;

    bool any() const { return count > 0 || fragment; }

    // Whether a stored card is one of them.
    static bool isDamaged(const RecordView& record);

    // Nothing when the archive cannot be read.
    static DamagedCards find(const QString& archivePath);

    // The damaged cards met by a reading of the whole archive in stretches, on several threads at
    // once and in any order, so that a reading done for another purpose finds them on its way.
    class Tally final
    {
    public:
        void note(qint64 number);
        // What was noted; endsInAFragment: whether the archive ends in part of a record.
        DamagedCards result(bool endsInAFragment) const;

    private:
        std::atomic<qint64> m_count = 0;
        std::atomic<qint64> m_highestNamed = std::numeric_limits<qint64>::max();
        mutable QMutex m_lowest; // over m_first, the lowest numbers noted so far, ascending
        QList<qint64> m_first;
    };
};
