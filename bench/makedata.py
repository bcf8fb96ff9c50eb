#!/usr/bin/env python3
"""Writes the comparison table: a comma-separated file of ten columns, the same bytes on every run.

    bench/makedata.py OUT.csv [--rows N] [--codes K]
    bench/makedata.py OUT.json --json [--rows N]
    bench/makedata.py OUT.xml --xml [--rows N]
    bench/makedata.py OUT.csv --code-table [--codes K]
    bench/makedata.py OUT.csv --costs [--rows N] [--every K]
    bench/makedata.py OUT.txt --costs --fixed [--rows N]

--codes K draws the code column from K codes (the rows' other columns stay as they are);
--code-table writes those K codes once each, with a region and a discount, for Join and Lookup;
--json writes the table's rows as an array of JSON records, one a line, every value a text;
--xml writes them as the same records in XML, a <row> element a line with an element a value.
--costs writes the cost table of bench/costs instead (ten columns of other kinds, see COST_HEADER);
--every K keeps every K-th of its rows, the same rows each time, for the jobs of two tables;
--fixed writes the cost table as fixed-width text, each column padded to COST_WIDTHS characters.
Only random.Random.random() draws the values: it gives the same sequence for a seed on every
Python 3 version.
"""

import argparse
import datetime
import json
import random
import sys
from xml.sax.saxutils import escape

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


REGIONS = ["North", "South", "East", "West", "Central", "Coast", "Inland", "Islands"]
CODE_TABLE_HEADER = ["code", "region", "discount"]


def table_codes(count):
    """count distinct codes shaped like the table's, in a fixed order."""
    # 37 is prime to 10000, so the numbers differ for up to 10,000 codes.
    return ["%s%d-%04d" % (CODE_LETTERS[i % len(CODE_LETTERS)], (i * 7) % 10, (i * 37) % 10000)
            for i in range(count)]


def quoted(text):
    if any(c in text for c in ',"\r\n'):
        return '"' + text.replace('"', '""') + '"'
    return text


def fields(count, codes=None, seed=20261214):
    """Each row's values as texts, unquoted."""
    draw = random.Random(seed).random
    dates = [(FIRST_DATE + datetime.timedelta(days=d)).isoformat() for d in range(DAYS)]
    for i in range(1, count + 1):
        r = draw()
        note = "" if r < 0.25 else NOTES[int(draw() * len(NOTES))]
        values = [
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
        ]
        if codes:
            # Picked by the code's last draw, so the draws and the other columns stay the same.
            values[8] = codes[int(int(values[8][-4:]) * len(codes) / 10000)]
        yield values


COST_HEADER = ["id", "amount", "date", "city", "flag", "words", "email", "code", "quantity", "name"]
COST_CITIES = [
    "Oslo", "Bergen", "Trondheim", "Stavanger", "Tromsø", "Drammen", "Kristiansand", "Fredrikstad",
    "Bodø", "Ålesund", "Stockholm", "Göteborg", "Malmö", "Uppsala", "Västerås", "Örebro", "Linköping",
    "Helsingborg", "København", "Aarhus", "Odense", "Aalborg", "Esbjerg", "Helsinki", "Espoo", "Tampere",
    "Vantaa", "Turku", "Oulu", "Reykjavík", "Hamburg", "Berlin", "München", "Köln", "Frankfurt",
    "Amsterdam", "Rotterdam", "Utrecht", "Antwerpen", "Bruxelles", "Lille", "Paris", "Lyon",
    "Zürich", "Genève", "Wien", "Kraków", "Gdańsk", "Tallinn", "Rīga",
]
COST_WORDS = [
    "red", "green", "blue", "small", "large", "fast", "slow", "north", "south", "river", "stone",
    "paper", "glass", "metal", "wood", "light", "dark", "early", "late", "open", "closed", "new",
    "old", "warm", "cold", "soft", "hard", "round", "square", "quiet",
]
# Wider than any value and name of the column, so that a blank column of characters parts every two.
COST_WIDTHS = [8, 8, 11, 13, 5, 36, 46, 8, 9, 22]
COST_DOMAINS = ["example.com", "mail.example.org", "post.example.net", "example.no", "example.se"]


def cost_fields(count, seed=20261217):
    """The cost table's rows as texts, unquoted: a twentieth of the amounts empty."""
    draw = random.Random(seed).random
    dates = [(FIRST_DATE + datetime.timedelta(days=d)).isoformat() for d in range(DAYS)]
    codes = table_codes(900)
    for i in range(1, count + 1):
        amount = "" if draw() < 0.05 else "%d.%02d" % (int(draw() * 10000), int(draw() * 100))
        first = FIRST_NAMES[int(draw() * len(FIRST_NAMES))]
        last = LAST_NAMES[int(draw() * len(LAST_NAMES))]
        words = " ".join(COST_WORDS[int(draw() * len(COST_WORDS))] for _ in range(1 + int(draw() * 5)))
        yield [
            str(i),
            amount,
            dates[int(draw() * DAYS)],
            COST_CITIES[int(draw() * len(COST_CITIES))],
            "Y" if draw() < 0.4 else "N",
            words,
            "%s.%s%d@%s" % (first.lower(), last.lower(), int(draw() * 100000),
                            COST_DOMAINS[int(draw() * len(COST_DOMAINS))]),
            codes[int(draw() * len(codes))],
            str(1 + int(draw() * 20)),
            first + " " + last,
        ]


def code_table_rows(count, seed=900):
    draw = random.Random(seed).random
    for code in table_codes(count):
        yield [code, REGIONS[int(draw() * len(REGIONS))], "%d.%02d" % (int(draw() * 30), int(draw() * 100))]


def write_lines(path, header, lines):
    written = 0
    with open(path, "w", encoding="utf-8", newline="") as out:
        out.write(header + "\n")
        batch = []
        for line in lines:
            batch.append(line)
            if len(batch) == 10000:
                out.write("\n".join(batch) + "\n")
                written += len(batch)
                batch = []
        if batch:
            out.write("\n".join(batch) + "\n")
            written += len(batch)
    return written


def main():
    parser = argparse.ArgumentParser(description="Write the comparison table.")
    parser.add_argument("path")
    parser.add_argument("--rows", type=int, default=1000000)
    parser.add_argument("--codes", type=int, help="draw the code column from this many codes")
    shape = parser.add_mutually_exclusive_group()
    shape.add_argument("--json", action="store_true", help="write the rows as JSON records")
    shape.add_argument("--xml", action="store_true", help="write the rows as XML records")
    shape.add_argument("--code-table", action="store_true", help="write the table of the codes")
    shape.add_argument("--costs", action="store_true", help="write the cost table of bench/costs")
    parser.add_argument("--every", type=int, default=1, help="with --costs, keep every K-th row")
    parser.add_argument("--fixed", action="store_true", help="with --costs, write fixed-width text")
    args = parser.parse_args()
    if args.code_table:
        written = write_lines(args.path, ",".join(CODE_TABLE_HEADER),
                              (",".join(row) for row in code_table_rows(args.codes or 900)))
    elif args.costs:
        rows = (row for i, row in enumerate(cost_fields(args.rows)) if (i + 1) % args.every == 0)
        if args.fixed:
            def line(values):
                return "".join(v.ljust(w) for v, w in zip(values, COST_WIDTHS)).rstrip()
            written = write_lines(args.path, line(COST_HEADER), (line(row) for row in rows))
        else:
            written = write_lines(args.path, ",".join(COST_HEADER),
                                  (",".join(quoted(v) for v in row) for row in rows))
    elif args.json:
        lines = (json.dumps(dict(zip(HEADER, row)), ensure_ascii=False, separators=(",", ":"))
                 for row in fields(args.rows))
        # One record a line, each after the first led by its comma.
        written = write_lines(args.path, "[", (("," if i else "") + line for i, line in enumerate(lines)))
        with open(args.path, "a", encoding="utf-8", newline="") as out:
            out.write("]\n")
    elif args.xml:
        lines = ("<row>" + "".join("<%s>%s</%s>" % (name, escape(value), name) for name, value in zip(HEADER, row))
                 + "</row>" for row in fields(args.rows))
        written = write_lines(args.path, '<?xml version="1.0" encoding="UTF-8"?>\n<table>', lines)
        with open(args.path, "a", encoding="utf-8", newline="") as out:
            out.write("</table>\n")
    else:
        codes = table_codes(args.codes) if args.codes else None
        written = write_lines(args.path, ",".join(HEADER),
                              (",".join(quoted(v) for v in row) for row in fields(args.rows, codes)))
    print("%s: %d rows" % (args.path, written), file=sys.stderr)


if __name__ == "__main__":
    main()
