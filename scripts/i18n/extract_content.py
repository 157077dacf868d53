#!/usr/bin/env python3
"""Writes a catalogue template (POT) of every player-visible text in the game's content: the story's dialog
lines, item names and descriptions, shop product names and the item families' names.

Usage: extract_content.py CONTENT_DIR ELEMENT_KEY_HEADER OUT.pot

Contexts the game looks these up with (keep them in step with the code):
  "item name"     an item's name          "shop product"  a shop product's name
  "item family"   a family's name, spelt from its key ("ShoppingBag" -> "Shopping Bag")
Dialog lines and descriptions carry no context: each is a whole sentence of its own."""
import json
import re
import sys
from pathlib import Path

CHARACTERS = {1: "Valery", 2: "Jessica", 3: "Marcus", 4: "Grandma Margie", 5: "Dave", 6: "Emily"}


def po_string(text):
    escaped = text.replace("\\", "\\\\").replace('"', '\\"').replace("\t", "\\t")
    lines = escaped.split("\n")
    if len(lines) == 1:
        return f'"{escaped}"'
    parts = [line + "\\n" for line in lines[:-1]] + ([lines[-1]] if lines[-1] else [])
    return '""\n' + "\n".join(f'"{p}"' for p in parts)


class Template:
    def __init__(self):
        self.entries = {}  # (context, msgid) -> {"comments": [...], "refs": [...]}

    def add(self, msgid, comment, ref, context=None):
        if not msgid or not msgid.strip():
            return
        entry = self.entries.setdefault((context, msgid), {"comments": [], "refs": []})
        if comment not in entry["comments"]:
            entry["comments"].append(comment)
        entry["refs"].append(ref)

    def write(self, path):
        out = [
            "# Texts of the game's content (story, items, shop).",
            'msgid ""',
            'msgstr ""',
            '"Content-Type: text/plain; charset=UTF-8\\n"',
            '"Content-Transfer-Encoding: 8bit\\n"',
            "",
        ]
        for (context, msgid), entry in self.entries.items():
            out += [f"#. {c}" for c in entry["comments"]]
            out.append("#: " + " ".join(entry["refs"]))
            if "{" in msgid:
                out.append("#, no-c-format")
            if context is not None:
                out.append(f"msgctxt {po_string(context)}")
            out.append(f"msgid {po_string(msgid)}")
            out.append('msgstr ""')
            out.append("")
        Path(path).write_text("\n".join(out), encoding="utf-8")


def display_name(key):
    # "ShoppingBag" -> "Shopping Bag", as the game spells a family's name.
    return re.sub(r"(?<!^)_?([A-Z])", r" \1", key)


def main(content_dir, element_key_header, out_path):
    content = Path(content_dir)
    pot = Template()

    story = json.loads((content / "catalog" / "1_tasks.json").read_text(encoding="utf-8"))
    for item in story["items"]:
        if item["class"] != "Dialog":
            continue
        data = item["custom_data"]
        who = CHARACTERS.get(data.get("character"), "the narrator")
        how = "Thought of" if data.get("isThought") else "Said by"
        pot.add(data.get("text", ""), f"Story line {data['id']}. {how} {who}.", f"catalog/1_tasks.json:{data['id']}")

    catalog = json.loads((content / "catalog" / "1.json").read_text(encoding="utf-8"))
    for item in catalog["items"]:
        tier = item.get("custom_data", {}).get("tier", "")
        where = f"catalog/1.json:{item['id']}"
        family = display_name(item["class"])
        pot.add(item.get("name", ""), f"Item name: family {family}, level {tier}. {item.get('description', '')}",
                where, context="item name")
        pot.add(item.get("description", ""), f"Description of the item \u201c{item.get('name', '')}\u201d ({family}, level {tier}).",
                where)

    shop = json.loads((content / "title_data" / "shop_items.json").read_text(encoding="utf-8"))
    for product in shop["shop_items"]:
        gems, energy = product.get("gem_income", 0), product.get("energy_income", 0)
        gives = f"{gems} gems" if gems else (f"{energy} energy" if energy else "an item")
        pot.add(product.get("name", ""), f"Shop product: gives {gives}.", f"title_data/shop_items.json:{product['element_id']}",
                context="shop product")

    header = Path(element_key_header).read_text(encoding="utf-8")
    names = re.search(r"kElementKeyNames = \{([^}]*)\}", header)
    for key in re.findall(r'"([A-Za-z_]+)"', names.group(1)):
        pot.add(display_name(key), "The name of a family of items (shown over an order's wanted items).",
                f"src/core/element_key.h:{key}", context="item family")

    pot.write(out_path)


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    main(*sys.argv[1:])
