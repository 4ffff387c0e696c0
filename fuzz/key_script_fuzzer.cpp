// Fuzzes the key-script parser on arbitrary bytes.
//
// Besides surviving the sanitizers, every input must keep three promises of
// the parser: a failure names a byte offset inside the script; a success gives
// at most one key per script byte and survives being written back as <#N>
// tokens; and two scripts that parse on their own parse the same when joined
// by a line break, since a token never spans lines.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/headless/key_script.h"

namespace {

using platform::KeyPress;

[[noreturn]] void Broken(const char* promise, std::string_view script) {
  std::fprintf(stderr, "key script fuzzer: %s (script of %zu bytes)\n", promise, script.size());
  std::abort();
}

bool SameKeys(const std::vector<KeyPress>& a, const std::vector<KeyPress>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].code != b[i].code || a[i].is_break != b[i].is_break) return false;
  return true;
}

// The script that types exactly these keys, one token per key.
std::string AsCodeTokens(const std::vector<KeyPress>& keys) {
  std::string script;
  for (const KeyPress& key : keys)
    script += key.is_break ? std::string("<Ctrl-Break>") : "<#" + std::to_string(key.code) + ">";
  return script;
}

// The offset after the last "at byte " in a message (a token name may hold
// those words too), or -1 when there is none.
long NamedOffset(const std::string& error) {
  const std::size_t at = error.rfind("at byte ");
  if (at == std::string::npos) return -1;
  return std::strtol(error.c_str() + at + 8, nullptr, 10);
}

void CheckFailure(std::string_view script, const std::string& error) {
  if (error.empty()) Broken("failure without a reason", script);
  const long offset = NamedOffset(error);
  if (offset < 0 || static_cast<std::size_t>(offset) >= script.size())
    Broken("failure names no byte offset inside the script", script);
}

void CheckSuccess(std::string_view script, const std::vector<KeyPress>& keys) {
  if (keys.size() > script.size()) Broken("more keys than script bytes", script);
  std::string error;
  const auto again = hosts::ParseKeyScript(AsCodeTokens(keys), error);
  if (!again || !SameKeys(*again, keys)) Broken("keys do not survive <#N> tokens", script);
}

void CheckJoin(std::string_view first, std::string_view second) {
  std::string error;
  const auto a = hosts::ParseKeyScript(first, error);
  const auto b = hosts::ParseKeyScript(second, error);
  if (!a || !b) return;
  const std::string joined = std::string(first) + "\n" + std::string(second);
  const auto both = hosts::ParseKeyScript(joined, error);
  std::vector<KeyPress> expected = *a;
  expected.insert(expected.end(), b->begin(), b->end());
  if (!both || !SameKeys(*both, expected)) Broken("joining two scripts changes their keys", joined);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view script(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto keys = hosts::ParseKeyScript(script, error);
  if (keys)
    CheckSuccess(script, *keys);
  else
    CheckFailure(script, error);
  CheckJoin(script.substr(0, size / 2), script.substr(size / 2));
  return 0;
}
