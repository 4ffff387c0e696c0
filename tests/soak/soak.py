"""Soak test of the headless editor: a million random keys, then Q.

Writes a key script of random keys (moves, Space, the F dialogue, the file
menu with N, S, L, A and other keys, stray keys), runs the real binary on it
with a fresh drive folder, and checks every map file it left against a model
of the editor kept here from the keys alone: the grid, the cursor, the
current field type, the GO cell and the saved maps. A lost or wrong cell in
any saved map or in the final autosave fails the test.

    python3 soak.py EDITOR [--keys N] [--seed S]
"""
import argparse
import os
import random
import subprocess
import sys
import tempfile
import time

COLUMNS, ROWS = 64, 30
CELLS = COLUMNS * ROWS
UP, LEFT, DOWN, RIGHT = 72, 75, 80, 77
SPACE, ENTER, ESC, BACKSPACE = 32, 13, 27, 8
GO = 6
# Characters DOS rejects in a name, and the folder separator: a typed name
# holding one cannot be saved (the maps folder has no subfolders).
UNSAVABLE = set(b':;<=>?[]\\')


class KeysRanOut(Exception):
    pass


def typed_number(text):
    """The value of a typed field number, or None when it is no number:
    leading blanks, a sign, decimal digits or $ and hex digits, nothing after;
    32 bits wide, the low 16 bits kept."""
    t = text.lstrip(" ")
    sign = 1
    if t[:1] in ("+", "-"):
        sign = -1 if t[0] == "-" else 1
        t = t[1:]
    if t.startswith("$"):
        digits = t[1:]
        if not digits or any(c not in "0123456789abcdefABCDEF" for c in digits):
            return None
        value = int(digits, 16)
        if value > 0xFFFFFFFF:
            return None
    else:
        if not t or any(c not in "0123456789" for c in t):
            return None
        value = int(t)
        if sign * value < -(2 ** 31) or sign * value > 2 ** 31 - 1:
            return None
    low = (sign * value) & 0xFFFF
    return low - 0x10000 if low >= 0x8000 else low


class Model:
    """The editor as the keys drive it, without drawing anything."""

    def __init__(self, keys):
        self.keys = iter(keys)
        self.grid = [0] * CELLS
        self.x = self.y = 0  # the cursor's cell
        self.current = 0
        self.go = -1
        self.files = {}  # lower-case name -> (real name, grid)
        self.quit = False

    def key(self):
        try:
            return next(self.keys)
        except StopIteration:
            raise KeysRanOut() from None

    def run(self):
        last = 0
        while not self.quit:
            self.act(last)
            last = self.key()
            if last == ESC:
                last = self.menu()

    def act(self, last):
        if last == UP and self.y > 0:
            self.y -= 1
        elif last == LEFT and self.x > 0:
            self.x -= 1
        elif last == DOWN and self.y < ROWS - 1:
            self.y += 1
        elif last == RIGHT and self.x < COLUMNS - 1:
            self.x += 1
        elif last == SPACE:
            self.place()
        elif last in (ord("F"), ord("f")):
            self.ask_field_type()

    def place(self):
        here = self.y * COLUMNS + self.x
        self.grid[here] = self.current
        if self.current == GO:
            if self.go >= 0 and self.go != here and self.grid[self.go] == GO:
                self.grid[self.go] = 0
            self.go = here
            self.x = self.y = 0
            self.current = 0

    def read_text(self):
        text = ""
        while True:
            k = self.key()
            if 32 <= k <= 122 and len(text) < 255:
                text += chr(k)
            if k == BACKSPACE:
                text = text[:-1]
            if k == ENTER:
                return text

    def ask_field_type(self):
        while True:
            n = typed_number(self.read_text())
            n = 0 if n is None else n
            if 0 <= n <= 14:
                self.current = n
                return

    def menu(self):
        k = self.key()
        c = chr(k).lower() if k < 128 else ""
        if c == "n":
            self.grid = [0] * CELLS
        elif c == "s":
            return self.save_dialogue()
        elif c == "l":
            return self.load_list(k)
        elif c == "a":
            self.x = self.y = 0
            self.current = 0
            self.grid = self.load("auto.map")
        elif c == "q":
            # The autosave before is kept as autoalt.map when it held another map.
            before = self.files.get("auto.map")
            if before is not None and before[1] != self.grid:
                real = self.files.get("autoalt.map", ("autoalt.map", None))[0]
                self.files["autoalt.map"] = (real, list(before[1]))
            self.save("auto.map")
            while self.key() != ENTER:
                pass
            self.quit = True
        return k

    def save_dialogue(self):
        name = b""
        while True:
            k = self.key()
            if 48 <= k <= 122 and len(name) < 6:
                name += bytes([k])
            if k == BACKSPACE:
                name = name[:-1]
            if k in (ENTER, ESC):
                break
        if k == ENTER and name and not UNSAVABLE & set(name):
            self.save(name.decode() + ".map")
        return k

    def save(self, name):
        real = self.files.get(name.lower(), (name, None))[0]
        self.files[name.lower()] = (real, list(self.grid))

    def load(self, name):
        entry = self.files.get(name.lower())
        return list(entry[1]) if entry else [0] * CELLS

    def listed(self):
        return sorted((real for real, _ in self.files.values()), key=lambda n: (n.lower(), n))

    def load_list(self, last):
        self.x = self.y = 0
        self.current = 0
        names = self.listed()
        selection = 1
        while last not in (ENTER, ESC):
            if last == UP:
                selection -= 1
            if last == DOWN:
                selection += 1
            if selection > len(names):
                selection = 1
            if selection < 1:
                selection = len(names)
            last = self.key()
        if last == ENTER and 1 <= selection <= len(names):
            self.grid = self.load(names[selection - 1])
        return last


class Keys:
    """Random keys, drawn as small actions a user might take."""

    NAMES = ["lev1", "LEV1", "Lev2", "a", "AB", "b7", "z9x", "auto", "AUTO", "map123"]
    STRAY = [c for c in range(256) if c not in (ESC, SPACE, ord("F"), ord("f"))]

    def __init__(self, rng):
        self.rng = rng
        self.keys = []
        self.actions = [
            (40, self.move), (18, self.space), (7, self.field_type), (1, self.go_field),
            (8, self.stray), (1.5, self.menu_other), (0.6, self.menu_new), (0.3, self.menu_autosave),
            (0.4, self.menu_save), (0.4, self.menu_list),
        ]
        self.weights = [w for w, _ in self.actions]

    def add(self, *codes):
        self.keys.extend(codes)

    def arrow(self, code):
        if self.rng.random() < 0.5:
            self.add(0, code)
        else:
            self.add(code)  # the capital letters H, K, P, M

    def move(self):
        self.arrow(self.rng.choice([UP, LEFT, DOWN, RIGHT, RIGHT, DOWN]))

    def space(self):
        self.add(SPACE)

    def entry(self, text):
        self.add(*text.encode(), ENTER)

    def field_type(self):
        r = self.rng
        self.add(r.choice([ord("F"), ord("f")]))
        roll = r.random()
        n = r.randrange(15)
        if roll < 0.55:
            self.entry(str(n))
        elif roll < 0.65:
            self.entry(r.choice(["  ", "+", "$", "0"]) + (format(n, "x") if False else str(n)))
        elif roll < 0.72:
            self.entry("$" + r.choice([format(n, "x"), format(n, "X")]))
        elif roll < 0.80:
            self.entry(str(r.randrange(15, 100000)))  # out of range: asked again
            self.entry(str(n))
        elif roll < 0.88:
            self.entry(r.choice(["", "x", "7 ", "1a", "-", " ", "$g", "+-1"]))  # the bell, 0
        elif roll < 0.94:
            self.add(*b"99", BACKSPACE, BACKSPACE, BACKSPACE)
            self.entry(str(n))
        else:
            self.add(0, r.choice([UP, DOWN, RIGHT, LEFT]))  # adds a letter: the bell, 0
            self.entry("")

    def go_field(self):
        self.add(ord("F"), *b"6", ENTER, SPACE)

    def stray(self):
        self.add(self.rng.choice(self.STRAY))

    def menu_other(self):
        r = self.rng
        k = r.choice([ESC, SPACE, ord("f"), ord("M"), ord("P"), ENTER, ord("x"), 0, ord("h")])
        self.add(ESC, k)
        if k == ord("f"):
            self.entry(str(r.randrange(15)))
        elif k == 0:
            self.add(r.choice([UP, DOWN, LEFT, RIGHT]))

    def menu_new(self):
        self.add(ESC, self.rng.choice(b"Nn"))

    def menu_autosave(self):
        self.add(ESC, self.rng.choice(b"Aa"))

    def menu_save(self):
        r = self.rng
        self.add(ESC, r.choice(b"Ss"))
        roll = r.random()
        if roll < 0.75:
            name = r.choice(self.NAMES).encode()
        elif roll < 0.85:
            name = b"x" + bytes([r.choice(sorted(UNSAVABLE))])
        else:
            name = b""
        if r.random() < 0.2:
            name += b"q" + bytes([BACKSPACE])
        if r.random() < 0.1:
            name += b"toolong"
        self.add(*name, ESC if r.random() < 0.15 else ENTER)

    def menu_list(self):
        r = self.rng
        self.add(ESC, r.choice(b"Ll"))
        for _ in range(r.randrange(6)):
            self.arrow(r.choice([UP, DOWN]))
            if r.random() < 0.1:
                self.add(r.choice(b"hp "))
        self.add(ESC if r.random() < 0.25 else ENTER)

    def draw(self, count):
        while len(self.keys) < count:
            self.rng.choices(self.actions, self.weights)[0][1]()
        self.add(ESC, ord("q"), ENTER)
        return self.keys


def as_script(keys):
    out = []
    for i, k in enumerate(keys):
        if k == ord("<"):
            out.append("<<")
        elif 32 <= k < 127:
            out.append(chr(k))
        else:
            out.append(f"<#{k}>")
        if i % 64 == 63:
            out.append("\n")
    return "".join(out)


def map_bytes(grid):
    return "".join(f"{v} " for v in grid).encode()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("editor")
    parser.add_argument("--keys", type=int, default=1_000_000)
    parser.add_argument("--seed", type=int, default=int(os.environ.get("SOAK_SEED", time.time_ns() % 2**32)))
    args = parser.parse_args()
    print(f"soak: {args.keys} keys, seed {args.seed} (SOAK_SEED={args.seed} repeats this run)")
    keys = Keys(random.Random(args.seed)).draw(args.keys)
    model = Model(keys)
    model.run()

    with tempfile.TemporaryDirectory() as work:
        script = os.path.join(work, "keys")
        with open(script, "w") as f:
            f.write(as_script(keys))
        drive = os.path.join(work, "c")
        os.mkdir(drive)
        started = time.monotonic()
        run = subprocess.run([args.editor, "--headless", "--keys", script, "--drive-c", drive,
                              "--seed", str(args.seed)], stdout=subprocess.DEVNULL,
                             stderr=subprocess.PIPE)
        seconds = time.monotonic() - started
        if run.returncode != 0:
            sys.exit(f"soak: editor ended with exit code {run.returncode}: {run.stderr.decode()}")
        maps = os.path.join(drive, "zeb", "zeb", "eigene")
        found = sorted(os.listdir(maps))
        wanted = sorted(real for real, _ in model.files.values())
        if found != wanted:
            sys.exit(f"soak: maps folder holds {found}, the model {wanted}")
        for real, grid in model.files.values():
            with open(os.path.join(maps, real), "rb") as f:
                data = f.read()
            if data != map_bytes(grid):
                cells = data.decode(errors="replace").split()
                wrong = [i for i in range(CELLS) if i >= len(cells) or cells[i] != str(grid[i])]
                sys.exit(f"soak: {real} differs from the model in {len(wrong)} cells, "
                         f"first cell {wrong[0]}")
    print(f"soak: {len(keys)} keys in {seconds:.1f} s ({len(keys) / seconds:,.0f} keys/s); "
          f"{len(model.files)} maps and the autosave match the model")


if __name__ == "__main__":
    main()
