"""Reads the messages of a PO or POT file through msgcat (one line per string, no wrapping): a list of dicts
with msgctxt / msgid / msgid_plural / msgstr / msgstr[N] and the source references ("#:")."""
import re
import subprocess


def _unquote(s):
    s = s.strip()[1:-1]
    return re.sub(r'\\(.)', lambda m: {"n": "\n", "t": "\t"}.get(m.group(1), m.group(1)), s)


def read_entries(path, extra_args=()):
    flat = subprocess.run(["msgcat", "--no-wrap", *extra_args, path], check=True, capture_output=True,
                          text=True).stdout
    entries, entry = [], {}
    for line in flat.splitlines() + [""]:
        if not line.strip():
            if entry.get("msgid"):
                entries.append(entry)
            entry = {}
            continue
        if line.startswith("#:"):
            entry.setdefault("references", []).extend(line[2:].split())
            continue
        if line.startswith("#"):
            continue
        match = re.match(r"(msgctxt|msgid_plural|msgid|msgstr(?:\[\d+\])?) (\".*\")$", line)
        if match:
            entry[match.group(1)] = _unquote(match.group(2))
    return entries
