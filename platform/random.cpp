/*
 * Draws random integers from one generator shared by the whole process, which Randomize seeds; a
 * fixed seed is only stored and takes effect at the next Randomize.
 */
#include "platform/random.h"

#include <chrono>
#include <optional>
#include <random>

namespace platform {
namespace {

std::mt19937 generator;
std::optional<std::uint32_t> fixed_seed;
std::function<int(int)> replacement;

}  // namespace

void Randomize() {
  const auto clock = std::chrono::system_clock::now().time_since_epoch().count();
  generator.seed(fixed_seed ? *fixed_seed : static_cast<std::uint32_t>(clock));
}

// Lemire's multiply-and-reject: unbiased, and the same numbers for a seed on
// every standard library (std::uniform_int_distribution is not).
int RandomBelow(int n) {
  if (n <= 0) return 0;
  if (replacement) return replacement(n);
  const auto range = static_cast<std::uint32_t>(n);
  std::uint64_t product = std::uint64_t{generator()} * range;
  auto low = static_cast<std::uint32_t>(product);
  if (low < range) {
    // This is 2^32 mod range. For n = 3 it is 1, so only a low half of 0 is drawn again, which
    // leaves 2^32 - 1 draws, a multiple of 3.
    const std::uint32_t threshold = (0u - range) % range;
    while (low < threshold) {
      product = std::uint64_t{generator()} * range;
      low = static_cast<std::uint32_t>(product);
    }
  }
  return static_cast<int>(product >> 32);
}

void FixRandomSeed(std::uint32_t seed) {
  fixed_seed = seed;
}

void SetRandomSource(std::function<int(int)> source) {
  replacement = std::move(source);
}

}  // namespace platform
