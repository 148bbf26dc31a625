#!/usr/bin/env python3
"""Draws the K4TConvert program icon and writes it as a Windows .ico file.

Four images: 16x16 and 32x32, each with a 256-colour palette and in 24-bit
colour, every one with its transparency mask.  The artwork: a source sheet
with coloured tag lines and a blue arrow that turns it into structure.

    scripts/make_icon.py [output.ico]   (default win/K4TConvert/res/K4TConvert.ico)
"""
import os
import struct
import sys

SIZE = 32
OUTLINE = (40, 40, 48)
PAPER = (250, 250, 244)
FOLD = (200, 200, 190)
TAG = (224, 120, 24)
CODE = (120, 120, 130)
ARROW = (30, 90, 200)
ARROW_EDGE = (15, 45, 120)


def draw_32():
    """The 32x32 artwork as rows of (r, g, b) or None for transparent."""
    px = [[None] * SIZE for _ in range(SIZE)]

    def put(x, y, c):
        if 0 <= x < SIZE and 0 <= y < SIZE:
            px[y][x] = c

    # The sheet with a folded top-right corner.
    left, top, right, bottom, fold = 3, 1, 22, 28, 6
    for y in range(top, bottom + 1):
        for x in range(left, right + 1):
            if x - (right - fold) > y - top:
                continue  # cut corner
            edge = x in (left, right) or y in (top, bottom) or x - (right - fold) == y - top
            put(x, y, OUTLINE if edge else PAPER)
    for i in range(fold + 1):  # the fold itself
        for j in range(i + 1):
            put(right - fold + i, top + j, FOLD if j < i else OUTLINE)
        put(right - fold, top + i, OUTLINE)
        put(right - fold + i, top + fold, OUTLINE)
    # Tag lines ("/*~A*/" ... "/*~E*/") and code lines between them.
    lines = [(5, TAG, 6), (8, CODE, 12), (11, CODE, 9), (14, CODE, 11), (17, TAG, 6), (21, CODE, 8)]
    for y, colour, length in lines:
        indent = 6 if colour is TAG else 8
        for x in range(indent, indent + length):
            put(x, y, colour)
            if colour is TAG:
                put(x, y + 1, colour)
    # The arrow, lower right, pointing right.
    for y in range(20, 27):
        for x in range(13, 24):
            put(x, y, ARROW_EDGE if y in (20, 26) or x == 13 else ARROW)
    for i in range(9):
        for y in range(23 - i, 24 + i):
            x = 31 - i
            put(x, y, ARROW_EDGE if y in (23 - i, 23 + i) or i == 8 else ARROW)
    return px


def shrink(px):
    """Halves the image: each 2x2 block becomes its average colour, opaque
    when at least two of its pixels are."""
    n = len(px) // 2
    out = [[None] * n for _ in range(n)]
    for y in range(n):
        for x in range(n):
            block = [px[2 * y + dy][2 * x + dx] for dy in (0, 1) for dx in (0, 1)]
            solid = [c for c in block if c is not None]
            if len(solid) >= 2:
                out[y][x] = tuple(sum(c[k] for c in solid) // len(solid) for k in range(3))
    return out


def palette_256():
    """A 6x6x6 colour cube, then greys, then the artwork's own colours."""
    pal = [(r * 51, g * 51, b * 51) for r in range(6) for g in range(6) for b in range(6)]
    pal += [(g * 255 // 23, g * 255 // 23, g * 255 // 23) for g in range(24)]
    pal += [OUTLINE, PAPER, FOLD, TAG, CODE, ARROW, ARROW_EDGE]
    pal += [(0, 0, 0)] * (256 - len(pal))
    return pal[:256]


def nearest(pal, colour):
    return min(range(len(pal)), key=lambda i: sum((pal[i][k] - colour[k]) ** 2 for k in range(3)))


def and_mask(px):
    n = len(px)
    stride = ((n + 31) // 32) * 4
    rows = []
    for y in reversed(range(n)):
        bits = bytearray(stride)
        for x in range(n):
            if px[y][x] is None:
                bits[x // 8] |= 0x80 >> (x % 8)
        rows.append(bytes(bits))
    return b"".join(rows)


def dib(px, bpp):
    n = len(px)
    header = struct.pack("<IiiHHIIiiII", 40, n, 2 * n, 1, bpp, 0, 0, 0, 0, 256 if bpp == 8 else 0, 0)
    body = bytearray()
    if bpp == 8:
        pal = palette_256()
        body += b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in pal)
        cache = {}
        stride = (n + 3) // 4 * 4
        for y in reversed(range(n)):
            row = bytearray(stride)
            for x in range(n):
                c = px[y][x]
                if c is not None:
                    if c not in cache:
                        cache[c] = nearest(pal, c)
                    row[x] = cache[c]
            body += row
    else:
        stride = (n * 3 + 3) // 4 * 4
        for y in reversed(range(n)):
            row = bytearray(stride)
            for x in range(n):
                c = px[y][x] or (0, 0, 0)
                row[3 * x:3 * x + 3] = bytes((c[2], c[1], c[0]))
            body += row
    return header + bytes(body) + and_mask(px)


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "convert", "app", "res", "K4TConvert.ico")
    big = draw_32()
    small = shrink(big)
    images = [(small, 8), (big, 8), (small, 24), (big, 24)]
    blobs = [dib(px, bpp) for px, bpp in images]
    data = bytearray(struct.pack("<HHH", 0, 1, len(images)))
    offset = 6 + 16 * len(images)
    for (px, bpp), blob in zip(images, blobs):
        n = len(px)
        colours = 0  # 256 colours are written as 0
        data += struct.pack("<BBBBHHII", n, n, colours, 0, 1, bpp, len(blob), offset)
        offset += len(blob)
    for blob in blobs:
        data += blob
    with open(out, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main()
