#!/usr/bin/env python3
"""Packs the native build's compact asset set for the page: pictures quantised to 8-bit palettes with pngquant
(when that makes them smaller); names and everything else stay as they are.

Usage: scripts/web/pack_assets.py SOURCE_DIR TARGET_DIR
Runs again only when the source manifest changed; the target is rebuilt from scratch then.
"""
import concurrent.futures
import hashlib
import os
import shutil
import subprocess
import sys


def quantise(path):
    # Exit code 98/99: the result would be larger or too poor; the original stays, which is fine. Big pictures
    # (backdrops with soft gradients) get the slower, finer search; the many small ones the quick one.
    speed = "4" if os.path.getsize(path) > 100_000 else "8"
    subprocess.run(["pngquant", "--force", "--skip-if-larger", "--quality=65-95", "--speed=" + speed, "--strip",
                    "--ext", ".png", path], check=False, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    source, target = sys.argv[1], sys.argv[2]
    source_manifest = os.path.join(source, "manifest.json")
    if not os.path.isfile(source_manifest):
        sys.exit(f"pack_assets: no manifest.json in {source}")
    stamp = os.path.join(target, ".packed-from")
    with open(source_manifest, "rb") as f:
        fingerprint = hashlib.sha256(f.read()).hexdigest()
    if os.path.isfile(stamp) and open(stamp).read() == fingerprint:
        return
    if not shutil.which("pngquant"):
        sys.exit("pack_assets: pngquant is missing (scripts/web/toolchain installs it)")

    shutil.rmtree(target, ignore_errors=True)
    shutil.copytree(source, target)
    pictures = [os.path.join(folder, name) for folder, _, files in os.walk(target) for name in files
                if name.endswith(".png")]
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        list(pool.map(quantise, pictures))
    with open(stamp, "w") as f:
        f.write(fingerprint)


if __name__ == "__main__":
    main()
