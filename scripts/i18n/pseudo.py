#!/usr/bin/env python3
"""Writes the pseudo-language en_XA from the catalogue template: every text accented and a good third longer,
in [brackets], its placeholders ({0}), markup (<link=...>) and line breaks kept. With it the game shows at a
glance a text that was not translated (plain English) or that no longer fits its box.

Usage: pseudo.py TEMPLATE.pot OUT.po"""
import re
import subprocess
import sys
from pathlib import Path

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
    # msgcat with no wrapping gives one line per string: easy to read back.
    flat = subprocess.run(["msgcat", "--no-wrap", "--no-location", template], check=True, capture_output=True,
                          text=True).stdout
    def unquote(s):
        s = s.strip()[1:-1]
        return re.sub(r'\\(.)', lambda m: {"n": "\n", "t": "\t"}.get(m.group(1), m.group(1)), s)

    out = ['msgid ""', 'msgstr ""', '"Project-Id-Version: Plumbelle\\n"', '"PO-Revision-Date: 2027-01-01 00:00+0000\\n"',
           '"Last-Translator: scripts/i18n/pseudo.py\\n"', '"Language-Team: none\\n"', '"Language: en_XA\\n"', '"MIME-Version: 1.0\\n"',
           '"Content-Type: text/plain; charset=UTF-8\\n"', '"Content-Transfer-Encoding: 8bit\\n"',
           '"Plural-Forms: nplurals=2; plural=(n != 1);\\n"', ""]
    entry = {}
    def flush():
        if entry.get("msgid"):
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
        entry.clear()

    for line in flat.splitlines():
        if not line.strip():
            flush()
            continue
        for key in ("msgctxt", "msgid_plural", "msgid"):
            if line.startswith(key + " "):
                entry[key] = unquote(line[len(key) + 1:])
                break
    flush()
    Path(out_path).write_text("\n".join(out), encoding="utf-8")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(*sys.argv[1:])
