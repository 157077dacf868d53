#!/usr/bin/env python3
"""Writes a catalogue template of the web page's own texts: every element marked data-i18n, whose text is the
message. Usage: extract_html.py PAGE.html OUT.pot"""
import html
import re
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).parent))
from extract_content import Template  # noqa: E402


def main(page, out_path):
    text = Path(page).read_text(encoding="utf-8")
    pot = Template()
    for match in re.finditer(r"<(\w+)[^>]*\bdata-i18n\b[^>]*>(.*?)</\1>", text, re.S):
        inner = re.sub(r"<[^>]*>", "", match.group(2))
        message = html.unescape(" ".join(inner.split()))
        line = text.count("\n", 0, match.start()) + 1
        pot.add(message, "A text of the web page shown around the game (while it loads).", f"{page}:{line}")
    pot.write(out_path)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(*sys.argv[1:])
