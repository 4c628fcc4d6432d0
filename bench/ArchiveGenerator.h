#pragma once

#include "core/archive/TScheda.h"

#include <QDate>
#include <QString>

#include <cstdint>

// Realistic archives for measurements: Italian texts of everyday lengths, dates from five years
// back to one year ahead, most past appointments fulfilled, notices from 0 to 30 days.
class ArchiveGenerator final
{
public:
    struct Options
    {
        qint64 cards = 10000;
        QDate today = QDate(2026, 12, 24);
        // Share of cards made imminent on purpose (unfulfilled, dated before today); the rest
        // follow the ordinary mix, of which some are imminent too.
        double imminentShare = -1;
        std::uint64_t seed = 20261224;
    };

    explicit ArchiveGenerator(const Options& options);

    TScheda card(qint64 number);

    // Writes the archive in one stream; false when the file cannot be written.
    static bool write(const QString& path, const Options& options);

private:
    std::uint64_t next();
    int below(int bound) { return int(next() % std::uint64_t(bound)); }

    Options m_options;
    std::uint64_t m_state;
};
