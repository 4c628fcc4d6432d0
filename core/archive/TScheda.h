#pragma once

// Orbelia in layers, each a folder and a library on those before it. The core (core/: base/,
// text/, archive/, card/, lists/, export/, help/) links Qt Core only: the card, its rules and its
// store, the archive file, the lists and the export rows. The services (services/: calendar/,
// caldav/, backup/) do display-free work on outside libraries. The widget kit (widgets/) and the
// windows (screens/<subsystem>/) sit on them; app/ starts the program.
//
// How a card travels to a list line: the archive file (ArchiveFile) is read in large blocks;
// each 1265-byte record is looked at through a RecordView without decoding it; a Selector
// decides from the few fields it needs whether the card belongs to a screen's list; the line
// itself (RigaRiepilogo) is built straight from the record's bytes, and the list keeps it with
// the card's number. Whole cards (TScheda) are decoded where one is shown or changed, and every
// change goes through the card store (CardStore) under the card's rules (CardRules).

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>

// One appointment card as the archive stores it: sixteen texts in a 1265-byte record, each a
// length byte followed by up to its capacity of Windows-1252 bytes.
struct TScheda
{
    enum Field {
        Data,
        OreApp,
        MinutiApp,
        Ora,
        Avviso,
        Tipologia,
        Causale,
        Dettagli,
        Contatto,
        Tel,
        Cel,
        Email,
        Luogo,
        Importo,
        Note,
        Ottemperata,
    };
    static constexpr int FieldCount = 16;
    static constexpr qsizetype RecordSize = 1265;

    struct Slot
    {
        qsizetype offset;
        qsizetype capacity;
    };
    static constexpr std::array<Slot, FieldCount> Layout = {{
        {0, 10},     // Data
        {11, 2},     // OreApp
        {14, 2},     // MinutiApp
        {17, 5},     // Ora
        {23, 3},     // Avviso
        {27, 50},    // Tipologia
        {78, 250},   // Causale
        {329, 250},  // Dettagli
        {580, 50},   // Contatto
        {631, 30},   // Tel
        {662, 30},   // Cel
        {693, 50},   // Email
        {744, 250},  // Luogo
        {995, 15},   // Importo
        {1011, 250}, // Note
        {1262, 2},   // Ottemperata
    }};

    // The two values of the fulfilled flag.
    static QString fulfilled() { return QStringLiteral(u"S\u00EC"); }
    static QString notFulfilled() { return QStringLiteral(u"No"); }

    std::array<QString, FieldCount> fields;

    QString& operator[](Field f) { return fields[f]; }
    const QString& operator[](Field f) const { return fields[f]; }
    bool operator==(const TScheda&) const = default;

    // Each field with its control characters as blanks, trimmed, in Windows-1252 ('?' for what
    // the code page lacks), cut to its capacity; the bytes after a text are zeros.
    QByteArray encode() const;
    void encodeInto(char* record) const;

    // Takes at most a field's capacity of bytes whatever its length byte says; each field trimmed.
    static TScheda decode(QByteArrayView record);
};
