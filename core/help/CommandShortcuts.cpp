#include "core/help/CommandShortcuts.h"

namespace {

CommandShortcut key(const char* command, const char16_t* word, const char* portable,
                    const char16_t* shown = nullptr)
{
    const QString key = QString::fromLatin1(portable);
    return {QString::fromLatin1(command), QString::fromUtf16(word), key,
            shown ? QString::fromUtf16(shown) : key};
}

// The four commands of every export grid.
QList<CommandShortcut> gridCommands()
{
    return {
        key("cmdEsporta", u"Esporta in Excel", "Ctrl+E"),
        key("cmdCalendario", u"Esporta calendario", "Ctrl+Shift+E", u"Ctrl+Maiusc+E"),
        key("cmdGuida", u"Guida", "F1"),
        key("cmdEsci", u"Esci", "Esc"),
    };
}

} // namespace

QList<CommandShortcut> commandShortcuts(HelpTopic screen)
{
    switch (screen) {
    case HelpTopic::CardEditor:
        return {
            key("cmdNuovo", u"Nuovo", "Ctrl+N"),
            key("cmdDuplica", u"Duplica", "Ctrl+D"),
            key("cmdRipeti", u"Ripeti", "Ctrl+R"),
            key("cmdSalva", u"Salva", "Ctrl+S"),
            key("cmdTrova", u"Trova", "Ctrl+F"),
            key("cmdAnteprima", u"Anteprima", "Ctrl+Shift+P", u"Ctrl+Maiusc+P"),
            key("cmdStampa", u"Stampa", "Ctrl+P"),
            key("cmdAssolti", u"Assolti", "Ctrl+1"),
            key("cmdDaAssolvere", u"Da assolvere", "Ctrl+2"),
            key("cmdScaduti", u"Scaduti", "Ctrl+3"),
            key("cmdEsporta", u"Esporta archivio", "Ctrl+E"),
            key("cmdImporta", u"Importa calendario", "Ctrl+I"),
            key("cmdElimina", u"Elimina", "Ctrl+Shift+Del", u"Ctrl+Maiusc+Canc"),
            key("cmdGuida", u"Guida", "F1"),
            key("cmdEsci", u"Esci", "Esc"),
            key("cmdPrimo", u"Prima scheda", "Ctrl+Home"),
            key("cmdIndietro", u"Scheda precedente", "PgUp", u"Pagina su"),
            key("cmdAvanti", u"Scheda successiva", "PgDown", u"Pagina gi\u00F9"),
            key("cmdUltimo", u"Ultima scheda", "Ctrl+End", u"Ctrl+Fine"),
            key("impData", u"Calendario", "Ctrl+G"),
            key("btnEmail", u"Invia e-mail", "Ctrl+M"),
        };
    case HelpTopic::StartScreen:
        return {
            key("btnGiorno", u"Appuntamenti del giorno", "Ctrl+G"),
            key("btnMese", u"Appuntamenti del mese", "Ctrl+M"),
            key("btnArchivio", u"Archivio appuntamenti", "Ctrl+O"),
            key("appApriArchivio", u"Apri l'archivio appuntamenti", "Ctrl+O"),
            key("btnStampa", u"Stampa riepilogo", "Ctrl+P"),
            key("btnExcel", u"Esporta in Excel", "Ctrl+E"),
            key("imgGuida", u"Guida", "F1"),
            key("imgInfo", u"Informazioni", "Ctrl+I"),
            key("imgCopyright", u"Diritti d'autore", "Ctrl+Shift+I", u"Ctrl+Maiusc+I"),
            key("imgQuintavo", u"Sito web di Quintavo", "Ctrl+Shift+W", u"Ctrl+Maiusc+W"),
            key("cmdCalendarioInRete", u"Calendario in rete", "Ctrl+R"),
            key("imgEsci", u"Esci da Orbelia", "Ctrl+Q"),
        };
    case HelpTopic::ArchiveExport:
    case HelpTopic::Grids:
        return gridCommands();
    }
    return {};
}

QList<CommandShortcut> commandShortcuts(PlainWindow window)
{
    switch (window) {
    case PlainWindow::Help:
        return {key("imgPDF", u"Guida in formato PDF", "Ctrl+P")};
    case PlainWindow::Information:
        return {key("imgEmail", u"Scrivi all'assistenza", "Ctrl+M")};
    case PlainWindow::Splash:
        return {key("imgWeb", u"Sito web di Quintavo", "Ctrl+Shift+W", u"Ctrl+Maiusc+W")};
    }
    return {};
}

QString shortcutSentence(HelpTopic screen)
{
    QStringList items;
    QString previousKey;
    for (const CommandShortcut& shortcut : commandShortcuts(screen)) {
        // Two pictures for one command share their key: it is listed once.
        if (shortcut.key == previousKey)
            continue;
        items << shortcut.shown + u' ' + shortcut.word;
        previousKey = shortcut.key;
    }
    return items.join(QStringLiteral(", "));
}
