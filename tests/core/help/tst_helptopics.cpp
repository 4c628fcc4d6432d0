#include "core/help/CommandShortcuts.h"
#include "core/help/HelpTopics.h"

#include <QTest>

// The help texts: titles, paragraphs and how the body is joined.
class TestHelpTopics : public QObject
{
    Q_OBJECT

private slots:
    void topics_data();
    void topics();
    void startScreenRepeatsTheCardEditorTopic();
    void gridsShareTheNoticeParagraphWithTheStartScreen();
    void eachTopicListsItsScreensKeys();
};

Q_DECLARE_METATYPE(HelpTopic)

void TestHelpTopics::topics_data()
{
    QTest::addColumn<HelpTopic>("topic");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("count");
    // How each paragraph begins; an empty entry is checked elsewhere.
    QTest::addColumn<QStringList>("openings");
    // The paragraphs, counted from 1, that are their opening words and nothing more.
    QTest::addColumn<QList<int>>("whole");

    QTest::addRow("card editor")
        << HelpTopic::CardEditor << QStringLiteral("Applicazione Archivio Appuntamenti.") << 16
        << QStringList{
               QStringLiteral("L'applicazione Archivio Appuntamenti va utilizzata per registrare o "
                              "modificare gli appuntamenti"),
               QStringLiteral("Una volta entrati nella schermata per la gestione degli appuntamenti"),
               QStringLiteral(u"L'utente può registrare un numero illimitato di appuntamenti per "
                              u"ciascun giorno."),
               QStringLiteral(u"Se si ha la necessità di inserire in archivio appuntamenti che si "
                              u"ripeteranno nel tempo"),
               QStringLiteral(u"Per un appuntamento che si ripete a intervalli regolari"),
               QStringLiteral(u"Gli appuntamenti registrati in un'altra agenda"),
               QStringLiteral(u"Nel software è disponibile una funzione di ricerca avanzata"),
               QStringLiteral(u"Come già accennato, per ogni appuntamento è possibile stabilire con "
                              u"quanti giorni di anticipo si desidera essere avvisati."),
               QStringLiteral("E' necessario aggiornare lo schedario degli appuntamenti ogni volta "
                              "che viene assolto un impegno"),
               QStringLiteral(u"Il pulsante Assolti visualizza l'elenco di tutti gli impegni già "
                              u"assolti presenti in archivio"),
               QStringLiteral(u"Giova ripetere che, nel momento in cui si è ottemperato a un impegno"),
               QStringLiteral(u"La scheda del singolo appuntamento può essere visualizzata in "
                              u"anteprima o stampata direttamente su carta."),
               QStringLiteral(u"Prima di passare a un'altra scheda, di preparare una nuova scheda "
                              u"o di chiudere la schermata"),
               QStringLiteral(u"Per eliminare una scheda dall'archivio basta visualizzarla, "
                              u"premere il pulsante Elimina"),
               QStringLiteral(u"Ogni giorno in cui l'archivio è cambiato, all'avvio il programma "
                              u"ne conserva una copia di sicurezza nella cartella Copie di "
                              u"sicurezza"),
               QStringLiteral(u"Se l'archivio contiene schede con la data o i giorni di preavviso "
                              u"non leggibili"),
           }
        << QList<int>();
    QStringList start{QStringLiteral(
        u"Orbelia è un software facile e intuitivo studiato per tenere sotto controllo qualsiasi "
        u"tipo di impegno prefissato")};
    for (int i = 0; i < 16; ++i)
        start << QString();
    start << QStringLiteral("La schermata di partenza del programma permette di essere informati "
                            "sugli appuntamenti imminenti")
          << QStringLiteral("All'avvio del programma appare immediatamente una scritta "
                            "accompagnata da un breve allarme sonoro")
          << QStringLiteral(u"Si capisce, quindi, che la schermata di avvio è un ambiente di sola "
                            u"lettura")
          << QStringLiteral("Si osservi che la lista degli appuntamenti imminenti tiene conto del "
                            "numero di giorni di preavviso")
          << QStringLiteral("Gli appuntamenti imminenti visualizzati nella griglia di dati "
                            "esportabile in Excel sono ordinati in base alla data e all'ora")
          << QStringLiteral(u"Il software può essere utilizzato anche in una rete locale se si ha "
                            u"necessità di condividere gli archivi fra più postazioni di lavoro.")
          << QStringLiteral(u"Per avere gli appuntamenti sul telefono o farli vedere ai colleghi")
          << QStringLiteral(u"Orbelia può essere utilizzato anche su chiavetta USB.")
          << QStringLiteral(u"Orbelia è quindi l'app ideale per le aziende, i professionisti o i "
                            u"privati cittadini");
    QTest::addRow("start screen") << HelpTopic::StartScreen
                                  << QStringLiteral("Uno sguardo ad Orbelia.") << 26 << start
                                  << QList<int>{23};
    QTest::addRow("archive export")
        << HelpTopic::ArchiveExport
        << QStringLiteral("Esportazione archivio appuntamenti in Microsoft Excel.") << 3
        << QStringList{
               QStringLiteral("Il pulsante Esporta archivio consente di esportare tutte le schede "
                              "degli appuntamenti registrate in archivio"),
               QStringLiteral("Dopo aver aperto la finestra contenente la griglia dei dati, bisogna "
                              "fare clic sull'icona di Excel."),
               QStringLiteral(u"A questo punto è sufficiente salvare il file sul proprio disco fisso "
                              u"assegnandogli un nome qualsiasi."),
           }
        << QList<int>{3};
    QTest::addRow("grids")
        << HelpTopic::Grids << QStringLiteral("Visualizzazione appuntamenti.") << 5
        << QStringList{
               QStringLiteral("Gli appuntamenti imminenti appaiono in automatico nella schermata "
                              "di avvio del programma."),
               QString(),
               QStringLiteral("In calce al calendario sono presenti due pulsanti che consentono di "
                              "richiamare gli appuntamenti relativi al giorno o al mese selezionato."),
               QStringLiteral("Gli appuntamenti visualizzati nella griglia di dati esportabile in "
                              "Excel sono ordinati in base alla data e all'ora"),
               QStringLiteral("Per esportare la lista degli appuntamenti in un foglio di Microsoft "
                              "Excel basta fare clic sulla relativa icona"),
           }
        << QList<int>{3};
}

void TestHelpTopics::topics()
{
    QFETCH(HelpTopic, topic);
    QFETCH(QString, title);
    QFETCH(int, count);
    QFETCH(QStringList, openings);
    QFETCH(QList<int>, whole);

    const HelpText text = helpText(topic);
    QCOMPARE(text.title, title);
    QCOMPARE(text.paragraphs.size(), count);
    for (int i = 0; i < count; ++i) {
        const QString& paragraph = text.paragraphs.at(i);
        QVERIFY2(paragraph.startsWith(openings.at(i)), qPrintable(QString::number(i + 1)));
        QVERIFY2(paragraph == paragraph.trimmed() && !paragraph.contains(u'\r') &&
                     !paragraph.contains(u'\n'),
                 qPrintable(paragraph));
        if (whole.contains(i + 1))
            QCOMPARE(paragraph, openings.at(i));
        else
            QVERIFY2(paragraph.size() > openings.at(i).size() + 40, qPrintable(paragraph));
    }

    // One empty line between two paragraphs, none before the first or after the last.
    const QString body = text.body();
    QCOMPARE(body.split(QStringLiteral("\r\n\r\n")), text.paragraphs);
    QVERIFY(!body.startsWith(u'\r') && !body.startsWith(u'\n'));
    QVERIFY(!body.endsWith(u'\r') && !body.endsWith(u'\n'));
    QVERIFY(!body.contains(QStringLiteral("\r\n\r\n\r\n")));
}

void TestHelpTopics::startScreenRepeatsTheCardEditorTopic()
{
    const QStringList editor = helpText(HelpTopic::CardEditor).paragraphs;
    const QStringList start = helpText(HelpTopic::StartScreen).paragraphs;
    QCOMPARE(start.mid(1, 16), editor);
    QVERIFY(
        helpText(HelpTopic::StartScreen).body().contains(helpText(HelpTopic::CardEditor).body()));
}

void TestHelpTopics::gridsShareTheNoticeParagraphWithTheStartScreen()
{
    QCOMPARE(helpText(HelpTopic::Grids).paragraphs.at(1),
             helpText(HelpTopic::StartScreen).paragraphs.at(20));
}

void TestHelpTopics::eachTopicListsItsScreensKeys()
{
    for (HelpTopic topic : {HelpTopic::CardEditor, HelpTopic::StartScreen, HelpTopic::ArchiveExport,
                            HelpTopic::Grids}) {
        const QString body = helpText(topic).body();
        for (const CommandShortcut& shortcut : commandShortcuts(topic))
            QVERIFY2(body.contains(shortcut.shown + u' ') &&
                         (body.contains(shortcut.shown + u' ' + shortcut.word) ||
                          shortcut.command == u"appApriArchivio"),
                     qPrintable(shortcut.shown + u' ' + shortcut.word));
    }
    QVERIFY(helpText(HelpTopic::CardEditor)
                .paragraphs.at(1)
                .endsWith(QStringLiteral(u"Ctrl+S Salva, Ctrl+F Trova, Ctrl+Maiusc+P Anteprima, "
                                         u"Ctrl+P Stampa, Ctrl+1 Assolti, Ctrl+2 Da assolvere, "
                                         u"Ctrl+3 Scaduti, Ctrl+E Esporta archivio, Ctrl+I Importa "
                                         u"calendario, Ctrl+Maiusc+Canc Elimina, F1 Guida, "
                                         u"Esc Esci, Ctrl+Home Prima scheda, Pagina su Scheda "
                                         u"precedente, Pagina giù Scheda successiva, Ctrl+Fine "
                                         u"Ultima scheda, Ctrl+G Calendario, Ctrl+M Invia "
                                         u"e-mail.")));
}

QTEST_APPLESS_MAIN(TestHelpTopics)
#include "tst_helptopics.moc"
