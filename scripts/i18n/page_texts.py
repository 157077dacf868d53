#!/usr/bin/env python3
"""Writes page_texts.js: the web page's own texts (those of web/index.html and web/plumbelle_page.js) in every
translated language, and the pick of the language the browser prefers (navigator.languages), as
window.plumbellePageTexts (English text -> shown text). The page shows English where a language lacks a text.

Usage: page_texts.py PO_DIR OUT.js"""
import json
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).parent))
from po_reader import read_entries  # noqa: E402

PAGE_FILES = ("web/index.html", "web/plumbelle_page.js")


def page_texts(po):
    texts = {}
    for entry in read_entries(str(po)):
        on_page = any(ref.split(":")[0] in PAGE_FILES for ref in entry.get("references", []))
        shown = entry.get("msgstr", "")
        if on_page and shown and "msgctxt" not in entry:
            texts[entry["msgid"]] = shown
    return texts


def main(po_dir, out_path):
    languages = {}
    for po in sorted(Path(po_dir).glob("*.po")):
        texts = page_texts(po)
        if texts:
            languages[po.stem] = texts
    script = f"""// Made by scripts/i18n/page_texts.py from po/*.po: the page's own texts in the browser's language.
window.plumbellePageTexts = (function () {{
  var languages = {json.dumps(languages, ensure_ascii=False, sort_keys=True, indent=1)};
  var asked = navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language || ''];
  for (var i = 0; i < asked.length; i++) {{
    var code = String(asked[i]).replace('-', '_');
    var language = code.split('_')[0];
    if (languages[code]) return languages[code];
    for (var known in languages) if (known.split('_')[0] === language) return languages[known];
  }}
  return {{}};
}})();
"""
    Path(out_path).write_text(script, encoding="utf-8")


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(*sys.argv[1:])
