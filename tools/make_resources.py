#!/usr/bin/env python3
"""Draws the program's own pictures into resources/: the finder cursor and the tree's picture strip.

Run by hand after changing a drawing; the outputs are committed and embedded by the build.
"""
import math
import os
import struct

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# Finder cursor: one 32 x 32 image, hot spot at the centre of the target.
CURSOR_SIZE = 32
HOT_SPOT = 15
DARK = (24, 24, 24)
LIGHT = (255, 255, 255)
CENTRE_DOT = (215, 35, 35)


def cursor_pixels():
    """Top-down rows of (r, g, b, a): a crosshair in a ring, dark strokes on a light rim."""
    c = HOT_SPOT + 0.5  # the hot-spot pixel's centre

    def ring(x, y, inner, outer):
        return inner <= math.hypot(x - c, y - c) <= outer

    def arms(x, y, half_width, near, far):
        dx, dy = abs(x - c), abs(y - c)
        return (dy <= half_width and near <= dx <= far) or (dx <= half_width and near <= dy <= far)

    def dark(x, y):
        return ring(x, y, 9.0, 11.0) or arms(x, y, 0.5, 5.0, 13.5) or math.hypot(x - c, y - c) <= 1.6

    def rim(x, y):
        return ring(x, y, 8.0, 12.0) or arms(x, y, 1.5, 4.0, 14.5) or math.hypot(x - c, y - c) <= 2.6

    def dot(x, y):
        return math.hypot(x - c, y - c) <= 1.6

    samples = 4
    rows = []
    for py in range(CURSOR_SIZE):
        row = []
        for px in range(CURSOR_SIZE):
            d = r = s = 0
            for sy in range(samples):
                for sx in range(samples):
                    x, y = px + (sx + 0.5) / samples, py + (sy + 0.5) / samples
                    if dot(x, y):
                        s += 1
                    elif dark(x, y):
                        d += 1
                    elif rim(x, y):
                        r += 1
            n = samples * samples
            covered = d + r + s
            if covered == 0:
                row.append((0, 0, 0, 0))
                continue
            colour = tuple(round((DARK[i] * d + LIGHT[i] * r + CENTRE_DOT[i] * s) / covered) for i in range(3))
            row.append(colour + (round(255 * covered / n),))
        rows.append(row)
    return rows


def cursor_file(rows):
    size = CURSOR_SIZE
    pixels = bytearray()
    mask = bytearray()
    for row in reversed(rows):  # bottom row first
        for r, g, b, a in row:
            pixels += bytes((b, g, r, a))
        bits = 0
        for x, (_, _, _, a) in enumerate(row):
            if a == 0:
                bits |= 1 << (31 - x)
        mask += struct.pack(">I", bits)
    image = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(pixels) + len(mask), 0, 0, 0, 0)
    image += pixels + mask
    header = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", size, size, 0, 0, HOT_SPOT, HOT_SPOT, len(image), 6 + 16)
    data = header + entry + image
    assert len(data) == 4286, len(data)
    return data


# Tree pictures: 16 x 16 each, '.' transparent (magenta in the file).
PALETTE = {
    "K": (64, 64, 64),      # outline and glyphs
    "G": (128, 128, 128),   # text lines, thumbs
    "L": (192, 192, 192),   # button faces
    "l": (228, 228, 228),   # tracks, bars
    "W": (255, 255, 255),
    "B": (0, 120, 215),     # active title bars, selection
    "b": (150, 190, 230),   # inactive title bar
    "D": (0, 84, 153),      # marks
    "S": (96, 170, 235),    # sky of the wallpaper
    "N": (46, 160, 67),     # green
    "n": (130, 205, 140),   # light green
    "R": (215, 55, 45),     # red
    "Y": (245, 190, 30),    # yellow
}
MAGENTA = (255, 0, 255)

TREE_PICTURES = [
    # 0 a desktop screen: a monitor showing a wallpaper and a taskbar
    """
    ................
    KKKKKKKKKKKKKKKK
    KSSSSSSSSSSSSSSK
    KSWWSSSSSSSSYYSK
    KSWWSSSSSSSSYYSK
    KSSSSSSSSSSSSSSK
    KSWWSSSnnSSSSSSK
    KSWWSSnnnnSSSnnK
    KSSSnnnnnnnnnnnK
    KnnnnnnnnnnnnnnK
    KDDDDDDDDDDDDDDK
    KKKKKKKKKKKKKKKK
    ......KKKK......
    ......KGGK......
    ...KKKKKKKKKK...
    ...KKKKKKKKKK...
    """,
    # 1 a computer: a monitor on a desktop case
    """
    ................
    ...KKKKKKKKKK...
    ...KLLLLLLLLK...
    ...KLBBBBBBLK...
    ...KLBBBBBBLK...
    ...KLBBBBBBLK...
    ...KLBBBBBBLK...
    ...KLLLLLLLLK...
    ...KKKKKKKKKK...
    .....KKKKKK.....
    KKKKKKKKKKKKKKKK
    KLLLLLLLLLLLLLLK
    KLKKKKKKLLLLLNLK
    KLLLLLLLLLLLLLLK
    KKKKKKKKKKKKKKKK
    ................
    """,
    # 2 three building blocks
    """
    ................
    ................
    .....KKKKKK.....
    .....KYYYYK.....
    .....KYYYYK.....
    .....KYYYYK.....
    .....KYYYYK.....
    .....KKKKKK.....
    ..KKKKKKKKKKKK..
    ..KRRRRKKBBBBK..
    ..KRRRRKKBBBBK..
    ..KRRRRKKBBBBK..
    ..KRRRRKKBBBBK..
    ..KKKKKKKKKKKK..
    ................
    ................
    """,
    # 3 two overlapping windows
    """
    KKKKKKKKKKK.....
    KbbbbbbbbbK.....
    KbbbbbbbbbK.....
    KWWWWWWWWWK.....
    KWWWWWWWWWK.....
    KWWWWKKKKKKKKKKK
    KWWWWKBBBBBBBBBK
    KWWWWKBBBBBBBBBK
    KWWWWKWWWWWWWWWK
    KWWWWKWWWWWWWWWK
    KKKKKKWWWWWWWWWK
    .....KWWWWWWWWWK
    .....KWWWWWWWWWK
    .....KWWWWWWWWWK
    .....KWWWWWWWWWK
    .....KKKKKKKKKKK
    """,
    # 4 a tabbed page: the front tab opens into the page, the second sits behind
    """
    ................
    .KKKKKK.........
    .KBBBBKKKKKKKKK.
    .KWWWWKLLLKLLLK.
    .KWWWWKKKKKKKKK.
    .KWWWWWWWWWWWWK.
    .KWGGGGGGGGGWWK.
    .KWWWWWWWWWWWWK.
    .KWGGGGGGGWWWWK.
    .KWWWWWWWWWWWWK.
    .KWGGGGGGGGWWWK.
    .KWWWWWWWWWWWWK.
    .KWGGGGGWWWWWWK.
    .KWWWWWWWWWWWWK.
    .KKKKKKKKKKKKKK.
    ................
    """,
    # 5 a push button labelled OK
    """
    ................
    ................
    ................
    .KKKKKKKKKKKKKK.
    KLLLLLLLLLLLLLLK
    KLLLLLLLLLLLLLLK
    KLLLKKLLKLLKLLLK
    KLLKLLKLKLKLLLLK
    KLLKLLKLKKLLLLLK
    KLLKLLKLKLKLLLLK
    KLLLKKLLKLLKLLLK
    KLLLLLLLLLLLLLLK
    KGGGGGGGGGGGGGGK
    .KKKKKKKKKKKKKK.
    ................
    ................
    """,
    # 6 an edit field with text and the caret
    """
    ................
    ................
    ................
    KKKKKKKKKKKKKKKK
    KWWWWWWWWWWWWWWK
    KWWWWWWKWWWWDWWK
    KWWWWWWKWWWWDWWK
    KWWKKWWKKWWWDWWK
    KWWWWKWKWKWWDWWK
    KWWWKKWKWKWWDWWK
    KWWKWKWKWKWWDWWK
    KWWWKKWKKWWWDWWK
    KWWWWWWWWWWWWWWK
    KKKKKKKKKKKKKKKK
    ................
    ................
    """,
    # 7 a large letter
    """
    ................
    ......KKKK......
    ......KKKK......
    .....KKKKKK.....
    .....KK..KK.....
    ....KKK..KKK....
    ....KKK..KKK....
    ...KKK....KKK...
    ...KKK....KKK...
    ...KKKKKKKKKK...
    ..KKKKKKKKKKKK..
    ..KKK......KKK..
    .KKK........KKK.
    .KKK........KKK.
    KKK..........KKK
    ................
    """,
    # 8 a list with lines: items with their pictures, the first one selected
    """
    KKKKKKKKKKKKKKKK
    KWWWWWWWWWWWWWWK
    KBBBBBBBBBBBBBBK
    KBYYYBWWWWWWWBBK
    KBYYYBBBBBBBBBBK
    KWWWWWWWWWWWWWWK
    KWBBBWWWWWWWWWWK
    KWBBBWGGGGGGWWWK
    KWBBBWWWWWWWWWWK
    KWWWWWWWWWWWWWWK
    KWNNNWWWWWWWWWWK
    KWNNNWGGGGGGGGWK
    KWNNNWWWWWWWWWWK
    KWWWWWWWWWWWWWWK
    KWWWWWWWWWWWWWWK
    KKKKKKKKKKKKKKKK
    """,
    # 9 a window with a header row above its columns
    """
    KKKKKKKKKKKKKKKK
    KBBBBBBBBBBBBBBK
    KBBBBBBBBBBBBBBK
    KKKKKKKKKKKKKKKK
    KLLLLLGLLLLLLLLK
    KLKKKLGLKKKKLLLK
    KLLLLLGLLLLLLLLK
    KGGGGGGGGGGGGGGK
    KWWWWWWWWWWWWWWK
    KWGGGWWWGGGGGWWK
    KWWWWWWWWWWWWWWK
    KWGGGWWWGGGGWWWK
    KWWWWWWWWWWWWWWK
    KWGGWWWWGGGGGWWK
    KWWWWWWWWWWWWWWK
    KKKKKKKKKKKKKKKK
    """,
    # 10 a plain window with a title bar
    """
    ................
    KKKKKKKKKKKKKKKK
    KBBBBBBBBBBWBWBK
    KBBBBBBBBBBBWBBK
    KBBBBBBBBBBWBWBK
    KWWWWWWWWWWWWWWK
    KWWWWWWWWWWWWWWK
    KWWWWWWWWWWWWWWK
    KWWWWWWWWWWWWWWK
    KWWWWWWWWWWWWWWK
    KWWWWWWWWWWWWWWK
    KWWWWWWWWWWWWWWK
    KWWWWWWWWWWWWWWK
    KWWWWWWWWWWWWWWK
    KKKKKKKKKKKKKKKK
    ................
    """,
    # 11 a radio button, chosen
    """
    ................
    .....KKKKKK.....
    ...KKWWWWWWKK...
    ..KWWWWWWWWWWK..
    ..KWWWWWWWWWWK..
    .KWWWWDDDDWWWWK.
    .KWWWDDDDDDWWWK.
    .KWWWDDDDDDWWWK.
    .KWWWDDDDDDWWWK.
    .KWWWDDDDDDWWWK.
    .KWWWWDDDDWWWWK.
    ..KWWWWWWWWWWK..
    ..KWWWWWWWWWWK..
    ...KKWWWWWWKK...
    .....KKKKKK.....
    ................
    """,
    # 12 a vertical scroll bar: arrow buttons, track and thumb
    """
    ....KKKKKKKK....
    ....KLLLLLLK....
    ....KLLKKLLK....
    ....KLKKKKLK....
    ....KLLLLLLK....
    ....KKKKKKKK....
    ....KllllllK....
    ....KGGGGGGK....
    ....KGGGGGGK....
    ....KGGGGGGK....
    ....KllllllK....
    ....KKKKKKKK....
    ....KLLLLLLK....
    ....KLKKKKLK....
    ....KLLKKLLK....
    ....KKKKKKKK....
    """,
    # 13 a progress bar, about two thirds done
    """
    ................
    ................
    ................
    ................
    ................
    KKKKKKKKKKKKKKKK
    KnnnnnnnnnWWWWWK
    KNNNNNNNNNWWWWWK
    KNNNNNNNNNWWWWWK
    KNNNNNNNNNWWWWWK
    KKKKKKKKKKKKKKKK
    ................
    ................
    ................
    ................
    ................
    """,
    # 14 a tree of items joined by lines
    """
    DDD.............
    DDD.KKKKKK......
    DDD.............
    .G..............
    .G..BBB.........
    .GGGBBB.KKKKKK..
    .G..BBB.........
    .G...G..........
    .G...G..BBB.....
    .G...GGGBBB.KKKK
    .G......BBB.....
    .G..............
    .G..BBB.........
    .GGGBBB.KKKKKK..
    ....BBB.........
    ................
    """,
    # 15 a ticked check box
    """
    ................
    ................
    ..KKKKKKKKKKKK..
    ..KWWWWWWWWWWK..
    ..KWWWWWWWWDDK..
    ..KWWWWWWWDDDK..
    ..KWWWWWWDDDWK..
    ..KWDWWWDDDWWK..
    ..KWDDWDDDWWWK..
    ..KWDDDDDWWWWK..
    ..KWWDDDWWWWWK..
    ..KWWWDWWWWWWK..
    ..KWWWWWWWWWWK..
    ..KKKKKKKKKKKK..
    ................
    ................
    """,
    # 16 a status bar along the foot of a window, in panes with a size grip
    """
    KKKKKKKKKKKKKKKK
    KBBBBBBBBBBBBBBK
    KBBBBBBBBBBBBBBK
    KWWWWWWWWWWWWWWK
    KWWWWWWWWWWWWWWK
    KWWWWWWWWWWWWWWK
    KWWWWWWWWWWWWWWK
    KWWWWWWWWWWWWWWK
    KWWWWWWWWWWWWWWK
    KGGGGGGGGGGGGGGK
    KllllllllGllllGK
    KllllllllGllllGK
    KlKKKKKllGlKKlGK
    KllllllllGllllGK
    KllllllllGllllGK
    KKKKKKKKKKKKKKKK
    """,
    # 17 a combo box: a field with its drop-down button, the list opened below
    """
    KKKKKKKKKKKKKKKK
    KWWWWWWWWKLLLLLK
    KWGGGGGWWKLLLLLK
    KWWWWWWWWKLKKKLK
    KWWWWWWWWKLLKLLK
    KWWWWWWWWKLLLLLK
    KKKKKKKKKKKKKKKK
    KWWWWWWWWWWWWWWK
    KWGGGGGGGWWWWWWK
    KWWWWWWWWWWWWWWK
    KBBBBBBBBBBBBBBK
    KBWWWWWWWWBBBBBK
    KBBBBBBBBBBBBBBK
    KWWWWWWWWWWWWWWK
    KWGGGGGWWWWWWWWK
    KKKKKKKKKKKKKKKK
    """,
    # 18 a framed box with its label on the top edge
    """
    ................
    ........K.......
    ........K.......
    ....KK..KK......
    ......K.K.K.....
    .GGWWKKWKWKWGGG.
    .GWWKWKWKWKWWWG.
    .GWWWKKWKKWWWWG.
    .GWWWWWWWWWWWWG.
    .GWWWWWWWWWWWWG.
    .GWWWWWWWWWWWWG.
    .GWWWWWWWWWWWWG.
    .GWWWWWWWWWWWWG.
    .GGGGGGGGGGGGGG.
    ................
    ................
    """,
    # 19 a row of toolbar buttons
    """
    ................
    ................
    ................
    ................
    GGGGGGGGGGGGGGGG
    llllllllllllllll
    lKKKKlKKKKlKKKKl
    lKRRKlKNNKlKBBKl
    lKRRKlKNNKlKBBKl
    lKRRKlKNNKlKBBKl
    lKKKKlKKKKlKKKKl
    llllllllllllllll
    GGGGGGGGGGGGGGGG
    ................
    ................
    ................
    """,
    # 20 a list box: lines of text, one selected, with its scroll bar
    """
    KKKKKKKKKKKKKKKK
    KWWWWWWWWWWKlllK
    KWGGGGGGWWWKGGGK
    KWWWWWWWWWWKGGGK
    KBBBBBBBBBBKGGGK
    KBWWWWWWWBBKlllK
    KBBBBBBBBBBKlllK
    KWWWWWWWWWWKlllK
    KWGGGGGWWWWKlllK
    KWWWWWWWWWWKlllK
    KWGGGGGGGWWKlllK
    KWWWWWWWWWWKlllK
    KWGGGGWWWWWKlllK
    KWWWWWWWWWWKlllK
    KWWWWWWWWWWKlllK
    KKKKKKKKKKKKKKKK
    """,
]
PICTURE = 16


def picture_rows(art):
    rows = [line.strip() for line in art.strip().splitlines()]
    assert len(rows) == PICTURE and all(len(r) == PICTURE for r in rows), art
    return rows


def tree_strip():
    pictures = [picture_rows(art) for art in TREE_PICTURES]
    assert len(pictures) == 21
    width = PICTURE * len(pictures)
    pixels = bytearray()
    for y in reversed(range(PICTURE)):  # bottom row first
        for rows in pictures:
            for ch in rows[y]:
                if ch == ".":
                    pixels += bytes((MAGENTA[2], MAGENTA[1], MAGENTA[0], 0))
                else:
                    r, g, b = PALETTE[ch]
                    assert (r, g, b) != MAGENTA
                    pixels += bytes((b, g, r, 255))
    info = struct.pack("<IiiHHIIiiII", 40, width, PICTURE, 1, 32, 0, len(pixels), 2835, 2835, 0, 0)
    offset = 14 + len(info)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    return header + info + pixels


def write(name, data):
    path = os.path.join(ROOT, "resources", name)
    with open(path, "wb") as f:
        f.write(data)
    print(f"{path}: {len(data)} bytes")


if __name__ == "__main__":
    write("finder.cur", cursor_file(cursor_pixels()))
    write("tree_images.bmp", tree_strip())
