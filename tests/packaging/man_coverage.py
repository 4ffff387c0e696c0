"""The man pages cover what the README and the programs' help tell a user.

    man_coverage.py README EDITOR_PAGE ZEBMAP_PAGE EDITOR_HELP ZEBMAP_HELP

EDITOR_PAGE and ZEBMAP_PAGE are the pages as man renders them (wide, so that
no word is broken across lines); EDITOR_HELP is the output of
`zeb-editor --help`, ZEBMAP_HELP that of `zebmap --help` followed by that of
`zebmap COMMAND --help` for every command.

zeb-editor(1) must name every option of its help in OPTIONS; every
environment variable and every exit code of the README's command line in
ENVIRONMENT and EXIT STATUS; every key of the README's key tables and of the
window, and every key-script token, in KEYS and KEY SCRIPTS; every file and
folder the README names there. zebmap(1) must have a part for every command
of its help, naming each option of that command's help, and list every exit
status of the README's zebmap section. Prints each one missing and exits 1.
"""

import re
import sys


def readme_section(readme, title):
    """The text under the heading "## title" or "### title", to the next heading of its level."""
    match = re.search(r"^(#+) " + re.escape(title) + r"\n", readme, re.M)
    if not match:
        sys.exit(f"the README has no section '{title}'")
    level = match.group(1)
    rest = readme[match.end():]
    end = re.search(r"^#{1," + str(len(level)) + r"} ", rest, re.M)
    return rest[: end.start()] if end else rest


def man_sections(page):
    """A rendered page's sections by heading (lines that start in column 0)."""
    sections = {}
    name = ""
    for line in page.splitlines():
        if line and not line[0].isspace():
            name = line.strip()
            sections.setdefault(name, "")
        else:
            sections[name] = sections.get(name, "") + line + "\n"
    return sections


def man_subsections(text):
    """A section's parts by their headings (lines indented by three blanks)."""
    parts = {}
    name = ""
    for line in text.splitlines():
        if re.match(r"^ {3}\S", line):
            name = line.strip()
            parts.setdefault(name, "")
        else:
            parts[name] = parts.get(name, "") + line + "\n"
    return parts


def words(text):
    return set(re.findall(r"[^\s,;()]+", text))


def item_lines(text):
    """The stripped lines of a section: the headings of its items among them."""
    return {line.strip() for line in text.splitlines()}


def options_of(help_text):
    return sorted(set(re.findall(r"(?<![\w-])(--?[a-z][a-z-]*)", help_text)))


missing = []


def need(found, what, where):
    if not found:
        missing.append(f"{where}: {what}")


def nonempty(items, what):
    if not items:
        sys.exit(f"found no {what}: the test no longer understands the README or help")
    return items


def check_editor(readme, page, help_text):
    sections = man_sections(page)
    for name in ("OPTIONS", "KEYS", "KEY SCRIPTS", "FILES", "ENVIRONMENT", "EXIT STATUS"):
        if name not in sections:
            sys.exit(f"zeb-editor(1) has no section {name}")

    for option in nonempty(options_of(help_text), "options in zeb-editor --help"):
        need(option in words(sections["OPTIONS"]), option, "zeb-editor(1) OPTIONS")

    command_line = readme_section(readme, "Command line")
    keys = readme_section(readme, "Keys")
    scripts = readme_section(readme, "Key scripts")

    variables = set(re.findall(r"\$\{?([A-Z][A-Z0-9_]{2,})", command_line))
    variables |= set(re.findall(r"`([A-Z][A-Z0-9_]{3,})`", command_line))
    for variable in sorted(nonempty(variables, "environment variables in the README")):
        need(variable in item_lines(sections["ENVIRONMENT"]) or
             re.search(r"^\s*" + variable + r",", sections["ENVIRONMENT"], re.M) or
             re.search(r", " + variable + r"$", sections["ENVIRONMENT"], re.M),
             variable, "zeb-editor(1) ENVIRONMENT")

    paragraph = command_line[command_line.index("Exit codes:"):].split("\n\n")[0]
    codes = set(re.findall(r"\b(\d+) (?:after|when|for)\b", paragraph))
    for code in sorted(nonempty(codes, "exit codes in the README"), key=int):
        need(code in item_lines(sections["EXIT STATUS"]), code, "zeb-editor(1) EXIT STATUS")

    key_names = set()
    for row in re.findall(r"^\| ([^|]+) \|", keys, re.M):
        if row.strip() in ("Key", "---"):
            continue
        key_names |= set(re.findall(r"\b[A-Za-z][A-Za-z+]*\b", row))
    key_names -= {"or", "capital", "any", "other", "key"}
    key_names |= set(re.findall(r"\b(?:Alt|Ctrl)\+\w+", command_line + keys))
    key_names |= set(re.findall(r"\b(?:NumLock|Home|End|PgUp|PgDn|Ins|Del)\b", keys))
    for key in sorted(nonempty(key_names, "keys in the README")):
        need(key in words(sections["KEYS"]), key, "zeb-editor(1) KEYS")

    tokens = set(re.findall(r"`(<[^`\s]*)`", scripts))
    for token in sorted(nonempty(tokens, "key-script tokens in the README")):
        need(token in words(sections["KEY SCRIPTS"]), token, "zeb-editor(1) KEY SCRIPTS")

    files = set(re.findall(r"\b\w+\.map\b", keys + command_line))
    for quoted in re.findall(r"`([^`]+)`", keys + command_line):
        quoted = " ".join(quoted.split())
        if ("/" in quoted or quoted.endswith(".map")) and not quoted.startswith("-"):
            # ${VAR:-default}/rest is $VAR/rest, as the page writes it.
            files.add(re.sub(r"\$\{(\w+):-[^}]*\}", r"$\1", quoted))
    text = " ".join(page.split())
    for file in sorted(nonempty(files, "files in the README")):
        need(file in text, file, "zeb-editor(1)")


def check_zebmap(readme, page, help_text):
    sections = man_sections(page)
    for name in ("COMMANDS", "EXIT STATUS"):
        if name not in sections:
            sys.exit(f"zebmap(1) has no section {name}")
    parts = man_subsections(sections["COMMANDS"])

    helps = re.split(r"^(?=zebmap \S+ - )", help_text, flags=re.M)
    general = helps[0] if not re.match(r"zebmap \w+ - ", helps[0]) else ""
    commands = set(re.findall(r"^  zebmap (\w+) ", general, re.M)) - {"help"}
    for command in sorted(nonempty(commands, "commands in zebmap --help")):
        need(command in parts, f"a part for {command}", "zebmap(1) COMMANDS")
    command_helps = {}
    for text in helps:
        match = re.match(r"zebmap (\w+) - ", text)
        if match:
            command_helps[match.group(1)] = text
    for command in sorted(commands):
        if command not in command_helps:
            sys.exit(f"no help text of zebmap {command} was given")
        options = command_helps[command].split("OPTIONS")[1:] or [""]
        for option in options_of(options[0].split("EXIT STATUS")[0]):
            need(option in words(parts.get(command, "")), option, f"zebmap(1) {command}")

    section = readme_section(readme, "zebmap")
    paragraph = section[section.index("Exit status:"):].split("\n\n")[0]
    codes = set(re.findall(r"\b(\d+) (?:success|when|for)\b", paragraph))
    for code in sorted(nonempty(codes, "zebmap exit codes in the README"), key=int):
        need(code in item_lines(sections["EXIT STATUS"]), code, "zebmap(1) EXIT STATUS")


def main():
    readme, editor_page, zebmap_page, editor_help, zebmap_help = (
        open(name, encoding="utf-8").read() for name in sys.argv[1:6])
    check_editor(readme, editor_page, editor_help)
    check_zebmap(readme, zebmap_page, zebmap_help)
    for line in missing:
        print(f"missing in {line}")
    sys.exit(1 if missing else 0)


if __name__ == "__main__":
    main()
