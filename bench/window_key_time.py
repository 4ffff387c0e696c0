#!/usr/bin/env python3
"""Times key presses in the editor's window, from the key to the changed picture.

    window_key_time.py WINDOW PRESSES OUT_JSON

WINDOW is the X window id of the editor (on $DISPLAY, with the keyboard),
its picture at the cursor's start, cell (0, 0). Each press is a Right arrow,
then a Left, and so on, sent with XTest from this process; the time runs
from just before the key goes to the X server until an XGetImage of the
band of the first two cells of the top row, where the cursor goes back and
forth, first differs from what it showed before the key. Both ends are on
this process's monotonic clock; the resolution is the time one XGetImage of
the band takes while the editor waits, which OUT_JSON reports beside the
times (milliseconds).
"""
import ctypes
import ctypes.util
import json
import random
import statistics
import sys
import time

# Screen pixels of cells (0, 0) and (1, 0) with the cursor frame on either
# (the frame, 11 x 11, lies on the cells' border lines).
BAND_WIDTH = 21
BAND_HEIGHT = 11
SCREEN_WIDTH = 640
SCREEN_HEIGHT = 480
# Longest wait for a picture to change, and the pause between presses
# (the editor is back waiting for a key long before it ends).
CHANGE_TIMEOUT_S = 5.0
PAUSE_S = (0.05, 0.1)
# Looks at the band timed for the resolution.
LOOKS = 100
ALL_PLANES = ctypes.c_ulong(0xFFFFFFFF)
Z_PIXMAP = 2


class XImage(ctypes.Structure):
    """The leading fields of Xlib's XImage, up to those read here."""

    _fields_ = [
        ("width", ctypes.c_int),
        ("height", ctypes.c_int),
        ("xoffset", ctypes.c_int),
        ("format", ctypes.c_int),
        ("data", ctypes.POINTER(ctypes.c_char)),
        ("byte_order", ctypes.c_int),
        ("bitmap_unit", ctypes.c_int),
        ("bitmap_bit_order", ctypes.c_int),
        ("bitmap_pad", ctypes.c_int),
        ("depth", ctypes.c_int),
        ("bytes_per_line", ctypes.c_int),
    ]


def load_x11():
    x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    xtst = ctypes.CDLL(ctypes.util.find_library("Xtst") or "libXtst.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XGetImage.restype = ctypes.POINTER(XImage)
    x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                              ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    x11.XDestroyImage.argtypes = [ctypes.POINTER(XImage)]
    x11.XGetGeometry.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_void_p] * 7
    x11.XStringToKeysym.restype = ctypes.c_ulong
    x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
    x11.XKeysymToKeycode.restype = ctypes.c_ubyte
    x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                       ctypes.c_ulong]
    return x11, xtst


class Window:
    def __init__(self, x11, xtst, window):
        self.x11, self.xtst, self.window = x11, xtst, window
        self.display = x11.XOpenDisplay(None)
        if not self.display:
            sys.exit("window_key_time: cannot open the display")
        root, x, y = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_int()
        width, height, border, depth = (ctypes.c_uint() for _ in range(4))
        x11.XGetGeometry(self.display, window, ctypes.byref(root), ctypes.byref(x),
                         ctypes.byref(y), ctypes.byref(width), ctypes.byref(height),
                         ctypes.byref(border), ctypes.byref(depth))
        # The picture at its whole scale, centred on black (window pixels).
        self.scale = min(width.value // SCREEN_WIDTH, height.value // SCREEN_HEIGHT)
        self.left = (width.value - SCREEN_WIDTH * self.scale) // 2
        self.top = (height.value - SCREEN_HEIGHT * self.scale) // 2
        self.size = f"{width.value}x{height.value}"

    def band(self):
        image = self.x11.XGetImage(self.display, self.window, self.left, self.top,
                                   BAND_WIDTH * self.scale, BAND_HEIGHT * self.scale,
                                   ALL_PLANES, Z_PIXMAP)
        if not image:
            sys.exit("window_key_time: XGetImage failed")
        pixels = ctypes.string_at(image.contents.data,
                                  image.contents.bytes_per_line * image.contents.height)
        self.x11.XDestroyImage(image)
        return pixels

    def press(self, keysym_name):
        code = self.x11.XKeysymToKeycode(self.display,
                                         self.x11.XStringToKeysym(keysym_name.encode()))
        self.xtst.XTestFakeKeyEvent(self.display, code, 1, 0)
        self.xtst.XTestFakeKeyEvent(self.display, code, 0, 0)
        self.x11.XFlush(self.display)


def time_press(window, key):
    """Milliseconds from the key to the changed band."""
    before = window.band()
    start = time.perf_counter()
    window.press(key)
    while True:
        seen = window.band()
        now = time.perf_counter()
        if seen != before:
            return (now - start) * 1e3
        if now - start > CHANGE_TIMEOUT_S:
            sys.exit(f"window_key_time: the picture did not change after {key}")


def look_ms(window):
    """Milliseconds one look at the band takes while the editor waits."""
    times = []
    for _ in range(LOOKS):
        start = time.perf_counter()
        window.band()
        times.append((time.perf_counter() - start) * 1e3)
    return statistics.median(times)


def main():
    window_id, presses, out = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
    x11, xtst = load_x11()
    window = Window(x11, xtst, window_id)
    poll_ms = look_ms(window)
    times = []
    for i in range(presses):
        times.append(time_press(window, "Right" if i % 2 == 0 else "Left"))
        time.sleep(random.uniform(*PAUSE_S))
    with open(out, "w", encoding="utf-8") as f:
        json.dump({"window": window.size, "scale": window.scale, "key_ms": times,
                   "poll_ms": poll_ms}, f)


if __name__ == "__main__":
    main()
