#!/usr/bin/env python3
"""Puts the browser build's pictures side by side as they were shipped (8-bit palette PNG at the compact set's
size) and as they are packed now (scripts/web/pack_assets.py: WebP, items at the board's size), each scaled to
the size a 3x phone draws it (the canvas at 2x) and then enlarged twice without smoothing, so a loss
would show. Each picture is labelled with its bytes both ways.

Usage: scripts/web/picture_sheet.py COMPACT_SET_DIR PACKED_DIR PACK_FILE OUT.png
  COMPACT_SET_DIR: the native build's assets-web; PACKED_DIR and PACK_FILE: what pack_assets.py made.
Needs ImageMagick (convert) and pngquant.
"""
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile

# (sprite key, pixels the phone draws it: its longer side)
SAMPLES = [("items/Bakery.3", 90), ("items/Cafe.7", 90), ("items/Fruits.7", 90), ("items/Garden.5", 90),
           ("items/Tool.8", 90), ("icons/gold", 81), ("characters/1.0", 246), ("portraits/2", 88),
           ("backgrounds/bakery", 1688)]
ZOOM = 2
CROP = 180  # a backdrop shows a square of this many drawn pixels from its middle


def magick():
    # ImageMagick proper (a stand-in may come first on PATH).
    for folder in ("/usr/bin", "/bin"):
        if os.path.isfile(os.path.join(folder, "convert")):
            return os.path.join(folder, "convert")
    return shutil.which("convert")


def unpack(pack_file, into):
    with open(pack_file, "rb") as f:
        (length,) = struct.unpack("<I", f.read(4))
        files = json.loads(f.read(length))["files"]
        for entry in files:
            target = os.path.join(into, entry["path"])
            os.makedirs(os.path.dirname(target), exist_ok=True)
            with open(target, "wb") as out:
                out.write(f.read(entry["size"]))


def find(folder, key):
    for ext in (".webp", ".png"):
        if os.path.isfile(os.path.join(folder, key + ext)):
            return os.path.join(folder, key + ext)
    sys.exit(f"picture_sheet: no {key} in {folder}")


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    compact, packed, pack_file, out = sys.argv[1:]
    convert = magick()
    with tempfile.TemporaryDirectory() as work:
        shutil.copytree(packed, os.path.join(work, "now"))
        unpack(pack_file, os.path.join(work, "now"))
        tiles = []
        total = {"before": 0, "now": 0}
        for n, (key, drawn) in enumerate(SAMPLES):
            before = os.path.join(work, f"before-{n}.png")
            subprocess.run(["pngquant", "--force", "--quality=65-95", "--strip", "--output", before,
                            os.path.join(compact, key + ".png")], check=False)
            if not os.path.isfile(before):
                shutil.copy(os.path.join(compact, key + ".png"), before)
            now = find(os.path.join(work, "now"), key)
            row = []
            for label, source in (("before", before), ("now", now)):
                size = os.path.getsize(source)
                total[label] += size
                shown = os.path.join(work, f"{label}-{n}-shown.png")
                crop = ["-gravity", "center", "-crop", f"{CROP}x{CROP}+0+0", "+repage"] if drawn > 400 else []
                kind = "WebP" if source.endswith(".webp") else "PNG"
                subprocess.run([convert, source, "-filter", "Triangle", "-resize", f"{drawn}x{drawn}", *crop,
                                "-background", "#fff4e6", "-flatten", "-filter", "point", "-resize", f"{ZOOM * 100}%",
                                "-gravity", "south", "-splice", "0x34", "-font", "DejaVu-Sans", "-pointsize", "20",
                                "-fill", "#4a3b52", "-annotate", "+0+6",
                                f"{label}: {kind} {size / 1024:.1f} KB", shown], check=True)
                row.append(shown)
            line = os.path.join(work, f"row-{n}.png")
            subprocess.run([convert, "-background", "#fff4e6", "-fill", "#4a3b52", "-font", "DejaVu-Sans-Bold",
                            "-pointsize", "22", f"label:{key}, drawn {drawn} px", "(", *row, "+append", ")",
                            "-gravity", "center", "-append", "-bordercolor", "#fff4e6", "-border", "12", line],
                           check=True)
            tiles.append(line)
        title = (f"Pictures as the phone draws them, x{ZOOM}: before {total['before'] / 1024:.0f} KB, "
                 f"now {total['now'] / 1024:.0f} KB for these")
        # Two columns of rows.
        half = (len(tiles) + 1) // 2
        columns = []
        for c, part in enumerate((tiles[:half], tiles[half:])):
            column = os.path.join(work, f"column-{c}.png")
            subprocess.run([convert, "-background", "#fff4e6", *part, "-gravity", "center", "-append", column],
                           check=True)
            columns.append(column)
        subprocess.run([convert, "-background", "#fff4e6", "-fill", "#6b3e8e", "-font", "DejaVu-Sans-Bold",
                        "-pointsize", "26", f"label:{title}", "(", *columns, "-gravity", "north", "+append", ")",
                        "-gravity", "center", "-append", "-bordercolor", "#fff4e6", "-border", "16", out], check=True)
    print(out)


if __name__ == "__main__":
    main()
