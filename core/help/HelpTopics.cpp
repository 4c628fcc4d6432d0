#include "core/help/HelpTopics.h"

#include "core/help/CommandShortcuts.h"

// Every help text of the program lives here: the help window shows them and the PDF manual is
// generated from them, so the two never drift apart.

namespace {

// The sentence that lists a screen's keys, at the end of the paragraph about its commands.
QString keysSentence(HelpTopic screen)
{
    return QStringLiteral(u" Ogni comando si può dare anche dalla tastiera: ") +
           shortcutSentence(screen) + u'.';
}

// The card editor's topic; the start screen's topic repeats it whole.
QStringList cardEditorParagraphs()
{
    return {
        QStringLiteral(
            u"L'applicazione Archivio Appuntamenti va utilizzata per registrare o modificare gli "
            u"appuntamenti: un evento da non dimenticare, un impegno preso con un "
            u"cliente, un incontro con amici o colleghi di lavoro. Una volta registrati gli "
            u"appuntamenti, è sufficiente avviare il programma per essere avvisati quando la loro "
            u"data si avvicina. Gli appuntamenti possono inoltre essere esportati in Microsoft "
            u"Excel e visualizzati in ordine di data e ora."),
        QStringLiteral(
            u"Una volta entrati nella schermata per la gestione degli appuntamenti, per creare "
            u"una nuova scheda basta fare clic sull'icona Nuovo, compilare i campi e premere il "
            u"pulsante Salva. Una scheda può essere salvata solo se riporta almeno la data e l'ora "
            u"dell'appuntamento, i giorni di preavviso, la tipologia e la causale.") +
            keysSentence(HelpTopic::CardEditor),
        QStringLiteral(
            u"L'utente può registrare un numero illimitato di appuntamenti per ciascun giorno. "
            u"Ogni scheda raccoglie la data e l'ora dell'appuntamento, la tipologia, la causale e "
            u"i relativi dettagli, l'importo di un eventuale pagamento, il contatto, con i "
            u"relativi numeri di telefono e indirizzo di posta elettronica, il luogo dell'incontro "
            u"e "
            u"ulteriori note. Per ogni appuntamento vanno indicati anche i giorni di preavviso, "
            u"cioè con quanto anticipo si desidera esserne avvisati."),
        QStringLiteral(
            u"Se si ha la necessità di inserire in archivio appuntamenti che si ripeteranno nel "
            u"tempo, dopo aver salvato la prima scheda basta premere il pulsante Duplica: tutti i "
            u"dati, tranne la data e l'ora, vengono copiati in una nuova scheda. A quel punto è "
            u"sufficiente inserire il giorno, il mese e l'ora del nuovo appuntamento e salvare la "
            u"scheda."),
        QStringLiteral(
            u"Per un appuntamento che si ripete a intervalli regolari, come una rata mensile o un "
            u"rinnovo annuale, si fa prima con il pulsante Ripeti: dopo aver salvato la prima "
            u"scheda, si sceglie ogni quanto ripeterla (ogni giorno, ogni settimana, ogni due "
            u"settimane, ogni mese, ogni tre mesi, ogni sei mesi o ogni anno) e fino a quando, "
            u"con il numero di ripetizioni oppure con la data dell'ultima, e si preme Crea. Il "
            u"programma crea in un solo passaggio tutte le nuove schede, con l'ora e gli altri "
            u"dati della prima, lasciando vuota la casella Impegno assolto. Un appuntamento "
            u"fissato il 31 del mese, nei mesi più brevi, cade l'ultimo giorno del mese e torna "
            u"al 31 nei mesi che ne hanno 31."),
        QStringLiteral(
            u"Gli appuntamenti registrati in un'altra agenda, ad esempio sul telefono o nel "
            u"programma di un collega, si portano in archivio con il pulsante Importa "
            u"calendario, l'ultimo della colonna: si sceglie il file di calendario (.ics) "
            u"esportato dall'altra agenda e il programma dice in poche parole quanti "
            u"appuntamenti contiene il file, quanti sono già in archivio e quanti vengono da una "
            u"serie che si ripete; dopo la conferma crea in un solo passaggio tutte le nuove "
            u"schede e mostra la prima. Gli orari fissati in un altro fuso orario sono convertiti "
            u"nel fuso orario di questo computer; di una serie vengono create le schede dei dodici "
            u"mesi a partire da oggi, al più 1000, e un testo più lungo del suo campo viene "
            u"accorciato. Importando di nuovo lo stesso file, gli appuntamenti già importati non "
            u"vengono aggiunti una seconda volta; un file di oltre 64 MB non viene importato."),
        QStringLiteral(
            u"Nel software è disponibile una funzione di ricerca avanzata che permette di ottenere "
            u"riepiloghi impostando più criteri contemporaneamente, ad esempio per tipologia, per "
            u"contatto o per causale. L'elenco dei risultati può anche essere stampato."),
        QStringLiteral(
            u"Come già accennato, per ogni appuntamento è possibile stabilire con quanti giorni di "
            u"anticipo si desidera essere avvisati. Gli appuntamenti imminenti vengono segnalati "
            u"sia da un messaggio sia da un avviso sonoro, che parte automaticamente all'avvio del "
            u"programma."),
        QStringLiteral(
            u"E' necessario aggiornare lo schedario degli appuntamenti ogni volta che viene "
            u"assolto un impegno: basta spuntare la casella Impegno assolto e salvare la scheda. "
            u"In questo modo l'appuntamento non comparirà più tra quelli imminenti."),
        QStringLiteral(
            u"Il pulsante Assolti visualizza l'elenco di tutti gli impegni già assolti presenti in "
            u"archivio. Il pulsante Da assolvere mostra invece gli impegni ancora da assolvere, "
            u"che siano scaduti o no, mentre il pulsante Scaduti elenca soltanto gli impegni "
            u"scaduti e non ancora assolti. Gli elenchi sono ordinati per data e ora "
            u"dell'appuntamento."),
        QStringLiteral(
            u"Giova ripetere che, nel momento in cui si è ottemperato a un impegno, occorre "
            u"riaprirne la scheda, spuntare la casella Impegno assolto e premere il pulsante "
            u"Salva. Così anche gli impegni futuri assolti in anticipo non verranno più segnalati "
            u"all'avvio del programma. Per ritrovare la scheda di un appuntamento basta aprire il "
            u"riepilogo che interessa, selezionare la voce desiderata e fare doppio clic su di "
            u"essa: la scheda viene caricata subito nella schermata di gestione degli "
            u"appuntamenti."),
        QStringLiteral(
            u"La scheda del singolo appuntamento può essere visualizzata in anteprima o stampata "
            u"direttamente su carta. Il pulsante Esporta archivio, infine, consente di esportare "
            u"tutti gli appuntamenti in un foglio di lavoro di Microsoft Excel, leggibile da "
            u"qualsiasi programma in grado di aprire i file XLS (ad esempio OpenOffice, "
            u"LibreOffice o Microsoft Office)."),
        QStringLiteral(
            u"Prima di passare a un'altra scheda, di preparare una nuova scheda o di chiudere la "
            u"schermata, il programma controlla se la scheda corrente contiene modifiche non "
            u"ancora salvate e, in quel caso, chiede se salvarle: Sì le salva come il pulsante "
            u"Salva, No le abbandona, Annulla lascia la scheda com'è."),
        QStringLiteral(
            u"Per eliminare una scheda dall'archivio basta visualizzarla, premere il pulsante "
            u"Elimina, posto sotto la colonna dei pulsanti, e confermare. L'eliminazione è "
            u"definitiva: la scheda scompare dagli elenchi, dalle ricerche, dalle griglie e dalle "
            u"esportazioni, le altre schede conservano il loro numero e i pulsanti di "
            u"scorrimento passano direttamente alla scheda successiva. Su una nuova scheda non "
            u"ancora salvata, Elimina si limita a svuotarne i campi."),
        QStringLiteral(
            u"Ogni giorno in cui l'archivio è cambiato, all'avvio il programma ne conserva una "
            u"copia di sicurezza nella cartella Copie di sicurezza, accanto al programma. Ogni "
            u"copia porta nel nome la data del giorno (ad esempio Archivio_Appuntamenti "
            u"2026-12-24.pro.gz) ed è compressa nel formato gzip; vengono conservate le copie "
            u"degli ultimi 14 giorni di utilizzo. Per ripristinare una copia occorre chiudere "
            u"Orbelia, aprire la copia con un qualsiasi programma di gestione degli archivi "
            u"compressi, estrarne il file e copiarlo nella cartella del programma al posto "
            u"dell'archivio, con il nome Archivio_Appuntamenti.pro."),
        QStringLiteral(
            u"Se l'archivio contiene schede con la data o i giorni di preavviso non leggibili, "
            u"che gli elenchi non possono mostrare, il programma lo segnala una volta al giorno, "
            u"al primo avvio, indicando i numeri delle schede da correggere."),
    };
}

// Shown both in the start screen's topic and in the grids' topic.
QString noticeDaysParagraph()
{
    return QStringLiteral(
        u"Si osservi che la lista degli appuntamenti imminenti tiene conto del numero di giorni "
        u"di preavviso indicato in ciascuna scheda: per questo motivo può comprendere anche "
        u"appuntamenti ancora piuttosto lontani nel tempo.");
}

HelpText cardEditor()
{
    return {QStringLiteral("Applicazione Archivio Appuntamenti."), cardEditorParagraphs()};
}

HelpText startScreen()
{
    QStringList paragraphs;
    paragraphs << QStringLiteral(
        u"Orbelia è un software facile e intuitivo studiato per tenere sotto controllo qualsiasi "
        u"tipo di impegno prefissato e per avvisare l'utente per tempo quando la data si "
        u"avvicina. Ogni appuntamento può essere descritto nei dettagli attraverso una tipologia "
        u"(ad esempio una riunione di lavoro, un appuntamento con un cliente, una visita medica o "
        u"dentistica, una serata con gli amici) e una causale, e a ciascuna scheda si può "
        u"associare un contatto, che sia una persona o un'azienda. Il programma è prezioso per i "
        u"professionisti, come dentisti, medici, avvocati e commercialisti, ma è utile a "
        u"chiunque per non perdere di vista le scadenze della vita di tutti i giorni.");
    paragraphs << cardEditorParagraphs();
    paragraphs << QStringLiteral(
        u"La schermata di partenza del programma permette di essere informati sugli "
        u"appuntamenti imminenti e di consultare il riepilogo degli appuntamenti di un giorno o "
        u"di un mese. Per modificare ciò che vi compare si usa l'applicazione Archivio "
        u"Appuntamenti, che si apre con il relativo pulsante.");
    paragraphs << QStringLiteral(
        u"All'avvio del programma appare immediatamente una scritta accompagnata da un breve "
        u"allarme sonoro quando ci sono appuntamenti imminenti; se non ce ne sono, la scritta lo "
        u"segnala senza alcun suono. Gli appuntamenti imminenti vengono elencati e possono essere "
        u"stampati o esportati in Microsoft Excel. L'elenco mostra un "
        u"riepilogo di ciascun appuntamento, mentre la griglia che si apre con il pulsante "
        u"Esporta in Excel ne riporta tutti i dettagli.");
    paragraphs
        << QStringLiteral(
               u"Si capisce, quindi, che la schermata di avvio è un ambiente di sola lettura. Il "
               u"suo "
               u"calendario permette di selezionare un giorno o un mese di qualsiasi anno, e i due "
               u"pulsanti posti sotto di esso mostrano gli appuntamenti del giorno o del mese "
               u"scelto.") +
               keysSentence(HelpTopic::StartScreen);
    paragraphs << noticeDaysParagraph();
    paragraphs << QStringLiteral(
        u"Gli appuntamenti imminenti visualizzati nella griglia di dati esportabile in Excel "
        u"sono ordinati in base alla data e all'ora, qualunque sia l'ordine in cui le schede "
        u"sono state inserite in archivio.");
    paragraphs << QStringLiteral(
        u"Il software può essere utilizzato anche in una rete locale se si ha necessità di "
        u"condividere gli archivi fra più postazioni di lavoro.");
    paragraphs << QStringLiteral(
        u"Per avere gli appuntamenti sul telefono o farli vedere ai colleghi, il pulsante "
        u"Calendario in rete pubblica le schede in un calendario CalDAV (Nextcloud, Radicale e "
        u"altri), automaticamente dopo ogni salvataggio oppure con il comando Sincronizza ora. "
        u"Con la scelta In entrambi i sensi anche gli appuntamenti aggiunti, cambiati o "
        u"eliminati nel calendario arrivano nell'archivio; una scheda cambiata sia qui sia nel "
        u"calendario resta com'è da tutte e due le parti finché non si sceglie quale tenere. "
        u"Con la scelta Solo dall'archivio al calendario le modifiche fatte altrove non tornano "
        u"nell'archivio e alla pubblicazione successiva la scheda le sostituisce.");
    paragraphs << QStringLiteral(
        u"Orbelia può essere utilizzato anche su chiavetta USB. Basta copiarvi la "
        u"cartella del programma e fare doppio clic sull'icona di Orbelia. Copiare la cartella su "
        u"un dispositivo esterno è anche il modo più rapido per creare una copia di sicurezza di "
        u"tutti gli archivi.");
    paragraphs << QStringLiteral(
        u"Orbelia è quindi l'app ideale per le aziende, i professionisti o i privati cittadini "
        u"che vogliono affidare al computer il compito di ricordare anniversari, persone da "
        u"incontrare ed eventi da non perdere. Imparare a usarlo richiede pochissimo tempo.");
    return {QStringLiteral("Uno sguardo ad Orbelia."), paragraphs};
}

HelpText archiveExport()
{
    return {
        QStringLiteral("Esportazione archivio appuntamenti in Microsoft Excel."),
        {
            QStringLiteral(
                u"Il pulsante Esporta archivio consente di esportare tutte le schede degli "
                u"appuntamenti registrate in archivio in un foglio di lavoro di Microsoft Excel, "
                u"leggibile da qualsiasi programma in grado di aprire i file XLS (ad esempio "
                u"OpenOffice, LibreOffice o Microsoft Office)."),
            QStringLiteral(
                u"Dopo aver aperto la finestra contenente la griglia dei dati, bisogna fare clic "
                u"sull'icona di Excel. Viene creato all'istante un file XLS con tutte le schede; "
                u"il file si apre subito se si risponde Sì alla domanda successiva.") +
                keysSentence(HelpTopic::ArchiveExport),
            QStringLiteral(u"A questo punto è sufficiente salvare il file sul proprio disco fisso "
                           u"assegnandogli un nome qualsiasi."),
        },
    };
}

HelpText grids()
{
    return {
        QStringLiteral("Visualizzazione appuntamenti."),
        {
            QStringLiteral(
                u"Gli appuntamenti imminenti appaiono in automatico nella schermata di avvio del "
                u"programma. Il pulsante Esporta in Excel mostra gli stessi appuntamenti in una "
                u"griglia di dati che può essere esportata in Microsoft Excel. "
                u"Quando un impegno è stato assolto, basta spuntare la casella Impegno "
                u"assolto e salvare la scheda: l'appuntamento uscirà così dall'elenco di quelli "
                u"imminenti."),
            noticeDaysParagraph(),
            QStringLiteral(
                u"In calce al calendario sono presenti due pulsanti che consentono di "
                u"richiamare gli appuntamenti relativi al giorno o al mese selezionato."),
            QStringLiteral(
                u"Gli appuntamenti visualizzati nella griglia di dati esportabile in Excel sono "
                u"ordinati in base alla data e all'ora, qualunque sia l'ordine in cui le schede "
                u"sono state inserite in archivio."),
            QStringLiteral(
                u"Per esportare la lista degli appuntamenti in un foglio di Microsoft Excel basta "
                u"fare clic sulla relativa icona: il file XLS viene generato all'istante e non "
                u"resta che salvarlo sul proprio disco.") +
                keysSentence(HelpTopic::Grids),
        },
    };
}

} // namespace

HelpText helpText(HelpTopic topic)
{
    switch (topic) {
    case HelpTopic::CardEditor:
        return cardEditor();
    case HelpTopic::StartScreen:
        return startScreen();
    case HelpTopic::ArchiveExport:
        return archiveExport();
    case HelpTopic::Grids:
        return grids();
    }
    return {};
}
