#!/usr/bin/env python3
"""Writes the seed corpus: records as the card editor saves them, small archives, journals of
the archive's writes, calendar servers' listings, publishing state files and calendar links."""
import hashlib
import json
import os
import struct

LAYOUT = [("Data", 10), ("OreApp", 2), ("MinutiApp", 2), ("Ora", 5), ("Avviso", 3),
          ("Tipologia", 50), ("Causale", 250), ("Dettagli", 250), ("Contatto", 50),
          ("Tel", 30), ("Cel", 30), ("Email", 50), ("Luogo", 250), ("Importo", 15),
          ("Note", 250), ("Ottemperata", 2)]


def record(**fields):
    out = bytearray()
    for name, capacity in LAYOUT:
        text = fields.get(name, "").encode("cp1252")[:capacity]
        out.append(len(text))
        out += text + bytes(capacity - len(text))
    assert len(out) == 1265
    return bytes(out)


CARDS = [
    record(Data="05/03/2025", OreApp="09", MinutiApp="30", Ora="09:30", Avviso="3",
           Tipologia="Visita", Causale="Tagliando auto", Contatto="Officina Rossi & Figli",
           Tel="06 1234567", Cel="333 7654321", Email="officina@rossi.example",
           Luogo="Via Roma 12", Importo="125,50", Note="Portare il libretto", Ottemperata="No"),
    record(Data="24/12/2026", OreApp="16", MinutiApp="00", Ora="16:00", Avviso="0",
           Tipologia="Appuntamento cliente", Causale="Preventivo <500 euro", Importo="0,00",
           Ottemperata="S\u00ec"),
    record(Data="31/01/2024", OreApp="", MinutiApp="", Ora=":", Avviso="30",
           Tipologia="Scadenza", Causale="Caff\u00e8 \u20ac 5", Importo="999999999999999",
           Ottemperata="No"),
    record(Data="29/02/2028", OreApp="23", MinutiApp="59", Ora="23:59", Avviso="999",
           Tipologia="Dentista", Causale="Controllo " * 25, Dettagli="d" * 250,
           Note="n" * 250, Importo="7,00", Ottemperata="No"),
    record(Data="not a date", Avviso="x", Ottemperata=""),
]

here = os.path.dirname(os.path.abspath(__file__))
for folder in ("record", "archive"):
    os.makedirs(os.path.join(here, "corpus", folder), exist_ok=True)
for i, card in enumerate(CARDS):
    with open(os.path.join(here, "corpus", "record", f"card{i + 1}.bin"), "wb") as f:
        f.write(card)
with open(os.path.join(here, "corpus", "archive", "three-cards.pro"), "wb") as f:
    f.write(CARDS[0] + CARDS[1] + CARDS[2])
with open(os.path.join(here, "corpus", "archive", "with-fragment.pro"), "wb") as f:
    f.write(CARDS[3] + CARDS[4] + CARDS[0][:100])

LISTING_HEAD = ('<?xml version="1.0" encoding="utf-8"?>\n'
                '<d:multistatus xmlns:d="DAV:" xmlns:c="urn:ietf:params:xml:ns:caldav">')
COLLECTION = ('<d:response><d:href>/prova/agenda/</d:href><d:propstat><d:prop><d:resourcetype>'
              '<d:collection/><c:calendar/></d:resourcetype></d:prop>'
              '<d:status>HTTP/1.1 200 OK</d:status></d:propstat></d:response>')


def member(name, etag, data=""):
    extra = f"<c:calendar-data>{data}</c:calendar-data>" if data else ""
    return (f'<d:response><d:href>/prova/agenda/{name}</d:href><d:propstat><d:prop>'
            f'<d:resourcetype/><d:getetag>"{etag}"</d:getetag>{extra}</d:prop>'
            f'<d:status>HTTP/1.1 200 OK</d:status></d:propstat></d:response>')


LISTINGS = {
    "calendar-only.xml": LISTING_HEAD + COLLECTION + "</d:multistatus>\n",
    "three-objects.xml": LISTING_HEAD + COLLECTION + "".join(
        member(f"orbelia-scheda-{n}.ics", f"e{n}") for n in (1, 2, 3)) + "</d:multistatus>\n",
    "with-data-and-404.xml": LISTING_HEAD + COLLECTION + member(
        "altro-1.ics", "x", "BEGIN:VCALENDAR&#13;\nEND:VCALENDAR&#13;\n") +
        '<d:response><d:href>/prova/agenda/sparito.ics</d:href>'
        '<d:status>HTTP/1.1 404 Not Found</d:status></d:response>'
        '<d:response><d:href>/altrove/orbelia-scheda-9.ics</d:href></d:response>'
        "</d:multistatus>\n",
    "cut.xml": (LISTING_HEAD + COLLECTION + member("orbelia-scheda-1.ics", "e1"))[:-40],
}
STATES = {
    "two-objects.json": '{"calendario":"https://cloud.example.it/dav/prova/agenda/",'
                        '"daCompletare":false,"oggetti":[{"uid":"orbelia-scheda-1","etag":"\\"e1\\"",'
                        '"impronta":"0123456789abcdef0123456789abcdef"},{"uid":"orbelia-scheda-2",'
                        '"etag":"","impronta":"fedcba9876543210fedcba9876543210"}]}',
    "pending-other-calendar.json": '{"calendario":"http://127.0.0.1:5232/prova/altro/",'
                                   '"daCompletare":true,"oggetti":[]}',
    "both-ways.json": '{"calendario":"https://cloud.example.it/dav/prova/agenda/",'
                      '"archivio":"0123456789ab","daCompletare":false,"oggetti":['
                      '{"uid":"orbelia-0123456789ab-scheda-1","etag":"\\"e1\\"",'
                      '"impronta":"0123456789abcdef0123456789abcdef"},'
                      '{"uid":"orbelia-scheda-2","etag":"\\"e2\\""}],'
                      '"token":"http://radicale.org/ns/sync/abc","finestra":"2028-01-01",'
                      '"altri":[{"file":"tel-1.ics","etag":"\\"t1\\"","uid":"tel-1@telefono"}],'
                      '"conflitti":[{"uid":"tel-1@telefono","occorrenza":"20270110T090000Z",'
                      '"file":"tel-1.ics","scheda":3,"descrizione":"10/01/2027 – Corso",'
                      '"eliminato":false}]}',
    "conflict-sides.json": '{"calendario":"https://cloud.example.it/dav/prova/agenda/",'
                           '"archivio":"0123456789ab","daCompletare":false,"oggetti":[],'
                           '"conflitti":[{"uid":"tel-2@telefono","file":"tel-2.ics","scheda":4,'
                           '"descrizione":"06/01/2027 – Dentista","eliminato":false,'
                           '"eliminatoQui":true,"versioneCalendario":{"data":"06/01/2027",'
                           '"ora":"11:00","causale":"Dentista","luogo":"Via Roma"}},'
                           '{"uid":"tel-3@telefono","file":"tel-3.ics","scheda":5,'
                           '"descrizione":"05/01/2027 – Banca","eliminato":false,'
                           '"versioneScheda":{"data":"05/01/2027","ora":"10:30",'
                           '"causale":"Banca","luogo":""},"versioneCalendario":'
                           '{"data":"05/01/2027","ora":"12:00","causale":"Banca","luogo":""}}]}',
}
for folder, files in (("listing", LISTINGS), ("state", STATES)):
    os.makedirs(os.path.join(here, "corpus", folder), exist_ok=True)
    for name, text in files.items():
        with open(os.path.join(here, "corpus", folder, name), "w", encoding="utf-8") as f:
            f.write(text)


# Journals as a killed copy leaves them, of each form; the fuzz target puts the archive's device
# and inode and the checksum in place.
def u64(*values):
    return b"".join(struct.pack("<Q", v) for v in values)


def companion(name, data):
    return u64(len(name), len(data)) + name + data


JOURNALS = {
    "one-record.jrnl": b"OrbJrnl1" + u64(0, 0, 1265) + CARDS[1] + u64(0),
    "batch.jrnl": b"OrbJrnl2" + u64(0, 0, 3 * 1265, 2, 1265) + CARDS[0] + u64(3 * 1265) +
    CARDS[2] + u64(0),
    "with-companions.jrnl": b"OrbJrnl3" + u64(0, 0, 3 * 1265, 1, 2) + u64(3 * 1265) + CARDS[3] +
    companion(b"Calendario_collegamenti.json", b'{"collegamenti":[]}') +
    companion(b"Calendario_collegamenti.copia.json", b'{"collegamenti":[]}') + u64(0),
}
os.makedirs(os.path.join(here, "corpus", "journal"), exist_ok=True)
for name, data in JOURNALS.items():
    with open(os.path.join(here, "corpus", "journal", name), "wb") as f:
        f.write(data)


# Links files: as the program writes them (with the checksum of the links), as earlier versions
# wrote them (none), and one cut short.
def links_file(links, checked=True):
    digest = hashlib.sha256()
    for uid, occurrence, card, impronta in sorted(links, key=lambda link: link[2]):
        digest.update(f"{uid}\x1f{occurrence}\x1f{card}\x1f".encode() + impronta.encode() + b"\x1e")
    document = {"collegamenti": [{"impronta": i, "occorrenza": o, "scheda": c, "uid": u}
                                 for u, o, c, i in sorted(links, key=lambda link: link[2])]}
    if checked:
        document["verifica"] = digest.hexdigest()
    return json.dumps(document, separators=(",", ":"), ensure_ascii=False)


LINKS = [("abc@telefono", "", 7, "a" * 64), ("serie@telefono", "20270105T090000Z", 8, "b" * 64),
         ("èvento@agenda", "20270301", 12, "c" * 64)]
LINK_FILES = {
    "checked.json": links_file(LINKS),
    "earlier-version.json": links_file(LINKS[:2], checked=False),
    "cut.json": links_file(LINKS)[:-30],
}
os.makedirs(os.path.join(here, "corpus", "links"), exist_ok=True)
for name, text in LINK_FILES.items():
    with open(os.path.join(here, "corpus", "links", name), "w", encoding="utf-8") as f:
        f.write(text)


def ics(*lines):
    """A calendar text with CRLF line ends, as clients write them."""
    return "".join(line + "\r\n" for line in lines)


ROME = ("BEGIN:VTIMEZONE", "TZID:Europe/Rome", "X-LIC-LOCATION:Europe/Rome",
        "BEGIN:DAYLIGHT", "TZOFFSETFROM:+0100", "TZOFFSETTO:+0200", "TZNAME:CEST",
        "DTSTART:19700329T020000", "RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU", "END:DAYLIGHT",
        "BEGIN:STANDARD", "TZOFFSETFROM:+0200", "TZOFFSETTO:+0100", "TZNAME:CET",
        "DTSTART:19701025T030000", "RRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU", "END:STANDARD",
        "END:VTIMEZONE")


def zone_of_its_own(tzid, standard_rule):
    return ("BEGIN:VTIMEZONE", "TZID:" + tzid, "BEGIN:STANDARD", "DTSTART:16010101T030000",
            "TZOFFSETFROM:+0200", "TZOFFSETTO:+0100", "RRULE:" + standard_rule, "END:STANDARD",
            "BEGIN:DAYLIGHT", "DTSTART:16010101T020000", "TZOFFSETFROM:+0100",
            "TZOFFSETTO:+0200", "RRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=3", "END:DAYLIGHT",
            "END:VTIMEZONE")


def one_series(rule, start="DTSTART;TZID=Europe/Rome:20270105T080000", zone=ROME):
    return ics("BEGIN:VCALENDAR", "VERSION:2.0", "PRODID:-//Prova//IT", *zone, "BEGIN:VEVENT",
               "UID:serie@prova", "DTSTAMP:20270101T080000Z", start, "SUMMARY:Promemoria",
               "RRULE:" + rule, "END:VEVENT", "END:VCALENDAR")


# Calendars of other clients, as they write them, and the hostile ones a run must survive.
CALENDARS = {
    # calcurse --export=ical: no UID, whole days and times, a task.
    "calcurse.ics": ics(
        "BEGIN:VCALENDAR", "VERSION:2.0", "PRODID:-//calcurse//NONSGML v4.8.0//EN",
        "BEGIN:VEVENT", "DTSTART;VALUE=DATE:20270112", "SUMMARY:Uno", "END:VEVENT",
        "BEGIN:VEVENT", "DTSTART:20270113T093000", "DTEND:20270113T103000", "SUMMARY:Due",
        "END:VEVENT",
        "BEGIN:VEVENT", "DTSTART:20270114T150000", "DURATION:P0DT1H0M0S",
        "RRULE:FREQ=WEEKLY;UNTIL=20270401", "SUMMARY:Tre", "END:VEVENT",
        "BEGIN:VTODO", "PRIORITY:1", "SUMMARY:Comprare il pane", "END:VTODO", "END:VCALENDAR"),
    # khal and vdirsyncer: one VCALENDAR a file, concatenated.
    "khal.ics": ics(
        "BEGIN:VCALENDAR", "VERSION:2.0", "PRODID:-//PIMUTILS.ORG//NONSGML khal / icalendar //EN",
        *ROME, "BEGIN:VEVENT", "SUMMARY:Dentista", "DTSTART;TZID=Europe/Rome:20270211T160000",
        "DTEND;TZID=Europe/Rome:20270211T170000", "DTSTAMP:20270104T101500Z",
        "UID:Z2RJDN4OJ5PZ1N6XKQYWV7F8B3L0CM9AHTS", "LOCATION:Via Roma 12\\, Milano",
        "END:VEVENT", "END:VCALENDAR",
        "BEGIN:VCALENDAR", "VERSION:2.0", "PRODID:-//PIMUTILS.ORG//NONSGML khal / icalendar //EN",
        "BEGIN:VEVENT", "SUMMARY:Compleanno di Anna", "DTSTART;VALUE=DATE:19850304",
        "DTEND;VALUE=DATE:19850305", "RRULE:FREQ=YEARLY", "DTSTAMP:20270104T101600Z",
        "UID:G4T7RQ2NB8XW1MZ5KD0JVC3LH9SYEAFP6UO", "END:VEVENT", "END:VCALENDAR"),
    # A phone: a weekly series until a day, an exception, a moved occurrence, an alarm.
    "telefono.ics": ics(
        "BEGIN:VCALENDAR", "VERSION:2.0", "PRODID:-//Telefono Android//Calendario 5.1//IT",
        *ROME, "BEGIN:VEVENT", "UID:3f1c2a7e-9b4d-4e2a-8c61-5d0e9a7b1f42",
        "DTSTAMP:20261220T090000Z", "CREATED:20261220T090000Z",
        "DTSTART;TZID=Europe/Rome:20270111T183000", "DTEND;TZID=Europe/Rome:20270111T200000",
        "RRULE:FREQ=WEEKLY;UNTIL=20270628T163000Z;BYDAY=MO,WE",
        "EXDATE;TZID=Europe/Rome:20270120T183000", "SUMMARY:Corso d'inglese",
        "DESCRIPTION:Portare il libro\\nAula 4", "STATUS:CONFIRMED", "BEGIN:VALARM",
        "ACTION:DISPLAY", "TRIGGER:-PT30M", "DESCRIPTION:Promemoria", "END:VALARM",
        "END:VEVENT", "BEGIN:VEVENT", "UID:3f1c2a7e-9b4d-4e2a-8c61-5d0e9a7b1f42",
        "DTSTAMP:20261221T090000Z", "RECURRENCE-ID;TZID=Europe/Rome:20270125T183000",
        "DTSTART;TZID=Europe/Rome:20270126T190000", "DTEND;TZID=Europe/Rome:20270126T203000",
        "SUMMARY:Corso d'inglese (spostato)", "END:VEVENT", "END:VCALENDAR"),
    # Outlook: a zone of its own name from 1601, the last weekday of every month.
    "outlook.ics": ics(
        "BEGIN:VCALENDAR", "METHOD:PUBLISH", "PRODID:Microsoft Exchange Server 2010",
        "VERSION:2.0",
        *zone_of_its_own("W. Europe Standard Time", "FREQ=YEARLY;BYDAY=-1SU;BYMONTH=10"),
        "BEGIN:VEVENT", "UID:040000008200E00074C5B7101A82E00800000000D0C7A4D1", "SUMMARY:Chiusura mese",
        "DTSTART;TZID=W. Europe Standard Time:20270129T170000",
        "DTEND;TZID=W. Europe Standard Time:20270129T173000",
        "RRULE:FREQ=MONTHLY;UNTIL=20271231T160000Z;INTERVAL=1;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1",
        "CLASS:PUBLIC", "PRIORITY:5", "DTSTAMP:20270104T080000Z", "TRANSP:OPAQUE",
        "X-MICROSOFT-CDO-BUSYSTATUS:BUSY", "END:VEVENT", "END:VCALENDAR"),
    # What this program exports, with its own properties.
    "orbelia.ics": ics(
        "BEGIN:VCALENDAR", "VERSION:2.0", "PRODID:-//Orbelia//Agenda//IT", "CALSCALE:GREGORIAN",
        *ROME, "BEGIN:VEVENT", "UID:orbelia-0123456789ab-scheda-7", "DTSTAMP:20261224T083015Z",
        "DTSTART;TZID=Europe/Rome:20270125T090000", "DURATION:PT1H",
        "SUMMARY:Commercialista", "CATEGORIES:Visita", "LOCATION:Via Manzoni 3",
        "DESCRIPTION:Contatto: Studio Bianchi\\nTel: 02 1234567\\nImporto: 125\\,50",
        "X-ORBELIA-DATA:25/01/2027", "X-ORBELIA-ORE:09", "X-ORBELIA-MINUTI:00",
        "X-ORBELIA-ORA:09:00", "X-ORBELIA-AVVISO:3", "X-ORBELIA-IMPORTO:125%2C50",
        "X-ORBELIA-ASSOLTO:No", "BEGIN:VALARM", "ACTION:DISPLAY", "TRIGGER:-P3D",
        "DESCRIPTION:Commercialista", "END:VALARM", "END:VEVENT", "END:VCALENDAR"),
    # Hostile and careless: series without end, rules libical crashes or spins on, zones of a
    # few bytes, a line of 100 KB.
    "ogni-minuto.ics": one_series("FREQ=MINUTELY"),
    "ogni-31-secondi.ics": one_series("FREQ=SECONDLY;INTERVAL=31"),
    "posizione-367-cinese.ics": one_series(
        "FREQ=MONTHLY;BYSETPOS=-367;RSCALE=CHINESE;UNTIL=20270229T100000"),
    "ultima-domenica-ogni-minuto.ics": one_series("FREQ=MINUTELY;BYDAY=-1SU"),
    "sesto-lunedi.ics": one_series("FREQ=MONTHLY;BYDAY=MO;BYSETPOS=6"),
    "fuso-ogni-ora.ics": one_series(
        "FREQ=WEEKLY", "DTSTART;TZID=Ora di casa:20270105T080000",
        zone_of_its_own("Ora di casa", "FREQ=HOURLY")),
    "roma-ogni-minuto.ics": one_series(
        "FREQ=WEEKLY", zone=zone_of_its_own("Europe/Rome", "FREQ=MINUTELY")),
    "riga-lunga.ics": ics(
        "BEGIN:VCALENDAR", "VERSION:2.0", "PRODID:-//Prova//IT", "BEGIN:VEVENT",
        "UID:lunga@prova", "DTSTART;VALUE=DATE:20270105", "SUMMARY:Riga lunga",
        "DESCRIPTION:" + "Molto lunga\\, " * 7000, "END:VEVENT", "END:VCALENDAR"),
}
for folder in ("calendar", "stream", "object"):
    os.makedirs(os.path.join(here, "corpus", folder), exist_ok=True)
    for name, text in CALENDARS.items():
        with open(os.path.join(here, "corpus", folder, name), "w", encoding="utf-8",
                  newline="") as f:
            f.write(text)
