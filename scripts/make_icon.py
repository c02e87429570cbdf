#!/usr/bin/env python3
"""Draws the program icon: one 96 x 96 image, 8 bits per pixel, written as an .ico file, and
the same drawing as PNG files in the sizes of a Linux icon theme.

    make_icon.py [ICO [PNG_FOLDER]]   (default resources/pallimor.ico resources/icons)
"""
import math
import os
import struct
import sys
import zlib

SIZE = 96
# Palette index -> (r, g, b); index 0 is the transparent background.
PALETTE = [(0, 0, 0), (255, 255, 255), (30, 60, 140), (170, 180, 200), (220, 90, 30), (60, 60, 60)]
TRANSPARENT, WHITE, BLUE, GREY, ORANGE, DARK = range(6)


def draw():
    px = [[TRANSPARENT] * SIZE for _ in range(SIZE)]

    def rect(x0, y0, x1, y1, c):
        for y in range(max(0, y0), min(SIZE, y1)):
            for x in range(max(0, x0), min(SIZE, x1)):
                px[y][x] = c

    # The form sheet with an outline, a title bar and field lines.
    rect(14, 10, 72, 90, DARK)
    rect(16, 12, 70, 88, WHITE)
    rect(16, 12, 70, 24, BLUE)
    for y in (34, 44, 54, 64, 74):
        rect(22, y, 64, y + 3, GREY)
    # Radio waves leaving the top right corner of the sheet.
    cx, cy = 70, 30
    for radius in (10, 18, 26):
        for a in range(-70, 20):
            t = math.radians(a)
            for w in (0, 0.7, 1.4, 2.1):
                x = int(round(cx + (radius + w) * math.cos(t)))
                y = int(round(cy + (radius + w) * math.sin(t)))
                if 0 <= x < SIZE and 0 <= y < SIZE and x > 72:
                    px[y][x] = ORANGE
    rect(72, 27, 78, 33, ORANGE)
    return px


def write_ico(path, px):
    row_xor = SIZE  # 96 bytes per row, already a multiple of 4
    row_and = ((SIZE + 31) // 32) * 4
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE * 2, 1, 8, 0,
                         row_xor * SIZE + row_and * SIZE, 0, 0, 256, 0)
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in PALETTE)
    palette += b"\0\0\0\0" * (256 - len(PALETTE))
    xor = b"".join(bytes(px[y]) for y in reversed(range(SIZE)))
    mask = bytearray()
    for y in reversed(range(SIZE)):
        bits = bytearray(row_and)
        for x in range(SIZE):
            if px[y][x] == TRANSPARENT:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    image = header + palette + xor + bytes(mask)
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", SIZE, SIZE, 0, 0, 1, 8, len(image), 6 + 16)
    with open(path, "wb") as f:
        f.write(directory + entry + image)


# The sizes the Debian package installs under /usr/share/icons/hicolor (cmake/PackagingDeb.cmake).
PNG_SIZES = (16, 22, 24, 32, 48, 64, 96, 128, 256)
SUBSAMPLES = 4  # per pixel and direction: smooth edges at sizes that are not 96


def colour_at(x, y):
    """The drawing of draw() as shapes: palette index at a point in 96 x 96 units."""
    def inside(x0, y0, x1, y1):
        return x0 <= x < x1 and y0 <= y < y1

    if x > 72.5:
        # The rings, as wide as draw() sets them (radius .. radius + 2.1, rounded).
        d = math.hypot(x - 70.5, y - 30.5)
        a = math.degrees(math.atan2(y - 30.5, x - 70.5))
        if -70.5 <= a < 19.5 and any(r - 0.5 <= d < r + 2.6 for r in (10, 18, 26)):
            return ORANGE
    if inside(72, 27, 78, 33):
        return ORANGE
    if inside(16, 12, 70, 24):
        return BLUE
    if any(inside(22, ly, 64, ly + 3) for ly in (34, 44, 54, 64, 74)):
        return GREY
    if inside(16, 12, 70, 88):
        return WHITE
    if inside(14, 10, 72, 90):
        return DARK
    return TRANSPARENT


def draw_rgba(size):
    """Rows of (r, g, b, a) at size x size, each pixel the mean of its subsamples."""
    rows = []
    n = SUBSAMPLES
    for py in range(size):
        row = []
        for px in range(size):
            r = g = b = a = 0
            for sy in range(n):
                for sx in range(n):
                    c = colour_at((px + (sx + 0.5) / n) * SIZE / size,
                                  (py + (sy + 0.5) / n) * SIZE / size)
                    if c != TRANSPARENT:
                        cr, cg, cb = PALETTE[c]
                        r, g, b, a = r + cr, g + cg, b + cb, a + 1
            # Colour averaged over the covered part only, so edges do not darken.
            row.append((r // a, g // a, b // a, 255 * a // (n * n)) if a else (0, 0, 0, 0))
        rows.append(row)
    return rows


def write_png(path, rows):
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    height, width = len(rows), len(rows[0])
    raw = b"".join(b"\0" + bytes(v for p in row for v in p) for row in rows)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n"
                + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


if __name__ == "__main__":
    ico = sys.argv[1] if len(sys.argv) > 1 else "resources/pallimor.ico"
    folder = sys.argv[2] if len(sys.argv) > 2 else os.path.join(os.path.dirname(ico), "icons")
    write_ico(ico, draw())
    os.makedirs(folder, exist_ok=True)
    for size in PNG_SIZES:
        write_png(os.path.join(folder, "pallimor-%d.png" % size), draw_rgba(size))
