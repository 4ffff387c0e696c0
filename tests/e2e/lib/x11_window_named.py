"""Prints the id of each top-level X11 window whose _NET_WM_NAME is the
given title; exit 1 when there is none. Usage: x11_window_named.py TITLE.
xdotool does not match titles that a window gives as UTF8_STRING only
(SDL's message boxes do). Uses libX11 through ctypes."""
import ctypes
import sys


def main():
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XQueryTree.argtypes = [
        ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
        ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
        ctypes.POINTER(ctypes.c_uint)]
    x11.XGetWindowProperty.argtypes = [
        ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long, ctypes.c_long,
        ctypes.c_int, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
        ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong),
        ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_void_p)]
    x11.XFree.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit("x11_window_named: cannot open the display")
    wanted = sys.argv[1].encode("utf-8")
    name_atom = x11.XInternAtom(display, b"_NET_WM_NAME", 0)
    root, parent = ctypes.c_ulong(), ctypes.c_ulong()
    children = ctypes.POINTER(ctypes.c_ulong)()
    count = ctypes.c_uint()
    found = []
    if x11.XQueryTree(display, x11.XDefaultRootWindow(display), ctypes.byref(root),
                      ctypes.byref(parent), ctypes.byref(children), ctypes.byref(count)):
        for i in range(count.value):
            window = children[i]
            kind, bits = ctypes.c_ulong(), ctypes.c_int()
            items, after = ctypes.c_ulong(), ctypes.c_ulong()
            data = ctypes.c_void_p()
            if x11.XGetWindowProperty(display, window, name_atom, 0, 1024, 0, 0,
                                      ctypes.byref(kind), ctypes.byref(bits),
                                      ctypes.byref(items), ctypes.byref(after),
                                      ctypes.byref(data)) == 0 and data.value:
                if ctypes.string_at(data, items.value) == wanted:
                    found.append(window)
                x11.XFree(data)
        if children:
            x11.XFree(children)
    for window in found:
        print(window)
    sys.exit(0 if found else 1)


main()
