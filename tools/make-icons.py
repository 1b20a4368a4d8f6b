#!/usr/bin/env python3
"""Draws Kolvix's icons and writes them as .ico files; the same run gives the same bytes.

The design: a blue rounded square with two white arrows, one each way, for converting text
back and forth between the two keyboard layouts.

    make-icons.py OUTDIR    writes OUTDIR/Kolvix.ico (the program) and OUTDIR/Form1.ico (the window)
"""
import struct
import sys
from pathlib import Path

BLUE = (0x1F, 0x5F, 0xAF)
WHITE = (0xFF, 0xFF, 0xFF)
SAMPLES = 4  # per pixel side, for smooth edges

# The standard 16-colour palette, for the 4-bit images.
VGA16 = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128),
         (0, 128, 128), (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0),
         (255, 255, 0), (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255)]


def in_rounded_square(x, y):
    lo, hi, r = 0.04, 0.96, 0.18
    cx = min(max(x, lo + r), hi - r)
    cy = min(max(y, lo + r), hi - r)
    return lo <= x <= hi and lo <= y <= hi and (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def in_triangle(x, y, a, b, c):
    def side(p, q):
        return (x - q[0]) * (p[1] - q[1]) - (p[0] - q[0]) * (y - q[1])
    d1, d2, d3 = side(a, b), side(b, c), side(c, a)
    return not ((d1 < 0 or d2 < 0 or d3 < 0) and (d1 > 0 or d2 > 0 or d3 > 0))


def in_arrows(x, y):
    right = (0.20 <= x <= 0.60 and 0.29 <= y <= 0.41) or in_triangle(
        x, y, (0.58, 0.18), (0.82, 0.35), (0.58, 0.52))
    left = (0.40 <= x <= 0.80 and 0.59 <= y <= 0.71) or in_triangle(
        x, y, (0.42, 0.48), (0.18, 0.65), (0.42, 0.82))
    return right or left


def render(size):
    """Rows top to bottom of (shape coverage, arrow coverage), each 0..1."""
    rows = []
    n = SAMPLES * SAMPLES
    for py in range(size):
        row = []
        for px in range(size):
            shape = arrows = 0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = (px + (sx + 0.5) / SAMPLES) / size
                    y = (py + (sy + 0.5) / SAMPLES) / size
                    if in_rounded_square(x, y):
                        shape += 1
                        arrows += in_arrows(x, y)
            row.append((shape / n, arrows / max(shape, 1)))
        rows.append(row)
    return rows


def blend(t):
    return tuple(round(b + (w - b) * t) for b, w in zip(BLUE, WHITE))


def row_bytes(bits_per_row):
    return (bits_per_row + 31) // 32 * 4


def and_mask(rows, size):
    out = bytearray()
    for row in reversed(rows):
        bits = bytearray(row_bytes(size))
        for x, (shape, _) in enumerate(row):
            if shape < 0.5:
                bits[x // 8] |= 0x80 >> (x % 8)
        out += bits
    return bytes(out)


def dib(size, bpp, palette, pixels, mask):
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, bpp, 0,
                         len(pixels) + len(mask), 0, 0, len(palette) if palette else 0, 0)
    pal = b''.join(struct.pack('<BBBB', b, g, r, 0) for r, g, b in palette or [])
    return header + pal + pixels + mask


def image_32(size):
    rows = render(size)
    pixels = bytearray()
    for row in reversed(rows):
        for shape, arrows in row:
            r, g, b = blend(arrows)
            pixels += bytes((b, g, r, round(shape * 255)))
    return dib(size, 32, None, bytes(pixels), and_mask(rows, size))


def distance(a, b):
    return sum((x - y) ** 2 for x, y in zip(a, b))


def image_indexed(size, bpp):
    rows = render(size)
    if bpp == 8:
        # Sixteen steps from the blue to the white, the rest black.
        palette = [blend(i / 15) for i in range(16)] + [(0, 0, 0)] * 240
        index = lambda arrows: round(arrows * 15)
    else:
        palette = VGA16
        # Navy, silver and white stand for the blue, the arrows' soft edges and the white.
        choices = [4, 7, 15]
        index = lambda arrows: min(choices, key=lambda i: distance(blend(arrows), VGA16[i]))
    pixels = bytearray()
    for row in reversed(rows):
        line = bytearray(row_bytes(size * bpp))
        for x, (shape, arrows) in enumerate(row):
            value = index(arrows) if shape >= 0.5 else 0
            if bpp == 8:
                line[x] = value
            else:
                line[x // 2] |= value << (4 if x % 2 == 0 else 0)
        pixels += line
    return dib(size, bpp, palette, bytes(pixels), and_mask(rows, size))


def ico(images):
    """images: (size, bpp, dib bytes), in directory order."""
    out = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, bpp, data in images:
        colours = 16 if bpp == 4 else 0
        out += struct.pack('<BBBBHHII', size % 256, size % 256, colours, 0, 1, bpp, len(data), offset)
        offset += len(data)
    return out + b''.join(data for _, _, data in images)


def make(layout):
    cache = {}
    images = []
    for size, bpp in layout:
        if (size, bpp) not in cache:
            cache[size, bpp] = image_32(size) if bpp == 32 else image_indexed(size, bpp)
        images.append((size, bpp, cache[size, bpp]))
    return ico(images)


PROGRAM_ICON = [(48, 8), (32, 8), (24, 8), (16, 8), (48, 32), (32, 32), (24, 32), (16, 32)]
WINDOW_ICON = [(32, 4), (16, 4), (48, 8), (32, 8), (16, 8), (48, 32), (32, 32), (16, 32)]


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    out = Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    (out / 'Kolvix.ico').write_bytes(make(PROGRAM_ICON))
    (out / 'Form1.ico').write_bytes(make(WINDOW_ICON))


if __name__ == '__main__':
    main()
