/*
 * Hands codes out oldest first, keeping each key's codes together and in order.
 */
#include "hosts/common/key_queue.h"

namespace hosts {

void KeyQueue::Deliver(std::span<const std::uint8_t> codes) {
  // With 255 codes held, a one-code key still fits but a two-code key is dropped.
  if (codes_.size() + codes.size() > Capacity) return;
  codes_.insert(codes_.end(), codes.begin(), codes.end());
}

std::optional<std::uint8_t> KeyQueue::Next() {
  if (codes_.empty()) return std::nullopt;
  const std::uint8_t code = codes_.front();
  codes_.pop_front();
  return code;
}

}  // namespace hosts
