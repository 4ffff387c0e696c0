"""Writes the icon group of a Windows program, as the resource compiler
read it back from the program (x86_64-w64-mingw32-windres -i PROGRAM.exe
-O res -o FILE.res), as an .ico file again, the sizes in the group's order.
Usage: exe_icon.py FILE.res OUT.ico. Exit 1 when it holds no icon group."""
import struct
import sys

RT_ICON = 3
RT_GROUP_ICON = 14


def name_or_id(data, at):
    """A resource type or name: 0xFFFF and a number, or a UTF-16 string."""
    (first,) = struct.unpack_from("<H", data, at)
    if first == 0xFFFF:
        return struct.unpack_from("<H", data, at + 2)[0], at + 4
    end = at
    while struct.unpack_from("<H", data, end)[0] != 0:
        end += 2
    return data[at:end].decode("utf-16-le"), end + 2


def resources(data):
    """(type, name, bytes) of each resource in the .res file."""
    at = 0
    while at + 8 <= len(data):
        size, header = struct.unpack_from("<II", data, at)
        kind, after = name_or_id(data, at + 8)
        name, _ = name_or_id(data, after)
        start = at + header
        yield kind, name, data[start:start + size]
        at = (start + size + 3) & ~3


def main():
    with open(sys.argv[1], "rb") as res:
        data = res.read()
    icons = {}
    groups = []
    for kind, name, body in resources(data):
        if kind == RT_ICON:
            icons[name] = body
        elif kind == RT_GROUP_ICON:
            groups.append(body)
    if not groups:
        print("exe_icon: no icon group", file=sys.stderr)
        sys.exit(1)
    group = groups[0]
    _, _, count = struct.unpack_from("<HHH", group, 0)
    entries = [struct.unpack_from("<BBBBHHIH", group, 6 + 14 * i) for i in range(count)]
    out = struct.pack("<HHH", 0, 1, count)
    offset = 6 + 16 * count
    pictures = b""
    for width, height, colours, _, planes, bits, _, icon_id in entries:
        picture = icons[icon_id]
        out += struct.pack("<BBBBHHII", width, height, colours, 0, planes, bits, len(picture),
                           offset + len(pictures))
        pictures += picture
    with open(sys.argv[2], "wb") as ico:
        ico.write(out + pictures)


main()
