"""The commands that the README and docs/ENGINEERING.md show still work.

    readme_commands.py EDITOR SRC

Every command line in a code block (indented by four blanks) is one of:

- a synopsis (it holds "[", "A|B", "..." or a placeholder in capitals): not run, but every option it
  shows must be in the help of its program (zeb-editor, or zebmap and the
  command it names);
- a command the test command runs in one of its stages or tests (HEAVY: the
  file that runs it must still hold the line that does), or a measurement
  run by hand (BY_HAND: the script must exist and parse);
- a cheap one, run here in a throw-away folder with a throw-away home,
  against the built zeb-editor and zebmap (found beside EDITOR), with the
  first level of the README as level1.map and auto.map. Lines after it in
  the same block that are no commands are what it prints: each must be
  among its output lines, and it may print nothing else on standard error.
  Otherwise it must end with an exit code its program gives for success
  (zebmap: also 1, findings; zeb-editor --headless: 3, the key script ran out).

A command line fits none of these: the test fails and names it.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile

PROGRAMS = ("zeb-editor", "zebmap", "env", "mkdir", "cp", "printf")
OTHER_COMMANDS = ("bash", "sudo", "cmake", "python3", "tiled", "ctest", "node")

# Command line prefix -> [(file in SRC, text that file must hold)], what runs it.
HEAVY = {
    "bash scripts/run.sh": [("scripts/test.sh", "bash scripts/run.sh --version")],
    "bash scripts/test.sh": [(".ci/run", "bash scripts/test.sh")],
    "bash scripts/build-deb.sh": [("tests/packaging/deb.sh", "scripts/build-deb.sh")],
    # Installing needs root on the machine itself: deb.sh unpacks the package
    # with dpkg -x and runs its programs from there.
    "sudo apt install ./build/deb/": [("tests/packaging/deb.sh", 'dpkg -x "$deb"'),
                                      ("tests/fresh/run.sh", "apt install -y ./build/deb/*.deb")],
    "bash scripts/build-web.sh": [("tests/e2e/web_page.sh", "scripts/build-web.sh")],
    "python3 -m http.server": [("tests/e2e/web_page.sh", "python3 -m http.server")],
    # The Windows build under Wine.
    "bash scripts/build-windows.sh": [("scripts/test.sh", "bash tests/windows/run.sh"),
                                      ("tests/windows/run.sh", "scripts/build-windows.sh")],
    "cmake -S . -B BUILD -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake": [
        ("scripts/build-windows.sh", '-G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain"')],
    "bash scripts/make-pictures.sh": [
        ("scripts/make-pictures.sh", "tests/docs/make_pictures.sh"),
        ("tests/docs/pictures_check.sh", "tests/docs/make_pictures.sh"),
        ("scripts/make-pictures.sh", "ZEB_WEB_PICTURES=\"write\" bash tests/e2e/web_page.sh"),
        ("tests/e2e/web_page.sh", "tests/docs/web_pictures.sh"),
    ],
    # The configure and build without tests: the headless-only build stage.
    "cmake -S . -B build/install": [("tests/build/no_window.sh", "-DZEB_TESTS=OFF")],
    "cmake --build build/install": [("tests/build/no_window.sh", "cmake --build")],
    "sudo cmake --install build/install": [("tests/packaging/install_tree.sh", "cmake --install")],
    "cmake --install build/install": [("tests/packaging/install_tree.sh", "cmake --install")],
    "tiled --export-map zeb": [("tests/e2e/zebmap_tiled_extension.sh", "tiled --export-map zeb")],
    "tiled --export-map tmx": [("tests/e2e/zebmap_tiled_extension.sh",
                                'tiled --export-map "$back"')],
    "ctest --test-dir build/release": [("scripts/test.sh", 'ctest --preset "$preset"')],
    "bash fuzz/run.sh": [("scripts/test.sh", "bash fuzz/run.sh")],
    "bash scripts/release.sh": [("scripts/test.sh", "bash tests/fresh/run.sh"),
                                ("tests/fresh/run.sh", "scripts/release.sh")],
}
# Measurements: the test command asserts no times.
BY_HAND = ("bash bench/run.sh", "bash bench/zebmap_bench.sh", "bash bench/window_idle.sh",
           "bash bench/web_figures.sh")

failures = []


def fail(message):
    failures.append(message)


def code_blocks(text):
    """The indented code blocks of a Markdown text, each a list of lines without the indent."""
    blocks = []
    block = None
    previous_blank = True
    for line in text.split("\n"):
        if line.startswith("    ") and (block is not None or previous_blank):
            if block is None:
                block = []
                blocks.append(block)
            block.append(line)
        elif not line.strip():
            if block is not None:
                block.append("")
        else:
            block = None
        previous_blank = not line.strip()
    result = []
    for lines in blocks:
        indent = min(len(l) - len(l.lstrip()) for l in lines if l.strip())
        result.append([l[indent:] for l in lines])
    return result


def joined_lines(block):
    """The lines of a block with continuations (a leading blank, a trailing \\) joined."""
    lines = []
    for line in block:
        if lines and (line[:1] == " " and line.strip() or lines[-1].endswith("\\")):
            lines[-1] = lines[-1].rstrip("\\").rstrip() + " " + line.strip()
        else:
            lines.append(line.rstrip())
    return lines


def first_word(line):
    return line.split(" ", 1)[0] if line else ""


def is_command(line):
    return first_word(line) in PROGRAMS + OTHER_COMMANDS


def is_synopsis(line):
    """Brackets, alternatives (A|B; a pipe between commands has blanks), repetition, or
    a placeholder in capitals such as zebmap's A B."""
    if re.search(r"\[|\S\|\S|\.\.\.", line):
        return True
    return first_word(line) in ("zeb-editor", "zebmap") and any(
        re.fullmatch(r"[A-Z][A-Z0-9_.]*", word) for word in line.split()[1:])


def options_of(text):
    return set(re.findall(r"(?<![\w-])(--[a-z][a-z-]*)", text))


class Programs:
    def __init__(self, editor):
        self.editor = editor
        self.zebmap = os.path.join(os.path.dirname(editor), "zebmap")
        self.helps = {}

    def help(self, program, command=None):
        key = (program, command)
        if key not in self.helps:
            binary = self.editor if program == "zeb-editor" else self.zebmap
            args = [binary, command, "--help"] if command else [binary, "--help"]
            run = subprocess.run(args, capture_output=True, text=True, timeout=60)
            self.helps[key] = run.stdout
        return self.helps[key]

    def zebmap_commands(self):
        return set(re.findall(r"^  zebmap (\w+) ", self.help("zebmap"), re.M)) - {"help"}


def check_synopsis(line, programs, where):
    for alternative in re.split(r" \| (?=zeb)", line):
        words = alternative.split()
        program = words[0]
        if program not in ("zeb-editor", "zebmap"):
            continue
        known = options_of(programs.help(program))
        if program == "zebmap" and len(words) > 1 and words[1] in programs.zebmap_commands():
            known |= options_of(programs.help("zebmap", words[1]))
        for option in sorted(options_of(alternative) - known):
            fail(f"{where}: {option} of '{alternative}' is in no help of {program}")


def heavy_entry(line):
    for prefix, runners in HEAVY.items():
        if line.startswith(prefix):
            return runners
    return None


def check_heavy(line, runners, src, where):
    for file, needle in runners:
        path = os.path.join(src, file)
        text = open(path, encoding="utf-8").read() if os.path.exists(path) else ""
        if needle not in text:
            fail(f"{where}: '{line}' is to be run by {file}, which does not hold '{needle}'")


def check_by_hand(line, src, where):
    script = os.path.join(src, line.split()[1])
    if not os.path.exists(script):
        fail(f"{where}: '{line}': {line.split()[1]} does not exist")
    elif subprocess.run(["bash", "-n", script]).returncode != 0:
        fail(f"{where}: '{line}': {line.split()[1]} does not parse")


class Sandbox:
    """A throw-away folder and home where the cheap commands run."""

    def __init__(self, programs, src):
        self.root = tempfile.mkdtemp()
        self.cwd = os.path.join(self.root, "run")
        self.home = os.path.join(self.root, "home")
        bin_dir = os.path.join(self.root, "bin")
        for folder in (self.cwd, self.home, bin_dir):
            os.mkdir(folder)
        os.symlink(programs.editor, os.path.join(bin_dir, "zeb-editor"))
        os.symlink(programs.zebmap, os.path.join(bin_dir, "zebmap"))
        for folder in ("tests", "tools"):
            os.symlink(os.path.join(src, folder), os.path.join(self.cwd, folder))
        self.env = {key: value for key, value in os.environ.items()
                    if not key.startswith(("XDG_", "ZEB_", "SDL_"))}
        self.env.update(HOME=self.home, PATH=bin_dir + os.pathsep + os.environ["PATH"])
        self.prepare_level(programs, src)

    def prepare_level(self, programs, src):
        """level1.map and auto.map, the README's first level."""
        keys = os.path.join(src, "tests", "docs", "keys")
        script = "".join(open(os.path.join(keys, name), encoding="utf-8").read()
                         for name in ("1-choose.keys", "2-place.keys", "3-go.keys", "4-save.keys",
                                      "5-load.keys", "6-quit.keys"))
        drive = os.path.join(self.root, "drive")
        os.mkdir(drive)
        subprocess.run([programs.editor, "--headless", "--keys", "-", "--drive-c", drive],
                       input=script, capture_output=True, text=True, timeout=60)
        maps = os.path.join(drive, "zeb", "zeb", "eigene")
        for name in ("level1.map", "auto.map"):
            shutil.copy(os.path.join(maps, name), self.cwd)

    def run(self, line):
        return subprocess.run(["bash", "-c", line], cwd=self.cwd, env=self.env,
                              stdin=subprocess.DEVNULL, capture_output=True, text=True,
                              timeout=120)


def success_codes(line):
    words = line.split()
    program = words[words.index("zeb-editor")] if "zeb-editor" in words else words[0]
    if program == "zebmap":
        return {0, 1}
    if program == "zeb-editor" and "--headless" in words:
        return {0, 3}
    return {0}


def check_cheap(line, expected, sandbox, where):
    run = sandbox.run(line)
    output = [l.rstrip() for l in (run.stdout + run.stderr).split("\n") if l.strip()]
    errors = [l.rstrip() for l in run.stderr.split("\n") if l.strip()]
    if expected:
        for wanted in expected:
            if wanted not in output:
                fail(f"{where}: '{line}' did not print '{wanted}'; it printed {output}")
        for error in errors:
            if error not in expected:
                fail(f"{where}: '{line}' printed '{error}', which the text does not show")
    elif run.returncode not in success_codes(line):
        fail(f"{where}: '{line}' ended with exit code {run.returncode}: {run.stderr.strip()}")


def check_file(name, src, programs, sandbox):
    text = open(os.path.join(src, name), encoding="utf-8").read()
    seen = 0
    for block in code_blocks(text):
        lines = joined_lines(block)
        for index, line in enumerate(lines):
            if not is_command(line):
                continue
            seen += 1
            where = name
            if is_synopsis(line):
                runners = heavy_entry(line)
                if runners:
                    check_heavy(line, runners, src, where)
                elif line.startswith(BY_HAND):
                    check_by_hand(line, src, where)
                else:
                    check_synopsis(line, programs, where)
                continue
            runners = heavy_entry(line)
            if runners:
                check_heavy(line, runners, src, where)
            elif line.startswith(BY_HAND):
                check_by_hand(line, src, where)
            elif first_word(line) in PROGRAMS:
                expected = []
                for after in lines[index + 1:]:
                    if is_command(after):
                        break
                    if after.strip():
                        expected.append(after.strip())
                check_cheap(line, expected, sandbox, where)
            else:
                fail(f"{where}: neither run here nor named as run by the test command")
    return seen


def main():
    editor, src = os.path.realpath(sys.argv[1]), os.path.realpath(sys.argv[2])
    programs = Programs(editor)
    sandbox = Sandbox(programs, src)
    try:
        counts = {name: check_file(name, src, programs, sandbox)
                  for name in ("README.md", "docs/ENGINEERING.md")}
    finally:
        shutil.rmtree(sandbox.root)
    if counts["README.md"] < 10:
        fail(f"only {counts['README.md']} commands found in README.md: the test no longer reads it")
    for message in failures:
        print(f"FAIL: {message}", file=sys.stderr)
    if failures:
        sys.exit(1)
    print("commands: " + ", ".join(f"{name} {count}" for name, count in counts.items()))


if __name__ == "__main__":
    main()
