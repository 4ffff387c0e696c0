// Whole numbers in the options of zeb-editor and zebmap: decimal digits only
// (no sign, no blank, nothing after them), within the type's range.
#pragma once

#include <charconv>
#include <string_view>
#include <system_error>

namespace hostio {

template <typename Number>
bool ParseWholeNumber(std::string_view text, Number& value) {
  if (text.empty() || text[0] < '0' || text[0] > '9') return false;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace hostio
