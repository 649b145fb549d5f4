#!/usr/bin/env python3
"""Writes the program's pictures under res/pictures/ as PNG files.

Standard library only. The output is deterministic, so running it again on an
unchanged script leaves the committed files byte for byte the same.

    python3 res/tools/make_pictures.py [output-folder]
"""

import math
import os
import struct
import sys
import zlib

# --- PNG writing -----------------------------------------------------------


def _chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def _png(width, height, bit_depth, colour_type, rows, palette=None, transparency=None):
    """rows: one bytes object a row, already packed at bit_depth."""
    raw = b"".join(b"\x00" + row for row in rows)
    out = b"\x89PNG\r\n\x1a\n"
    out += _chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, bit_depth, colour_type, 0, 0, 0))
    if palette is not None:
        out += _chunk(b"PLTE", b"".join(bytes(c) for c in palette))
    if transparency is not None:
        out += _chunk(b"tRNS", bytes(transparency))
    out += _chunk(b"IDAT", zlib.compress(raw, 9))
    out += _chunk(b"IEND", b"")
    return out


def rgb_png(pixels):
    """pixels: rows of (r, g, b)."""
    rows = [bytes(v for p in row for v in p) for row in pixels]
    return _png(len(pixels[0]), len(pixels), 8, 2, rows)


def rgba_png(pixels):
    """pixels: rows of (r, g, b, a)."""
    rows = [bytes(v for p in row for v in p) for row in pixels]
    return _png(len(pixels[0]), len(pixels), 8, 6, rows)


def palette_png(indices, palette, bit_depth):
    """indices: rows of palette indices; bit_depth 8 or 4."""
    rows = []
    for row in indices:
        if bit_depth == 8:
            rows.append(bytes(row))
        else:
            padded = list(row) + [0] * (len(row) % 2)
            rows.append(bytes((padded[i] << 4) | padded[i + 1] for i in range(0, len(padded), 2)))
    return _png(len(indices[0]), len(indices), bit_depth, 3, rows, palette=palette)


def hex_colour(text):
    return tuple(int(text[i:i + 2], 16) for i in (1, 3, 5))


# --- bitmap 220: the dialog background --------------------------------------

# (row, colour): the colour changes evenly between neighbouring rows.
BACKGROUND_STOPS = [
    (0, "#2D8EF8"),
    (28, "#88C5FC"),
    (56, "#CDEEFF"),
    (200, "#CDEEFF"),
    (300, "#A8D9FE"),
    (399, "#78BBFB"),
]


def background_colour(y):
    for (y0, c0), (y1, c1) in zip(BACKGROUND_STOPS, BACKGROUND_STOPS[1:]):
        if y0 <= y <= y1:
            a, b = hex_colour(c0), hex_colour(c1)
            t = (y - y0) / (y1 - y0)
            return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))
    raise ValueError(y)


def make_background():
    width, height = 500, 400
    return rgb_png([[background_colour(y)] * width for y in range(height)])


# --- bitmaps 222, 223, 224: the button faces --------------------------------


def make_face(middle, edge):
    """60 x 20, black frame, elliptic shading: the middle 2 x 2 pixels carry `middle`, the
    pixels next to the frame in the middle of each side carry `edge`."""
    width, height = 60, 20
    middle, edge = hex_colour(middle), hex_colour(edge)
    cx, cy = (width - 1) / 2, (height - 1) / 2
    # Half the span from the centre pixels to the pixels touching the frame.
    rx, ry = cx - 1 - 0.5, cy - 1 - 0.5
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            if x in (0, width - 1) or y in (0, height - 1):
                row.append((0, 0, 0))
                continue
            dx = max(0.0, abs(x - cx) - 0.5) / rx
            dy = max(0.0, abs(y - cy) - 0.5) / ry
            t = min(1.0, math.hypot(dx, dy))
            row.append(tuple(int(round(middle[i] + (edge[i] - middle[i]) * t)) for i in range(3)))
        rows.append(row)
    return rgb_png(rows)


# --- bitmap 137: the About box keypad ---------------------------------------


def make_keypad():
    width, height = 32, 22
    palette = [hex_colour("#00FF00"), hex_colour("#008000"), hex_colour("#FFFFFF")]
    frame, body, mark = 0, 1, 2
    px = [[body] * width for _ in range(height)]
    for y in range(height):
        for x in range(width):
            if x < 2 or x >= width - 2 or y < 2 or y >= height - 2:
                px[y][x] = frame

    def fill(x0, y0, w, h):
        for y in range(y0, y0 + h):
            for x in range(x0, x0 + w):
                px[y][x] = mark

    fill(3, 4, 14, 2)
    for y in (8, 12, 16):
        for x in (3, 7, 11, 15, 19, 23, 27):
            fill(x, y, 2, 2)
    fill(23, 16, 6, 2)
    return palette_png(px, palette, 8)


# --- cursor 210: the pointing hand, hot spot (12, 1) ------------------------

HAND = [
    "...........BBB..................",
    "..........BWWWB.................",
    "..........BWWWB.................",
    "..........BWWWB.................",
    "..........BWWWB.................",
    "..........BWWWB.................",
    "..........BWWWBBBB..............",
    "..........BWWWBWWWBBBB..........",
    "..........BWWWBWWWBWWWBBB.......",
    "..........BWWWBWWWBWWWBWWB......",
    "..........BWWWBWWWBWWWBWWWB.....",
    "...BBB....BWWWWWWWWWWWWWWWB.....",
    "..BWWWB...BWWWWWWWWWWWWWWWB.....",
    "..BWWWWB..BWWWWWWWWWWWWWWWB.....",
    "...BWWWWB.BWWWWWWWWWWWWWWWB.....",
    "....BWWWWBBWWWWWWWWWWWWWWWB.....",
    ".....BWWWWWWWWWWWWWWWWWWWWB.....",
    "......BWWWWWWWWWWWWWWWWWWWB.....",
    ".......BWWWWWWWWWWWWWWWWWWB.....",
    "........BWWWWWWWWWWWWWWWWWB.....",
    ".........BWWWWWWWWWWWWWWWB......",
    "..........BWWWWWWWWWWWWWWB......",
    "..........BWWWWWWWWWWWWWB.......",
    "...........BWWWWWWWWWWWWB.......",
    "...........BWWWWWWWWWWWWB.......",
    "...........BBBBBBBBBBBBBB.......",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
]
HAND_HOT_SPOT = (12, 1)


def make_hand():
    assert len(HAND) == 32 and all(len(row) == 32 for row in HAND)
    assert HAND[HAND_HOT_SPOT[1]][HAND_HOT_SPOT[0]] == "W"
    colours = {".": (0, 0, 0, 0), "B": (0, 0, 0, 255), "W": (255, 255, 255, 255)}
    return rgba_png([[colours[c] for c in row] for row in HAND])


# --- icon 128: the green calculator, 16 to 256 pixels ------------------------

# The sixteen colours of the classic 4-bit palette.
VGA16 = [
    "#000000", "#800000", "#008000", "#808000", "#000080", "#800080", "#008080", "#C0C0C0",
    "#808080", "#FF0000", "#00FF00", "#FFFF00", "#0000FF", "#FF00FF", "#00FFFF", "#FFFFFF",
]
DARK_GREEN, BRIGHT_GREEN, WHITE = 2, 10, 15

ICON_SIZES = [16, 32, 48, 64, 128, 256]


def calculator_layout(size):
    """rim, display bar (x, y, w, h), key (w, h), key columns, key rows.

    16 and 32 are drawn by hand for their pixel grids; the larger sizes scale the 32-pixel
    layout, so every size shows the same picture."""
    if size == 16:
        return 1, (2, 2, 8, 2), (2, 2), (2, 5, 8, 11), (6, 9, 12)
    rim, bar, key, key_xs, key_ys = 2, (5, 4, 14, 3), (4, 3), (5, 11, 17, 23), (10, 15, 20, 25)
    if size == 32:
        return rim, bar, key, key_xs, key_ys

    def scale(v):
        return int(v * size / 32 + 0.5)

    return (scale(rim), tuple(scale(v) for v in bar), tuple(scale(v) for v in key),
            tuple(scale(v) for v in key_xs), tuple(scale(v) for v in key_ys))


def make_calculator(size):
    rim, bar, key, key_xs, key_ys = calculator_layout(size)
    px = [[DARK_GREEN] * size for _ in range(size)]
    for y in range(size):
        for x in range(size):
            if x < rim or x >= size - rim or y < rim or y >= size - rim:
                px[y][x] = BRIGHT_GREEN

    def fill(x0, y0, w, h):
        for y in range(y0, y0 + h):
            for x in range(x0, x0 + w):
                px[y][x] = WHITE

    fill(*bar)
    for y in key_ys:
        for x in key_xs:
            fill(x, y, *key)
    return palette_png(px, [hex_colour(c) for c in VGA16], 4)


PICTURES = {
    "background_220.png": make_background,
    "face_normal_222.png": lambda: make_face("#FCFDFF", "#A5C6FB"),
    "face_hover_223.png": lambda: make_face("#F9FAFD", "#859CF6"),
    "face_disabled_224.png": lambda: make_face("#FAECE2", "#F4CCAF"),
    "about_137.png": make_keypad,
    "hand_210.png": make_hand,
}
for _size in ICON_SIZES:
    PICTURES[f"icon_128_{_size}.png"] = (lambda size: lambda: make_calculator(size))(_size)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out_dir = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "pictures")
    os.makedirs(out_dir, exist_ok=True)
    for name, make in PICTURES.items():
        with open(os.path.join(out_dir, name), "wb") as f:
            f.write(make())


if __name__ == "__main__":
    main()
