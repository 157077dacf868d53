#!/usr/bin/env python3
"""Packs the native build's compact asset set for the page. Every picture becomes WebP (cwebp) or an 8-bit
palette PNG (pngquant), whichever is smaller; item pictures are stored at the size the board draws them.
The pictures the first screens show (FIRST_LIST, one sprite key a line) stay in TARGET_DIR with everything
else, which the page preloads; all other pictures go, most needed first, into STREAM_FILE, which the page
streams in after the game started. The manifest lists every picture under its new name.

Usage: scripts/web/pack_assets.py SOURCE_DIR TARGET_DIR STREAM_FILE FIRST_LIST
Runs again only when the source manifest, the first list or this script changed; the target is rebuilt then.

STREAM_FILE: a 4-byte little-endian length, that many bytes of JSON ({"files": [{"path", "size"}, ...]},
paths below the asset folder), then the files' bytes one after the other in that order.
"""
import concurrent.futures
import hashlib
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile

# The board draws an item 90 pixels wide on a phone (the canvas at twice the page's pixels); its halved
# copies serve the smaller places.
ITEM_SIZE = 96
# Lossy WebP at this quality shows no difference beside the PNGs at the drawn size (the packed sheet
# scripts/web/picture_sheet.py makes puts them side by side); the alpha channel stays lossless.
WEBP_QUALITY = "85"
# Streamed in this order: what a returning player's board shows first, story pictures last.
STREAM_ORDER = ["items", "ui", "icons", "portraits", "characters", "backgrounds", "full"]


def encode(path):
    """Replaces the PNG at `path` by the smaller of a WebP and a palette PNG; returns the new path."""
    folder = os.path.basename(os.path.dirname(path))
    resize = ["-resize", str(ITEM_SIZE), str(ITEM_SIZE)] if folder == "items" else []
    webp = path[:-4] + ".webp"
    subprocess.run(["cwebp", "-quiet", "-q", WEBP_QUALITY, "-m", "6", "-sharp_yuv", *resize, path,
                    "-o", webp], check=True)
    source = path
    if resize:
        # The palette PNG at the same size: the WebP decoded losslessly, then quantised.
        source = path[:-4] + ".sized.png"
        lossless = path[:-4] + ".sized.webp"
        subprocess.run(["cwebp", "-quiet", "-lossless", *resize, path, "-o", lossless], check=True)
        subprocess.run(["dwebp", "-quiet", lossless, "-o", source], check=True)
        os.remove(lossless)
    # Exit code 98/99: the result would be larger or too poor; then only the WebP is kept.
    quantised = path[:-4] + ".quantised.png"
    speed = "4" if os.path.getsize(source) > 100_000 else "8"
    subprocess.run(["pngquant", "--force", "--skip-if-larger", "--quality=65-95", "--speed=" + speed, "--strip",
                    "--output", quantised, source], check=False, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    if source != path:
        os.remove(source)
    os.remove(path)
    if os.path.isfile(quantised) and os.path.getsize(quantised) < os.path.getsize(webp):
        os.remove(webp)
        os.rename(quantised, path)
        return path
    if os.path.isfile(quantised):
        os.remove(quantised)
    return webp


def key_of(file):
    return os.path.splitext(file)[0]


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    source, target, stream_file, first_list = sys.argv[1:]
    source_manifest = os.path.join(source, "manifest.json")
    if not os.path.isfile(source_manifest):
        sys.exit(f"pack_assets: no manifest.json in {source}")
    for tool in ("cwebp", "dwebp", "pngquant"):
        if not shutil.which(tool):
            sys.exit(f"pack_assets: {tool} is missing (scripts/setup installs it)")
    fingerprint = hashlib.sha256()
    for name in (source_manifest, first_list, os.path.abspath(__file__)):
        with open(name, "rb") as f:
            fingerprint.update(hashlib.sha256(f.read()).digest())
    stamp = os.path.join(target, ".packed-from")
    if (os.path.isfile(stamp) and os.path.isfile(stream_file)
            and open(stamp).read() == fingerprint.hexdigest()):
        return
    with open(first_list, encoding="utf-8") as f:
        first = {line.strip() for line in f if line.strip() and not line.startswith("#")}

    shutil.rmtree(target, ignore_errors=True)
    shutil.copytree(source, target)
    with open(source_manifest, encoding="utf-8") as f:
        manifest = json.load(f)
    pictures = sorted({file for group in manifest.values() if isinstance(group, dict)
                       for file in group.values() if isinstance(file, str) and file.endswith(".png")})
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        packed = dict(zip(pictures, pool.map(lambda file: os.path.relpath(encode(os.path.join(target, file)), target),
                                             pictures)))
    for group in manifest.values():
        if isinstance(group, dict):
            for key, file in group.items():
                if file in packed:
                    group[key] = packed[file]
    with open(os.path.join(target, "manifest.json"), "w", encoding="utf-8") as f:
        json.dump(manifest, f, indent=2, ensure_ascii=False)
        f.write("\n")

    unknown = first - {key_of(file) for file in pictures}
    if unknown:
        sys.exit(f"pack_assets: {first_list} names pictures the asset set does not have: {sorted(unknown)}")
    rank = lambda file: (STREAM_ORDER.index(file.split("/")[0]) if file.split("/")[0] in STREAM_ORDER
                         else len(STREAM_ORDER), file)
    streamed = sorted((file for file in packed.values() if key_of(file) not in first), key=rank)
    entries = [{"path": file, "size": os.path.getsize(os.path.join(target, file))} for file in streamed]
    header = json.dumps({"files": entries}, separators=(",", ":")).encode()
    os.makedirs(os.path.dirname(os.path.abspath(stream_file)), exist_ok=True)
    with tempfile.NamedTemporaryFile(dir=os.path.dirname(os.path.abspath(stream_file)), delete=False) as out:
        out.write(struct.pack("<I", len(header)) + header)
        for file in streamed:
            with open(os.path.join(target, file), "rb") as f:
                out.write(f.read())
            os.remove(os.path.join(target, file))
    os.replace(out.name, stream_file)
    os.chmod(stream_file, 0o644)
    with open(stamp, "w") as f:
        f.write(fingerprint.hexdigest())


if __name__ == "__main__":
    main()
