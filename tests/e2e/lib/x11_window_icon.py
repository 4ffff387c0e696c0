"""Writes the largest icon an X11 window offers in its _NET_WM_ICON property
(what task bars and window switchers show) as a binary PPM picture.
Usage: x11_window_icon.py WINDOW_ID OUT.ppm. Exit 1 when the window has no
icon. Uses libX11 through ctypes, so that no further tool is needed."""
import ctypes
import sys

AnyPropertyType = 0


def icon_values(window):
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XGetWindowProperty.argtypes = [
        ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long, ctypes.c_long,
        ctypes.c_int, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
        ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong),
        ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_void_p)]
    x11.XFree.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit("x11_window_icon: cannot open the display")
    kind = ctypes.c_ulong()
    bits = ctypes.c_int()
    count = ctypes.c_ulong()
    after = ctypes.c_ulong()
    data = ctypes.c_void_p()
    atom = x11.XInternAtom(display, b"_NET_WM_ICON", 0)
    status = x11.XGetWindowProperty(display, window, atom, 0, 1 << 24, 0, AnyPropertyType,
                                    ctypes.byref(kind), ctypes.byref(bits), ctypes.byref(count),
                                    ctypes.byref(after), ctypes.byref(data))
    values = []
    if status == 0 and data.value and bits.value == 32:
        # Format 32 properties come as C longs, one value each.
        values = list(ctypes.cast(data, ctypes.POINTER(ctypes.c_ulong))[:count.value])
    if data.value:
        x11.XFree(data)
    x11.XCloseDisplay(display)
    return values


def main():
    values = icon_values(int(sys.argv[1], 0))
    best = None
    at = 0
    # The property holds icons one after the other: width, height, then
    # width x height ARGB pixels row after row.
    while at + 2 <= len(values):
        width, height = values[at], values[at + 1]
        pixels = values[at + 2:at + 2 + width * height]
        if len(pixels) != width * height:
            break
        if best is None or width * height > best[0] * best[1]:
            best = (width, height, pixels)
        at += 2 + width * height
    if best is None:
        print("x11_window_icon: the window has no _NET_WM_ICON", file=sys.stderr)
        sys.exit(1)
    width, height, pixels = best
    with open(sys.argv[2], "wb") as out:
        out.write(b"P6\n%d %d\n255\n" % (width, height))
        out.write(bytes(channel for argb in pixels
                        for channel in ((argb >> 16) & 255, (argb >> 8) & 255, argb & 255)))


main()
