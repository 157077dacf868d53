#!/usr/bin/env python3
"""Makes the page's icons from one of the game's item pictures: the picture on a soft rounded plate in the
page's colours at 192 and 512 pixels, and a maskable one (a full-bleed plate, the picture inside the safe
circle) at 512.

Usage: scripts/web/make_icons.py PICTURE.png TARGET_DIR
PICTURE: an 8-bit RGBA PNG (the generator's pictures are). Reads and writes PNG with zlib alone.
"""
import struct
import sys
import zlib

PLATE = (0xFF, 0xF4, 0xE6)    # the page's cream
RIM = (0xE4, 0xD6, 0xF5)      # the loading bar's track


def read_png(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(f"make_icons: {path} is not a PNG")
    pos, idat, width, height = 8, b"", 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour != 6 or interlace:
                sys.exit(f"make_icons: {path} is not 8-bit RGBA without interlacing")
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * 4
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - 4] if i >= 4 else 0
            up = previous[i]
            corner = previous[i - 4] if i >= 4 else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 0xFF
        rows.append(line)
        previous = line
    return width, height, rows


def write_png(path, size, pixels):
    raw = b"".join(b"\x00" + bytes(pixels[y * size * 4:(y + 1) * size * 4]) for y in range(size))
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def sample(picture, x, y):
    """Bilinear sample of the picture at (x, y) in its own pixels, premultiplied."""
    width, height, rows = picture
    x = min(max(x - 0.5, 0), width - 1)
    y = min(max(y - 0.5, 0), height - 1)
    x0, y0 = int(x), int(y)
    x1, y1 = min(x0 + 1, width - 1), min(y0 + 1, height - 1)
    fx, fy = x - x0, y - y0
    out = [0.0] * 4
    for px, py, w in ((x0, y0, (1 - fx) * (1 - fy)), (x1, y0, fx * (1 - fy)), (x0, y1, (1 - fx) * fy), (x1, y1, fx * fy)):
        r, g, b, a = rows[py][px * 4:px * 4 + 4]
        out[0] += w * r * a / 255
        out[1] += w * g * a / 255
        out[2] += w * b * a / 255
        out[3] += w * a
    return out


def icon(picture, size, maskable):
    """The plate (rounded, or full bleed when maskable) with the picture centred on it."""
    pixels = bytearray(size * size * 4)
    radius = 0 if maskable else size * 0.22
    inset = 0 if maskable else size * 0.03
    art = size * (0.62 if maskable else 0.74)  # a maskable icon keeps its picture inside the middle 80 % circle
    offset = (size - art) / 2
    width = picture[0]
    for y in range(size):
        for x in range(size):
            # Coverage of the rounded plate at this pixel (one pixel of soft edge).
            cx, cy = x + 0.5, y + 0.5
            dx = max(inset + radius - cx, 0, cx - (size - inset - radius))
            dy = max(inset + radius - cy, 0, cy - (size - inset - radius))
            if radius:
                distance = (dx * dx + dy * dy) ** 0.5 - radius
            else:
                distance = max(inset - cx, inset - cy, cx - (size - inset), cy - (size - inset))
            plate = min(max(0.5 - distance, 0.0), 1.0)
            rim = min(max(distance + size * 0.018 + 0.5, 0.0), 1.0) if not maskable else 0.0
            colour = [PLATE[i] * (1 - rim) + RIM[i] * rim for i in range(3)]
            r, g, b, a = sample(picture, (cx - offset) * width / art, (cy - offset) * width / art) \
                if offset <= cx < size - offset and offset <= cy < size - offset else (0, 0, 0, 0)
            alpha = a / 255
            out = [r + colour[i] * (1 - alpha) if i == 0 else (g if i == 1 else b) + colour[i] * (1 - alpha)
                   for i in range(3)]
            i = (y * size + x) * 4
            pixels[i:i + 4] = bytes([round(min(255, v * plate)) if plate < 1 else round(min(255, v)) for v in out]
                                    + [round(255 * plate)])
    # Colours are stored straight, not premultiplied.
    for i in range(0, len(pixels), 4):
        a = pixels[i + 3]
        if 0 < a < 255:
            for k in range(3):
                pixels[i + k] = min(255, round(pixels[i + k] * 255 / a))
    return pixels


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    picture = read_png(sys.argv[1])
    target = sys.argv[2]
    for name, size, maskable in (("icon-192.png", 192, False), ("icon-512.png", 512, False),
                                 ("icon-maskable-512.png", 512, True)):
        write_png(f"{target}/{name}", size, icon(picture, size, maskable))


if __name__ == "__main__":
    main()
