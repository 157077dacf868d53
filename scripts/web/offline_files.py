#!/usr/bin/env python3
"""Writes the build's service worker (sw.js) from web/service_worker.js: the list of the files a player keeps
for offline play and a version made from their contents, so any change of any file is a new version.

Usage: scripts/web/offline_files.py TEMPLATE GAME_DIR FILE...   (FILE: paths below GAME_DIR)
"""
import hashlib
import json
import os
import sys


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    template, game, files = sys.argv[1], sys.argv[2], sys.argv[3:]
    digest = hashlib.sha256()
    for name in files:
        digest.update(name.encode() + b"\0")
        with open(os.path.join(game, name), "rb") as f:
            digest.update(hashlib.sha256(f.read()).digest())
    version = digest.hexdigest()[:16]
    with open(template, encoding="utf-8") as f:
        text = f.read()
    text = text.replace("@PLUMBELLE_BUILD_VERSION@", version)
    text = text.replace("/* @PLUMBELLE_BUILD_FILES@ */", ", ".join(json.dumps(name) for name in files))
    target = os.path.join(game, "sw.js")
    old = open(target, encoding="utf-8").read() if os.path.exists(target) else None
    if old != text:  # an unchanged build keeps its file as it was: the browser sees no update
        with open(target, "w", encoding="utf-8") as f:
            f.write(text)
    print(version)


if __name__ == "__main__":
    main()
