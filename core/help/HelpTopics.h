#pragma once

#include <QString>
#include <QStringList>

// The help topics of the screens that carry a help command.
enum class HelpTopic {
    CardEditor,    // "Applicazione Archivio Appuntamenti."
    StartScreen,   // "Uno sguardo ad Orbelia."
    ArchiveExport, // "Esportazione archivio appuntamenti in Microsoft Excel."
    Grids,         // "Visualizzazione appuntamenti." (imminent, day and month grids)
};

struct HelpText
{
    QString title;
    QStringList paragraphs;

    // The paragraphs joined by CR LF CR LF.
    QString body() const { return paragraphs.join(QStringLiteral("\r\n\r\n")); }
};

HelpText helpText(HelpTopic topic);
