#pragma once

#include "core/archive/ArchiveFile.h"
#include "core/archive/TScheda.h"
#include "core/card/CardRules.h"

#include <QString>

#include <cstddef>
#include <functional>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

// The one way cards are made, changed and deleted: every change is normalised by the card's
// rules (CardRules) and written under the archive's exclusive lock through its journal, and a
// change of a card that was read earlier is made only while the card on disk is still the one
// read. Each call is one action on the archive: it opens the file, writes and closes it. Every
// call throws ArchiveAccessError when the archive cannot be opened, locked or written, and
// Refused when one of its cards lacks a required field; nothing is written then.
class CardStore final
{
public:
    // A card that lacks a required field as the archive would hold it (CardRules::firstMissing):
    // the call that was to write it writes nothing, not even its other cards. `index` is the
    // card's place among the call's cards or changes (0 for a call of one card).
    class Refused final : public std::runtime_error
    {
    public:
        Refused(const CardRules::Required& missing, std::size_t index)
            : std::runtime_error("a card without a required field")
            , m_missing(missing)
            , m_index(index)
        {
        }
        const CardRules::Required& missing() const { return m_missing; }
        std::size_t index() const { return m_index; }

    private:
        CardRules::Required m_missing;
        std::size_t m_index;
    };

    explicit CardStore(const QString& archivePath = ArchiveFile::defaultPath(),
                       ArchiveFile::Patience patience = ArchiveFile::Patience::WaitBriefly);

    // What a change of a card read earlier found on disk.
    enum class Outcome {
        Done,             // the card was still the one read: the change is written
        ChangedElsewhere, // another copy saved it meanwhile: nothing written
        Gone,             // another copy deleted it, or the archive no longer holds it
    };

    // A new card after the last one; its number.
    qint64 add(const TScheda& card);
    // New cards after the last one, numbered one after the other, in one write: all of them or
    // none. The number of the first (0 when there are none).
    qint64 addAll(const std::vector<TScheda>& cards);

    // Card number becomes card, while it still reads as asRead.
    Outcome replace(qint64 number, const TScheda& card, const TScheda& asRead);
    // The same without the check, once the user has chosen to keep this copy's card. A card
    // gone from the archive is written again in its place, or after the last card when the
    // archive no longer reaches its number; the number it now has.
    qint64 replaceAnyway(qint64 number, const TScheda& card);

    // Card number is deleted, while it still reads as asRead: its record becomes the free slot
    // that no list shows, so every other card keeps its number. Gone when it is deleted already.
    Outcome remove(qint64 number, const TScheda& asRead);
    void removeAnyway(qint64 number);

    // Several changes in one write, each checked as above where it carries the card as read;
    // those whose check fails are left out, the others are written all together or not at all.
    struct Change
    {
        enum class Kind { Add, Replace, Remove };
        Kind kind = Kind::Add;
        qint64 number = 0; // the card replaced or removed
        TScheda card;      // the card added or the new one
        std::optional<TScheda> asRead;
    };
    struct Applied
    {
        Outcome outcome = Outcome::Done;
        qint64 number = 0; // the card's number: for an added card, the new one
    };
    // What else changes with the cards of one write, worked out under the archive's exclusive
    // lock once their numbers are known: files beside the archive written through its journal
    // together with the cards (ArchiveFile::Companion), all of it or nothing.
    using Alongside =
        std::function<std::vector<ArchiveFile::Companion>(const std::vector<Applied>&)>;
    std::vector<Applied> apply(const std::vector<Change>& changes, const Alongside& alongside = {});

    // New cards after the last one, numbered one after the other, with the files that go along,
    // in one write, for as many cards as a file of another diary brings: under the archive's
    // exclusive lock plan() says how many there are, once it has seen what another copy wrote
    // last, and cardAt(i) makes the i-th of them (0 to count - 1, in order, once each) as it is
    // written, so that they are never all held at once; alongside(first) gives the files beside
    // the archive written with them, `first` being the first card's number. What cardAt or
    // alongside throws ends the write before the archive is touched. The first card's number;
    // 0 when there are none, and then nothing is written.
    struct Appending
    {
        qint64 count = 0;
        std::function<TScheda(qint64 index)> cardAt;
    };
    using PlannedAppend = std::function<Appending()>;
    using AlongsideAppended = std::function<std::vector<ArchiveFile::Companion>(qint64 first)>;
    qint64 appendPlanned(const PlannedAppend& plan, const AlongsideAppended& alongside);

    // The card in use after number, or else the last one before it: what the editor shows once
    // a card is deleted.
    std::optional<std::pair<qint64, TScheda>> neighbourOf(qint64 number);

private:
    QString m_path;
    ArchiveFile::Patience m_patience;
};
