// zebmap's reference, written four times (the help text, the man page
// packaging/zebmap.1.scd, the bash completions packaging/completions/zebmap
// and the README's synopsis), against the tables the program itself runs on:
// the commands and their options (command_line.h) and the Tiled forms with
// their extensions, tileset files and layer formats (tiled_forms.h). A new
// command, option or form fails here until each of them lists it.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "tools/zebmap/command_line.h"
#include "tools/zebmap/tiled_forms.h"

namespace {

using Words = std::set<std::string>;

std::string SourceFile(const std::string& path) {
  std::ifstream in(std::string(ZEB_SOURCE_DIR) + "/" + path, std::ios::binary);
  EXPECT_TRUE(in) << path;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Every first group of the pattern's matches in the text.
Words Matches(const std::string& text, const std::string& pattern) {
  Words found;
  const std::regex re(pattern);
  for (std::sregex_iterator it(text.begin(), text.end(), re), end; it != end; ++it)
    found.insert((*it)[1]);
  return found;
}

Words Split(const std::string& text, const std::string& separators = " \t\n\\") {
  Words words;
  std::size_t at = 0;
  while ((at = text.find_first_not_of(separators, at)) != std::string::npos) {
    const std::size_t end = text.find_first_of(separators, at);
    words.insert(text.substr(at, end - at));
    at = end;
  }
  return words;
}

// The man page as text: scdoc's markup gone, placeholders such as _OUT_ as
// the help writes them (OUT).
std::string ManText(std::string page) {
  page = std::regex_replace(page, std::regex("\\\\_"), "_");
  page = std::regex_replace(page, std::regex("\\*"), "");
  return std::regex_replace(page, std::regex("(^|[^A-Za-z0-9])_([A-Z]+)_"), "$1$2");
}

// A command's part of the man page: from "## NAME" to the next heading.
std::string ManPart(const std::string& page, const std::string& command) {
  const std::size_t start = page.find("\n## " + command + "\n");
  if (start == std::string::npos) return {};
  const std::size_t end = page.find("\n#", start + 1);
  return page.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// The item of an option in a help text or man part: its line (the option
// within two blanks of the line's start) and the lines that carry on its
// text (indented further, or by a tab, and not the next option).
std::string Item(const std::string& text, const std::string& option) {
  std::istringstream lines(text);
  std::string line, item;
  bool inside = false;
  while (std::getline(lines, line)) {
    const std::size_t indent = line.find_first_not_of(' ');
    if (indent == std::string::npos) {
      if (inside) break;
      continue;
    }
    const std::string rest = line.substr(indent);
    const bool continues = line[0] == '\t' || indent > 2;
    if (inside && continues && rest.rfind('-', 0) != 0) {
      item += line + "\n";
    } else if (inside) {
      break;
    } else if (!continues && (rest == option || rest.rfind(option + " ", 0) == 0)) {
      inside = true;
      item = line + "\n";
    }
  }
  return item;
}

// The lines that begin with the synopsis of a command, "zebmap NAME ".
std::string Synopses(const std::string& text, const std::string& command) {
  return std::regex_replace(text, std::regex("(^|\n)(?! *zebmap " + command + " )[^\n]*"), "");
}

Words OptionsOf(const zebmap::CommandInfo& info) {
  Words options;
  for (const std::string_view option : info.options)
    options.insert(std::string(option.substr(0, option.find('='))));
  return options;
}

Words CommandNames() {
  Words names;
  for (const zebmap::CommandInfo& info : zebmap::Commands()) names.insert(info.name);
  return names;
}

// The help's options of a command: the items of its OPTIONS.
Words HelpOptions(const std::string& help) {
  const std::size_t start = help.find("\nOPTIONS\n");
  if (start == std::string::npos) return {};
  const std::size_t end = help.find("\nEXIT STATUS\n", start);
  return Matches(help.substr(start, end - start), "\n  (--?[a-z][a-z-]*)");
}

// The completions' words of a `case` branch `NAME) options="..."`.
Words CompletedOptions(const std::string& completions, const std::string& command) {
  std::smatch match;
  if (!std::regex_search(completions, match,
                         std::regex("\n +" + command + "\\) options=\"([^\"]*)\"")))
    return {"(no branch)"};
  return Split(match[1]);
}

TEST(ZebmapReference, EveryCommandAndOptionIsInTheHelpManPageAndCompletions) {
  const std::string page = SourceFile("packaging/zebmap.1.scd");
  const std::string completions = SourceFile("packaging/completions/zebmap");
  Words with_help = CommandNames();
  with_help.insert("help");
  EXPECT_EQ(Matches(zebmap::HelpText(zebmap::Command::None), "\n  zebmap ([a-z]+) "), with_help);
  EXPECT_EQ(Matches(page, "\n## ([a-z]+)\n"), with_help);
  std::smatch listed;
  ASSERT_TRUE(std::regex_search(completions, listed, std::regex("local commands=\"([^\"]*)\"")));
  EXPECT_EQ(Split(listed[1]), with_help);
  for (const zebmap::CommandInfo& info : zebmap::Commands()) {
    const Words options = OptionsOf(info);
    EXPECT_EQ(HelpOptions(zebmap::HelpText(info.command)), options) << info.name << " --help";
    EXPECT_EQ(Matches(ManPart(page, info.name), "\n\\*(--?[a-z][a-z-]*)\\*"), options)
        << "zebmap(1), " << info.name;
    EXPECT_EQ(CompletedOptions(completions, info.name), options) << "completions, " << info.name;
  }
}

// What the texts must say of the forms, whatever their wording around it.
void ExpectFormsNamed(const std::string& general, const std::string& exporting,
                      const std::string& importing, const std::string& where) {
  Words extensions, layer_formats;
  for (const auto& form : zebmap::tiled::TiledForms()) {
    extensions.insert(form.extensions.begin(), form.extensions.end());
    for (const auto format : form.layer_formats) layer_formats.insert(LayerFormatName(format));
    const std::string first = form.extensions.front();
    for (const std::string* text : {&general, &exporting})
      EXPECT_NE(Synopses(*text, "export").find("OUT" + first), std::string::npos)
          << where << ": the export synopsis names OUT" << first;
    for (const std::string* text : {&general, &importing})
      EXPECT_NE(Synopses(*text, "import").find("IN" + first), std::string::npos)
          << where << ": the import synopsis names IN" << first;
    EXPECT_NE(Item(exporting, "--external-tileset").find(std::string("OUT") + form.tileset_suffix),
              std::string::npos)
        << where << ": --external-tileset names OUT" << form.tileset_suffix;
    std::string tileset_kind = std::string(form.tileset_suffix).substr(7);
    for (char& c : tileset_kind) c = static_cast<char>(std::toupper(c));
    const Words imported = Split(importing, " \t\n,.;:()");
    EXPECT_TRUE(imported.count(form.name)) << where << ": import names " << form.name;
    EXPECT_TRUE(imported.count(tileset_kind)) << where << ": import names " << tileset_kind;
  }
  EXPECT_EQ(Matches(Item(exporting, "-o"), "(\\.[a-z]+)\\b"), extensions) << where << ": -o OUT";
  const std::string item =
      std::regex_replace(Item(exporting, "--layer-format"), std::regex("\\s+"), " ");
  const Words named = Split(item, " \t\n,.;:()");
  for (const std::string& name : layer_formats) {
    EXPECT_TRUE(named.count(name)) << where << ": --layer-format names " << name;
    // A layer format that not every form holds is said to be theirs only.
    std::string holders;
    std::size_t holding = 0;
    for (const auto& form : zebmap::tiled::TiledForms()) {
      for (const auto format : form.layer_formats) {
        if (LayerFormatName(format) != name) continue;
        holders += std::string(holders.empty() ? "" : " and ") + form.name;
        ++holding;
      }
    }
    if (holding < zebmap::tiled::TiledForms().size()) {
      EXPECT_NE(item.find(holders + " only"), std::string::npos)
          << where << ": --layer-format says " << name << " is " << holders << " only";
    }
  }
}

TEST(ZebmapReference, EveryTiledFormIsInTheHelpManPageCompletionsAndReadme) {
  ExpectFormsNamed(zebmap::HelpText(zebmap::Command::None),
                   zebmap::HelpText(zebmap::Command::Export),
                   zebmap::HelpText(zebmap::Command::Import), "zebmap --help");
  const std::string page = ManText(SourceFile("packaging/zebmap.1.scd"));
  const std::size_t synopsis_end = page.find("\n# DESCRIPTION");
  ExpectFormsNamed(page.substr(0, synopsis_end), ManPart(page, "export"), ManPart(page, "import"),
                   "zebmap(1)");

  const std::string completions = SourceFile("packaging/completions/zebmap");
  Words extensions, layer_formats;
  for (const auto& form : zebmap::tiled::TiledForms()) {
    for (const std::string& extension : form.extensions) extensions.insert(extension.substr(1));
    for (const auto format : form.layer_formats) layer_formats.insert(LayerFormatName(format));
  }
  // The Tiled maps that export's -o and import's input complete.
  const std::regex pattern("_filedir '@\\(([^)]*)\\)'");
  int patterns = 0;
  for (std::sregex_iterator it(completions.begin(), completions.end(), pattern), end; it != end;
       ++it, ++patterns)
    EXPECT_EQ(Split((*it)[1], "|"), extensions) << "completions: " << (*it)[0];
  EXPECT_EQ(patterns, 2) << "completions: export -o and import complete Tiled maps";
  std::smatch values;
  ASSERT_TRUE(std::regex_search(completions, values,
                                std::regex("--layer-format\\)\\s+mapfile[^\"]*\"([^\"]*)\"")));
  EXPECT_EQ(Split(values[1]), layer_formats) << "completions: --layer-format";

  const std::string readme = SourceFile("README.md");
  for (const auto& form : zebmap::tiled::TiledForms()) {
    EXPECT_NE(Synopses(readme, "export").find("OUT" + form.extensions.front()), std::string::npos)
        << "README: export";
    EXPECT_NE(Synopses(readme, "import").find("IN" + form.extensions.front()), std::string::npos)
        << "README: import";
  }
}

}  // namespace
