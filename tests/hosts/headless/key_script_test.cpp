/*
 * Runs key scripts through the parser and compares the DOS codes that come out. The good scripts
 * are a table of parameters, each run as a test of its own; the bad ones must give no keys and an
 * error text that fits on one line.
 */
#include "hosts/headless/key_script.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using hosts::ParseKeyScript;
using platform::KeyPress;

// Flattens the parsed keys to plain numbers, with -1 for Ctrl-Break, which none of the codes in
// the tables uses. A script that fails to parse is reported here and gives an empty list, so the
// missing result is not dereferenced.
std::vector<int> Codes(const std::string& script) {
  std::string error;
  const auto keys = ParseKeyScript(script, error);
  EXPECT_TRUE(keys) << script << ": " << error;
  std::vector<int> codes;
  if (keys)
    for (const KeyPress& key : *keys) codes.push_back(key.is_break ? -1 : key.code);
  return codes;
}

struct ScriptCase {
  const char* script;
  std::vector<int> codes;
};

// GoogleTest finds this function by its name and uses it to print the parameter, so a failure
// shows the script itself.
void PrintTo(const ScriptCase& c, std::ostream* os) {
  *os << '"' << c.script << '"';
}

class KeyScriptCodes : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(KeyScriptCodes, GivesTheDosCodes) {
  EXPECT_EQ(Codes(GetParam().script), GetParam().codes);
}

// "<<" stands for one typed "<", so "<<Up>" gives the four characters <, U, p and >. Line breaks
// type nothing, token names ignore case, and cursor and function keys give 0 followed by a second
// code.
INSTANTIATE_TEST_SUITE_P(
    Tokens, KeyScriptCodes,
    ::testing::Values(ScriptCase{"Aa 1", {65, 97, 32, 49}}, ScriptCase{"a\r\nb\n", {97, 98}},
                      ScriptCase{"<<", {60}}, ScriptCase{"<<Up>", {60, 85, 112, 62}},
                      ScriptCase{"<Up><Left><Down><Right>", {0, 72, 0, 75, 0, 80, 0, 77}},
                      ScriptCase{"<Home><End><PgUp><PgDn><Ins><Del>",
                                 {0, 71, 0, 79, 0, 73, 0, 81, 0, 82, 0, 83}},
                      ScriptCase{"<F1><F10><F11><F12>", {0, 59, 0, 68, 0, 133, 0, 134}},
                      ScriptCase{"<Enter><Esc><Bksp><Tab><Space>", {13, 27, 8, 9, 32}},
                      ScriptCase{"<enter><ESC><up>", {13, 27, 0, 72}},
                      ScriptCase{"<Alt-D><alt-q><Alt-m>", {0, 32, 0, 16, 0, 50}},
                      ScriptCase{"<Ctrl-A><ctrl-z>", {1, 26}}, ScriptCase{"<Ctrl-Break>", {-1}},
                      ScriptCase{"<#0><#255><#7>", {0, 255, 7}},
                      ScriptCase{"\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F", {132, 148, 129, 225}},  // äöüß
                      ScriptCase{">", {62}}, ScriptCase{"", {}}));

TEST(KeyScript, RejectsWhatItCannotType) {
  for (const char* bad : {"<Up", "<Nope>", "<#256>", "<#-1>", "<#>", "<Alt-1>", "<Ctrl-AB>",
                          "<Up\n>", "\xE2\x82\xAC" /* euro sign */, "\xFF", "\xC3"}) {
    std::string error;
    EXPECT_FALSE(ParseKeyScript(bad, error)) << bad;
    // The text must mention a byte and stay on one line, even for the token that has a line break
    // inside it. The lone C3 is the first half of a two-byte UTF-8 character.
    EXPECT_NE(error.find("byte"), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos);
  }
}

}  // namespace
