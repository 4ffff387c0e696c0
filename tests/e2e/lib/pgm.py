"""Reads the editor's PGM screen dumps: 640 x 480 colour numbers 0..15."""
import sys


def load(path):
    with open(path, "rb") as f:
        data = f.read()
    header, _, rest = data.partition(b"\n")
    size, _, rest = rest.partition(b"\n")
    maxval, _, pixels = rest.partition(b"\n")
    assert header == b"P5" and size == b"640 480" and maxval == b"15", path
    assert len(pixels) == 640 * 480, path
    return pixels


def pixel(pixels, x, y):
    return pixels[y * 640 + x]


def expect(pixels, checks):
    """checks: list of (x, y, colour); exits 1 naming every mismatch."""
    bad = [(x, y, c, pixel(pixels, x, y)) for x, y, c in checks if pixel(pixels, x, y) != c]
    for x, y, want, got in bad:
        print(f"pixel ({x}, {y}): colour {got}, expected {want}", file=sys.stderr)
    if bad:
        sys.exit(1)
