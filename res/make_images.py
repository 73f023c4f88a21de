#!/usr/bin/env python3
"""Generate Stipendo's two picture resources.

Writes, next to this script:

  stipendo.ico   the program icon: a ledger sheet with a rising bar chart and
                 a gold coin, as two 32 x 32 images (16 colours and black/white)
  wagetitle.bmp  the "WageTitle" bitmap: 270 x 60, 16 colours, the word
                 "Stipendo" in raised letters over "WAGE CHART CALCULATOR",
                 drawn on light gray so it melts into the splash screen

The icon desktops and software centres show is stipendo.svg beside it: the
same picture drawn as vectors on the same 32-unit grid, from which the build
renders the PNG icons at every size.

Run it from anywhere with

    python3 res/make_images.py

It needs only the Python 3 standard library and writes the same bytes on
every run, so the checked-in files can always be rebuilt and compared.
"""

import math
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))

# ---------------------------------------------------------------------------
# The 16-colour palette.  Both files use these indices, in this order, so a
# picture drawn here looks the same on a 16-colour display.

(BLACK, DARK_RED, DARK_GREEN, DARK_YELLOW, DARK_BLUE, DARK_MAGENTA, DARK_CYAN,
 GRAY, LIGHT_GRAY, RED, GREEN, YELLOW, BLUE, MAGENTA, CYAN, WHITE) = range(16)

PALETTE16 = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (128, 128, 128),
    (192, 192, 192), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]

# The monochrome icon has its own two-entry palette.
MONO_BLACK, MONO_WHITE = 0, 1
PALETTE2 = [(0, 0, 0), (255, 255, 255)]


# ---------------------------------------------------------------------------
# Device-independent bitmap pieces shared by the .bmp and the .ico writer.

def palette_bytes(palette):
    """RGBQUADs: blue, green, red, then a zero byte."""
    return b"".join(struct.pack("<4B", b, g, r, 0) for r, g, b in palette)


def row_stride(width, bits):
    """Bytes per stored row: every row is padded to a multiple of 4 bytes."""
    return (width * bits + 31) // 32 * 4


def pack_rows(pixels, bits):
    """Pack rows of palette indices (top row first) into DIB order.

    DIBs store the bottom row first, and pack the leftmost pixel into the
    most significant bits of each byte.
    """
    width = len(pixels[0])
    stride = row_stride(width, bits)
    per_byte = 8 // bits
    out = bytearray()
    for row in reversed(pixels):
        packed = bytearray(stride)
        for x, value in enumerate(row):
            assert 0 <= value < (1 << bits), value
            shift = 8 - bits * (x % per_byte + 1)
            packed[x // per_byte] |= value << shift
        out += packed
    return bytes(out)


def info_header(width, height, bits, image_size, colours_used):
    """A 40-byte BITMAPINFOHEADER for an uncompressed (BI_RGB) image."""
    return struct.pack(
        "<IiiHHIIiiII",
        40,            # biSize
        width,         # biWidth
        height,        # biHeight (positive: rows are stored bottom-up)
        1,             # biPlanes
        bits,          # biBitCount
        0,             # biCompression = BI_RGB
        image_size,    # biSizeImage
        0, 0,          # biXPelsPerMeter, biYPelsPerMeter: no preferred size
        colours_used,  # biClrUsed
        0,             # biClrImportant: all of them
    )


def write_bmp(path, pixels, palette):
    """Write a 4-bit uncompressed .bmp file."""
    height, width = len(pixels), len(pixels[0])
    bits = 4
    image = pack_rows(pixels, bits)
    header_size = 14 + 40 + 4 * len(palette)
    file_header = struct.pack("<2sIHHI", b"BM", header_size + len(image),
                              0, 0, header_size)
    data = (file_header
            + info_header(width, height, bits, len(image), len(palette))
            + palette_bytes(palette) + image)
    with open(path, "wb") as f:
        f.write(data)


def icon_image(pixels, palette, bits):
    """One icon image: header, palette, XOR bitmap, AND mask.

    `pixels` holds palette indices, or None where the icon is see-through.
    Transparent pixels get AND bit 1 and XOR index 0, so the screen behind
    them is left exactly as it was.
    """
    size = len(pixels)
    colour = [[0 if p is None else p for p in row] for row in pixels]
    mask = [[1 if p is None else 0 for p in row] for row in pixels]
    xor_bits = pack_rows(colour, bits)
    and_bits = pack_rows(mask, 1)
    # The header describes the colour image and its mask stacked on top of
    # each other, hence twice the height.
    header = info_header(size, 2 * size, bits, len(xor_bits) + len(and_bits), 0)
    return header + palette_bytes(palette) + xor_bits + and_bits


def write_ico(path, images):
    """Write an .ico file from (pixels, palette, bits) triples."""
    blobs = [icon_image(*image) for image in images]
    directory = struct.pack("<HHH", 0, 1, len(images))  # reserved, type=icon
    offset = len(directory) + 16 * len(images)
    entries = b""
    for (pixels, palette, bits), blob in zip(images, blobs):
        size = len(pixels)
        entries += struct.pack("<BBBBHHII", size, size, len(palette), 0,
                               1, bits, len(blob), offset)
        offset += len(blob)
    with open(path, "wb") as f:
        f.write(directory + entries + b"".join(blobs))


# ---------------------------------------------------------------------------
# The icon: a ledger sheet with a dog-eared corner, a rising bar chart on it,
# and a coin in front of the lower right corner.  It is drawn once per image;
# `ink` says which palette index each part gets (None leaves it out).

ICON_SIZE = 32

COLOUR_INK = {
    "shadow": GRAY, "paper": WHITE, "outline": BLACK, "fold": LIGHT_GRAY,
    "heading": DARK_BLUE, "ruling": LIGHT_GRAY, "axis": BLACK,
    "bar": GREEN, "bar_side": DARK_GREEN, "bar_top": WHITE,
    "coin": YELLOW, "coin_rim": DARK_YELLOW, "coin_edge": BLACK,
    "coin_mark": DARK_YELLOW, "glint": WHITE,
}

MONO_INK = {
    "shadow": None, "paper": MONO_WHITE, "outline": MONO_BLACK,
    "fold": MONO_WHITE, "heading": MONO_BLACK, "ruling": None,
    "axis": MONO_BLACK, "bar": MONO_BLACK, "bar_side": MONO_BLACK,
    "bar_top": None, "coin": MONO_WHITE, "coin_rim": MONO_WHITE,
    "coin_edge": MONO_BLACK, "coin_mark": MONO_BLACK, "glint": None,
}

# Sheet corners (inclusive) and the size of the folded corner.
SHEET_LEFT, SHEET_TOP, SHEET_RIGHT, SHEET_BOTTOM = 3, 1, 24, 28
FOLD = 6

# Coin centre and radius in pixel units; a centre on a pixel's middle gives
# the coin a single middle column for the dollar sign.
COIN_X, COIN_Y, COIN_R = 25.5, 25.5, 6.6

DOLLAR = [
    "..#..",
    ".####",
    "#.#..",
    "#.#..",
    ".###.",
    "..#.#",
    "..#.#",
    "####.",
    "..#..",
]

# Bars of the chart: (left column, height in pixels), rising to the right.
BARS = [(8, 4), (12, 7), (16, 10), (20, 13)]
CHART_BASE = 23  # the row of the horizontal axis


def in_sheet(x, y, dx=0, dy=0):
    """Whether pixel (x, y) lies on the sheet moved by (dx, dy)."""
    x, y = x - dx, y - dy
    if not (SHEET_LEFT <= x <= SHEET_RIGHT and SHEET_TOP <= y <= SHEET_BOTTOM):
        return False
    # The top right corner is folded down, cutting it off diagonally.
    return x - y <= SHEET_RIGHT - FOLD - SHEET_TOP


def in_fold(x, y):
    """The triangle of the folded-over corner, showing the back of the page."""
    corner_left = SHEET_RIGHT - FOLD
    return (x >= corner_left and y <= SHEET_TOP + FOLD
            and x - y <= corner_left - SHEET_TOP)


def in_coin(x, y, radius=COIN_R):
    return math.hypot(x + 0.5 - COIN_X, y + 0.5 - COIN_Y) <= radius


def paint(canvas, x, y, colour):
    if colour is not None and 0 <= x < ICON_SIZE and 0 <= y < ICON_SIZE:
        canvas[y][x] = colour


def draw_region(canvas, inside, fill, edge):
    """Fill a region, giving the pixels that touch its outside the edge ink."""
    for y in range(ICON_SIZE):
        for x in range(ICON_SIZE):
            if not inside(x, y):
                continue
            touches = any(not inside(x + dx, y + dy)
                          for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
            paint(canvas, x, y, edge if touches else fill)


def draw_sheet(canvas, ink):
    # A soft shadow one pixel down and right lifts the page off the desktop.
    for y in range(ICON_SIZE):
        for x in range(ICON_SIZE):
            if in_sheet(x, y, 1, 1) and not in_sheet(x, y):
                paint(canvas, x, y, ink["shadow"])
    draw_region(canvas, in_sheet, ink["paper"], ink["outline"])
    draw_region(canvas, in_fold, ink["fold"], ink["outline"])
    # Two lines of "writing" at the top make it read as a ledger page.
    for x in range(SHEET_LEFT + 3, SHEET_LEFT + 12):
        paint(canvas, x, SHEET_TOP + 3, ink["heading"])
    for x in range(SHEET_LEFT + 3, SHEET_LEFT + 15):
        paint(canvas, x, SHEET_TOP + 5, ink["ruling"])


def draw_chart(canvas, ink):
    axis_x = SHEET_LEFT + 3
    right = SHEET_RIGHT - 2
    # Faint ruled lines behind the bars, like squared ledger paper.
    for y in range(CHART_BASE - 3, CHART_BASE - 15, -3):
        for x in range(axis_x + 1, right + 1):
            paint(canvas, x, y, ink["ruling"])
    for y in range(CHART_BASE - 14, CHART_BASE + 1):
        paint(canvas, axis_x, y, ink["axis"])
    for x in range(axis_x, right + 1):
        paint(canvas, x, CHART_BASE, ink["axis"])
    for left, height in BARS:
        top = CHART_BASE - height
        for y in range(top, CHART_BASE):
            paint(canvas, left, y, ink["bar"])
            paint(canvas, left + 1, y, ink["bar"])
            # A darker right side makes each bar look like a solid block.
            paint(canvas, left + 2, y, ink["bar_side"])
        paint(canvas, left, top, ink["bar_top"])


def draw_coin(canvas, ink):
    draw_region(canvas, in_coin, ink["coin"], ink["coin_edge"])
    # A darker rim inside the outline gives the coin its raised edge.
    for y in range(ICON_SIZE):
        for x in range(ICON_SIZE):
            if in_coin(x, y, COIN_R - 1) and not in_coin(x, y, COIN_R - 2.2):
                paint(canvas, x, y, ink["coin_rim"])
    top = int(COIN_Y) - len(DOLLAR) // 2
    left = int(COIN_X) - len(DOLLAR[0]) // 2
    for dy, line in enumerate(DOLLAR):
        for dx, mark in enumerate(line):
            if mark == "#":
                paint(canvas, left + dx, top + dy, ink["coin_mark"])
    # A little light catching the upper left of the face.
    for x, y in ((21, 22), (22, 21)):
        paint(canvas, x, y, ink["glint"])


def draw_icon(ink):
    canvas = [[None] * ICON_SIZE for _ in range(ICON_SIZE)]
    draw_sheet(canvas, ink)
    draw_chart(canvas, ink)
    draw_coin(canvas, ink)
    return canvas


# ---------------------------------------------------------------------------
# Letter shapes for the title.  Each glyph is a region in font units (y up,
# baseline at 0) built from ellipses and rectangles, in the manner of a bold
# geometric sans serif: round bowls, straight stems, flat stroke ends.

def ellipse(cx, cy, rx, ry):
    def inside(x, y):
        u, v = (x - cx) / rx, (y - cy) / ry
        return u * u + v * v <= 1.0
    return inside


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def above(y0):
    return lambda x, y: y >= y0


def wedge(cx, cy, start, end):
    """Directions from (cx, cy) between two angles in degrees (may pass 360)."""
    def inside(x, y):
        angle = math.degrees(math.atan2(y - cy, x - cx)) % 360.0
        return start <= angle <= end or start <= angle + 360.0 <= end
    return inside


def union(*shapes):
    return lambda x, y: any(shape(x, y) for shape in shapes)


def both(a, b):
    return lambda x, y: a(x, y) and b(x, y)


def minus(a, b):
    return lambda x, y: a(x, y) and not b(x, y)


def ring(cx, cy, rx, ry, side, cap):
    """An elliptical band; sides `side` thick, top and bottom `cap` thick.

    Making the horizontal parts thinner than the upright ones is what keeps
    bold round letters from looking blotchy.
    """
    return minus(ellipse(cx, cy, rx, ry), ellipse(cx, cy, rx - side, ry - cap))


X_HEIGHT = 500
ASCENDER = 720
DESCENDER = -190
STEM = 150          # upright strokes
HAIR = 118          # horizontal strokes
OVERSHOOT = 12      # round letters poke slightly past flat ones to look even
BOWL_W = 530        # outer width of o, e, p, d


def bowl(cx):
    """The round body shared by o, e, p and d."""
    return ring(cx, X_HEIGHT / 2, BOWL_W / 2, X_HEIGHT / 2 + OVERSHOOT,
                STEM, HAIR)


def glyph_S():
    # Two stacked open rings, the upper one a little smaller, sharing the
    # spine where the bottom of one meets the top of the other.
    cx, top, bottom = 250, 700 + OVERSHOOT, -OVERSHOOT
    upper_ry = 200
    lower_ry = (top - bottom + HAIR) / 2 - upper_ry
    upper_cy, lower_cy = top - upper_ry, bottom + lower_ry
    upper = minus(ring(cx, upper_cy, 228, upper_ry, 142, HAIR),
                  wedge(cx, upper_cy, 270, 388))
    lower = minus(ring(cx, lower_cy, 245, lower_ry, 150, HAIR),
                  wedge(cx, lower_cy, 90, 208))
    return 495, union(upper, lower)


def glyph_t():
    return 300, union(rect(75, 0, 75 + STEM, 650),
                      rect(0, X_HEIGHT - 110, 300, X_HEIGHT))


def glyph_i():
    return STEM, union(rect(0, 0, STEM, X_HEIGHT),
                       ellipse(STEM / 2, 630, 82, 82))


def glyph_p():
    return BOWL_W, union(bowl(BOWL_W / 2), rect(0, DESCENDER, STEM, X_HEIGHT))


def glyph_e():
    cx, cy = BOWL_W / 2, X_HEIGHT / 2
    bar_bottom, bar_top = 215, 305
    # The lower right of the ring is cut away to open the mouth of the e.
    body = minus(bowl(cx), wedge(cx, cy, 322, 360))
    bar = both(rect(0, bar_bottom, BOWL_W, bar_top),
               ellipse(cx, cy, BOWL_W / 2, X_HEIGHT / 2 + OVERSHOOT))
    return BOWL_W, union(body, bar)


def glyph_n():
    width = 500
    arch_cy = X_HEIGHT / 2
    arch = both(ring(width / 2, arch_cy, width / 2, X_HEIGHT / 2 + OVERSHOOT,
                     STEM, HAIR), above(arch_cy))
    return width, union(rect(0, 0, STEM, X_HEIGHT), arch,
                        rect(width - STEM, 0, width, arch_cy))


def glyph_d():
    return BOWL_W, union(bowl(BOWL_W / 2),
                         rect(BOWL_W - STEM, 0, BOWL_W, ASCENDER))


def glyph_o():
    return BOWL_W, bowl(BOWL_W / 2)


# Letter: (shape maker, space before, space after).  Straight sides want a
# little more room than round ones for the gaps to look the same.
STRAIGHT, ROUND = 62, 40
GLYPHS = {
    "S": (glyph_S, ROUND, ROUND),
    "t": (glyph_t, 18, 18),
    "i": (glyph_i, STRAIGHT, STRAIGHT),
    "p": (glyph_p, STRAIGHT, ROUND),
    "e": (glyph_e, ROUND, ROUND),
    "n": (glyph_n, STRAIGHT, STRAIGHT),
    "d": (glyph_d, ROUND, STRAIGHT),
    "o": (glyph_o, ROUND, ROUND),
}


# ---------------------------------------------------------------------------
# A small pixel font for the subtitle: capitals, 5 x 7.

SMALL_FONT = {
    "A": [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "C": [".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."],
    "E": ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
    "G": [".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".###."],
    "H": ["#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "L": ["#....", "#....", "#....", "#....", "#....", "#....", "#####"],
    "O": [".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "R": ["####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"],
    "T": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    "U": ["#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."],
    "W": ["#...#", "#...#", "#...#", "#.#.#", "#.#.#", "##.##", "#...#"],
}
SMALL_TRACKING = 2   # pixels between letters
SMALL_SPACE = 5      # width of a space


def small_text_pixels(text):
    """(x, y) pixels of `text` in the subtitle font, and the text width."""
    pixels, x = [], 0
    for ch in text:
        if ch == " ":
            x += SMALL_SPACE
            continue
        rows = SMALL_FONT[ch]
        for y, line in enumerate(rows):
            pixels += [(x + dx, y) for dx, mark in enumerate(line) if mark == "#"]
        x += len(rows[0]) + SMALL_TRACKING
    return pixels, x - SMALL_TRACKING


# ---------------------------------------------------------------------------
# The title bitmap.

TITLE_W, TITLE_H = 270, 60
BACKGROUND = LIGHT_GRAY   # the splash screen's own colour, so no seam shows
TITLE_SCALE = 0.046       # pixels per font unit: the x-height is 23 pixels
BASELINE = 35             # pixel row boundary the letters stand on
SUPERSAMPLE = 4           # samples per pixel along each axis
SUBTITLE = "WAGE CHART CALCULATOR"
SUBTITLE_TOP = 49


def layout(text):
    """Place the letters; returns [(shape, left in font units)], ink width."""
    placed, pen = [], 0
    first_ink = last_ink = None
    for ch in text:
        make, before, after = GLYPHS[ch]
        width, shape = make()
        left = pen + before
        placed.append((shape, left, width))
        first_ink = left if first_ink is None else first_ink
        last_ink = left + width
        pen = left + width + after
    return placed, first_ink, last_ink


def rasterise_title(text):
    """Return the set of pixels the letters cover, and their left/right edges.

    Every pixel is sampled on a grid; it belongs to a letter when at least
    half of its samples do.  With only 16 colours there is no room for
    smoothing, so this just decides each edge pixel fairly.
    """
    placed, first_ink, last_ink = layout(text)
    s = TITLE_SCALE
    # Centre the letters themselves (not their side bearings), and start
    # each letter on a whole pixel so equal stems come out equally wide.
    origin = round((TITLE_W - (last_ink - first_ink) * s) / 2 - first_ink * s)
    covered = set()
    n = SUPERSAMPLE
    for shape, left, width in placed:
        x0 = origin + round(left * s)
        x_start = x0 - 1
        x_end = x0 + int(width * s) + 2
        y_start = int(BASELINE - (ASCENDER + OVERSHOOT) * s) - 1
        y_end = int(BASELINE - DESCENDER * s) + 2
        for py in range(max(0, y_start), min(TITLE_H, y_end)):
            for px in range(max(0, x_start), min(TITLE_W, x_end)):
                hits = 0
                for j in range(n):
                    fy = (BASELINE - (py + (j + 0.5) / n)) / s
                    for i in range(n):
                        fx = (px + (i + 0.5) / n - x0) / s
                        hits += shape(fx, fy)
                if 2 * hits >= n * n:
                    covered.add((px, py))
    xs = [x for x, _ in covered]
    return covered, min(xs), max(xs)


def draw_title():
    img = [[BACKGROUND] * TITLE_W for _ in range(TITLE_H)]

    def put(x, y, colour):
        if 0 < x < TITLE_W - 1 and 0 < y < TITLE_H - 1:  # keep the frame clear
            img[y][x] = colour

    letters, ink_left, ink_right = rasterise_title("Stipendo")

    # Raised letters: a drop shadow down and to the right, a white rim of
    # light up and to the left, and the dark blue face on top of both.
    for x, y in letters:
        put(x + 2, y + 2, GRAY)
    for x, y in letters:
        put(x - 1, y - 1, WHITE)
    for x, y in letters:
        put(x, y, DARK_BLUE)
    # A bright bevel along the lit (upper and left) edges of the face, so
    # the letters read as solid blocks rather than flat cut-outs.
    for x, y in letters:
        if (x - 1, y) not in letters or (x, y - 1) not in letters:
            put(x, y, BLUE)

    # Subtitle, centred under the title, with an etched rule on each side
    # running out to the edges of the title.
    marks, width = small_text_pixels(SUBTITLE)
    left = (TITLE_W - width) // 2
    for x, y in marks:
        put(left + x, SUBTITLE_TOP + y, BLACK)
    rule_y = SUBTITLE_TOP + 3
    gap = 8
    for x in list(range(ink_left, left - gap)) + \
            list(range(left + width + gap, ink_right + 3)):
        put(x, rule_y, GRAY)
        put(x, rule_y + 1, WHITE)
    return img


# ---------------------------------------------------------------------------

def main():
    title = draw_title()
    # The splash screen relies on an unbroken light gray frame.
    for y, row in enumerate(title):
        for x, colour in enumerate(row):
            if x in (0, TITLE_W - 1) or y in (0, TITLE_H - 1):
                assert colour == LIGHT_GRAY, (x, y)
    write_bmp(os.path.join(HERE, "wagetitle.bmp"), title, PALETTE16)
    colour_icon = draw_icon(COLOUR_INK)
    write_ico(os.path.join(HERE, "stipendo.ico"), [
        (colour_icon, PALETTE16, 4),
        (draw_icon(MONO_INK), PALETTE2, 1),
    ])


if __name__ == "__main__":
    main()
