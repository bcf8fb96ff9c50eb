#!/usr/bin/env python3
"""Writes the comparison table: a comma-separated file of ten columns, the same bytes on every run.

    bench/makedata.py OUT.csv [--rows N]

Only random.Random.random() draws the values: it gives the same sequence for a seed on every
Python 3 version.
"""

import argparse
import datetime
import random
import sys

HEADER = ["id", "first_name", "last_name", "city", "amount", "date", "quantity", "flag", "code", "note"]

FIRST_NAMES = [
    "Anna", "Bernt", "Carla", "Dmitri", "Elena", "Farid", "Greta", "Hugo", "Ines", "Jonas",
    "Kaia", "Lars", "Maja", "Nils", "Olga", "Pavel", "Quinn", "Rosa", "Sven", "Tove",
    "Ulla", "Viktor", "Wanda", "Xavier", "Yara", "Zofia", "Aksel", "Birte", "Colm", "Dagny",
    "Emil", "Frida", "Gustav", "Hedda", "Ivar", "Janne", "Kristin", "Leif", "Mona", "Oskar",
]
LAST_NAMES = [
    "Andersen", "Berg", "Christensen", "Dahl", "Eriksen", "Fjeld", "Gran", "Haugen", "Iversen",
    "Johansen", "Karlsen", "Lund", "Moen", "Nilsen", "Olsen", "Pedersen", "Quist", "Rasmussen",
    "Solberg", "Thorsen", "Ulriksen", "Vik", "Wold", "Aasen", "Bakke", "Hansen", "Jensen",
    "Kristiansen", "Larsen", "Lie", "Strand", "Sandvik", "Holm", "Nygaard", "Ruud", "Ellingsen",
    "Brekke", "Halvorsen", "Jacobsen", "Knutsen", "Martinsen", "Myhre", "Nguyen", "Ali",
    "Kowalski", "Novak", "Schmidt", "Garcia", "Rossi", "Dubois", "Smith", "Jones", "Brown",
    "Taylor", "Wilson", "Evans", "Walker", "Wright", "Green", "Hall",
]
CITIES = ["Oslo", "Bergen", "Trondheim", "Stavanger", "Tromsø", "Drammen", "Kristiansand",
          "Fredrikstad", "Bodø", "Ålesund"]
NOTES = [
    "call back", "paid in full", "gift wrap", "leave at door", "second order this month",
    "delivered late, customer informed", "address changed, see file",
    'asked for "express" shipping', "fragile", "invoice by post", "repeat customer",
    "discount applied", "partial delivery, rest next week", "no receipt", "VIP",
]
CODE_LETTERS = "ABCDEFGHJKLMNPRSTUVWXYZ"
FIRST_DATE = datetime.date(2015, 1, 1)
DAYS = 3653


def quoted(text):
    if any(c in text for c in ',"\r\n'):
        return '"' + text.replace('"', '""') + '"'
    return text


def rows(count, seed=20261214):
    draw = random.Random(seed).random
    dates = [(FIRST_DATE + datetime.timedelta(days=d)).isoformat() for d in range(DAYS)]
    notes = [quoted(n) for n in NOTES]
    for i in range(1, count + 1):
        r = draw()
        note = "" if r < 0.25 else notes[int(draw() * len(notes))]
        yield ",".join((
            str(i),
            FIRST_NAMES[int(draw() * len(FIRST_NAMES))],
            LAST_NAMES[int(draw() * len(LAST_NAMES))],
            CITIES[int(draw() * len(CITIES))],
            "%d.%02d" % (int(draw() * 10000), int(draw() * 100)),
            dates[int(draw() * DAYS)],
            str(1 + int(draw() * 20)),
            "Y" if draw() < 0.4 else "N",
            "%s%d-%04d" % (CODE_LETTERS[int(draw() * len(CODE_LETTERS))], int(draw() * 10),
                           int(draw() * 10000)),
            note,
        ))


def main():
    parser = argparse.ArgumentParser(description="Write the comparison table.")
    parser.add_argument("path")
    parser.add_argument("--rows", type=int, default=1000000)
    args = parser.parse_args()
    written = 0
    with open(args.path, "w", encoding="utf-8", newline="") as out:
        out.write(",".join(HEADER) + "\n")
        batch = []
        for line in rows(args.rows):
            batch.append(line)
            if len(batch) == 10000:
                out.write("\n".join(batch) + "\n")
                written += len(batch)
                batch = []
        if batch:
            out.write("\n".join(batch) + "\n")
            written += len(batch)
    print("%s: %d rows" % (args.path, written), file=sys.stderr)


if __name__ == "__main__":
    main()
