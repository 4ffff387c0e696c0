"""Checks screenshots of the editor's window while it shows the exit screen in
text mode: every cell of the 80 x 25 text screen drawn in the 8 x 16 font,
scaled by the largest whole factor and centred on black, in the colours of the
exit screen, with the name "ZEB" blinking.

Usage: text_window.py SOURCE_DIR TEXT_DUMP SHOT.ppm...
Prints the blink phase of each shot ("shown" or "hidden"); exit 1 when a
pixel is wrong (named on standard error)."""
import re
import sys

COLUMNS, ROWS, GLYPH_W, GLYPH_H = 80, 25, 8, 16
VGA = [0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
       0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF]
BLINKING_NAME = "ZEB"


def load_font(source_dir):
    font = {}
    with open(source_dir + "/platform/font8x16.cpp", encoding="utf-8") as f:
        for line in f:
            m = re.match(r"\s*\{(.*)\},\s*// (\d+)", line)
            if m:
                font[int(m.group(2))] = [int(v, 16) for v in m.group(1).split(",")]
    assert len(font) == 256, "font table not found"
    return font


def load_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    fields = re.match(rb"P6\s+(\d+)\s+(\d+)\s+(\d+)\s", data)
    width, height = int(fields.group(1)), int(fields.group(2))
    pixels = data[fields.end():]
    return width, height, pixels


def line_colours(line):
    """Foreground colour of each column of an exit screen line, and the
    columns that blink."""
    if line.startswith("Danke"):
        start = line.index(BLINKING_NAME)
        blink = set(range(start, start + len(BLINKING_NAME)))
        return [14 if c in blink else 12 for c in range(COLUMNS)], blink
    if line.startswith("==>"):
        return [9] * COLUMNS, set()
    if line.startswith("Zum Beenden"):
        return [8] * COLUMNS, set()
    return [7] * COLUMNS, set()


def main():
    source_dir, dump = sys.argv[1], sys.argv[2]
    font = load_font(source_dir)
    with open(dump, encoding="utf-8") as f:
        lines = f.read().split("\n")[:ROWS]
    lines += [""] * (ROWS - len(lines))
    for shot in sys.argv[3:]:
        width, height, pixels = load_ppm(shot)
        scale = max(1, min(width // (COLUMNS * GLYPH_W), height // (ROWS * GLYPH_H)))
        x0 = (width - COLUMNS * GLYPH_W * scale) // 2
        y0 = (height - ROWS * GLYPH_H * scale) // 2

        def colour_at(x, y):
            i = 3 * (y * width + x)
            return (pixels[i] << 16) | (pixels[i + 1] << 8) | pixels[i + 2]

        def cell_matches(column, row, code, colour):
            glyph = font[code]
            for gy in range(GLYPH_H):
                for gx in range(GLYPH_W):
                    want = VGA[colour] if glyph[gy] & (0x80 >> gx) else 0
                    for sy in range(scale):
                        for sx in range(scale):
                            x = x0 + (column * GLYPH_W + gx) * scale + sx
                            y = y0 + (row * GLYPH_H + gy) * scale + sy
                            if colour_at(x, y) != want:
                                return False
            return True

        shot_phase = None
        for row, line in enumerate(lines):
            colours, blink = line_colours(line)
            codes = list(line.ljust(COLUMNS).encode("cp437"))
            for column in range(COLUMNS):
                if column in blink:
                    shown = cell_matches(column, row, codes[column], colours[column])
                    hidden = cell_matches(column, row, ord(" "), colours[column])
                    phase = "shown" if shown else "hidden" if hidden else None
                    if phase is None or shot_phase not in (None, phase):
                        print(f"{shot}: blinking cell ({column}, {row}) is neither shown nor hidden "
                              "throughout", file=sys.stderr)
                        return 1
                    shot_phase = phase
                elif not cell_matches(column, row, codes[column], colours[column]):
                    print(f"{shot}: cell ({column}, {row}) does not show {line[column:column + 1]!r} "
                          f"in colour {colours[column]}", file=sys.stderr)
                    return 1
        border = [(x, y) for y in list(range(0, y0)) + list(range(height - y0, height))
                  for x in range(0, width, 3)]
        border += [(x, y) for x in list(range(0, x0)) + list(range(width - x0, width))
                   for y in range(0, height, 3)]
        if any(colour_at(x, y) != 0 for x, y in border):
            print(f"{shot}: the border around the text screen is not black", file=sys.stderr)
            return 1
        print(shot_phase)
    return 0


sys.exit(main())
