#!/usr/bin/env python3
"""Writes the seed corpus: records as the card editor saves them, and small archives."""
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
