// The queue of DOS key codes between a host's key events and the program's
// key reads, for the window and the web page. Bounded: a key whose codes do
// not all fit is dropped whole, so that an extended key never arrives half.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>

namespace hosts {

class KeyQueue {
 public:
  // Codes the queue holds.
  static constexpr std::size_t Capacity = 256;

  // Appends the codes of one key, or nothing when they do not all fit.
  void Deliver(std::span<const std::uint8_t> codes);
  std::optional<std::uint8_t> Next();
  bool Empty() const { return codes_.empty(); }
  void Clear() { codes_.clear(); }

 private:
  std::deque<std::uint8_t> codes_;
};

}  // namespace hosts
