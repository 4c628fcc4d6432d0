#!/usr/bin/env python3
"""Writes the seed corpus: records as the card editor saves them, small archives, calendar
servers' listings and publishing state files."""
import os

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
