#!/usr/bin/env python3
"""Writes the pseudo-language en_XA from the catalogue template: every text accented and a good third longer,
in [brackets], its placeholders ({0}), markup (<link=...>) and line breaks kept. With it the game shows at a
glance a text that was not translated (plain English) or that no longer fits its box.

Usage: pseudo.py TEMPLATE.pot OUT.po"""
import re
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).parent))
from po_reader import read_entries  # noqa: E402

ACCENTS = str.maketrans(  # only letters the game's font has (Latin-1 and Latin Extended-A)
    "acdeghijklnorstuwyzACDEGHIJKLNORSTUWYZ",
    "àçďéğĥîĵķĺñöŕšţûŵýžÀÇĎÉĜĤÎĴĶĹÑÖŔŠŢÛŴÝŽ")
KEEP = re.compile(r"(\{\d+\}|<[^>]*>|\n|%[sd])")
GROWTH = 0.35


def pseudo(text):
    if not text:
        return text
    out = []
    for piece in KEEP.split(text):
        out.append(piece if KEEP.fullmatch(piece) else piece.translate(ACCENTS))
    shown = "".join(out)
    letters = sum(1 for c in text if c.isalpha())
    padding = "~" * max(1, round(letters * GROWTH))
    return f"[{shown} {padding}]" if letters else shown


def po_string(text):
    escaped = text.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n").replace("\t", "\\t")
    return f'"{escaped}"'


def main(template, out_path):
    entries = read_entries(template, ["--no-location"])
    out = ['msgid ""', 'msgstr ""', '"Project-Id-Version: Plumbelle\\n"', '"PO-Revision-Date: 2027-01-01 00:00+0000\\n"',
           '"Last-Translator: scripts/i18n/pseudo.py\\n"', '"Language-Team: none\\n"', '"Language: en_XA\\n"', '"MIME-Version: 1.0\\n"',
           '"Content-Type: text/plain; charset=UTF-8\\n"', '"Content-Transfer-Encoding: 8bit\\n"',
           '"Plural-Forms: nplurals=2; plural=(n != 1);\\n"', ""]
    for entry in entries:
        if "msgctxt" in entry:
            out.append("msgctxt " + po_string(entry["msgctxt"]))
        out.append("msgid " + po_string(entry["msgid"]))
        if "msgid_plural" in entry:
            out.append("msgid_plural " + po_string(entry["msgid_plural"]))
            out.append("msgstr[0] " + po_string(pseudo(entry["msgid"])))
            out.append("msgstr[1] " + po_string(pseudo(entry["msgid_plural"])))
        else:
            out.append("msgstr " + po_string(pseudo(entry["msgid"])))
        out.append("")
    Path(out_path).write_text("\n".join(out), encoding="utf-8")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(*sys.argv[1:])
