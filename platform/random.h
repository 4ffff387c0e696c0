// The random generator behind the pictures of field types 3, 12 and 13.
//
// Seeded once by the graphics start-up; the numbers come from a 32-bit
// Mersenne Twister mapped to 0..n-1 without bias, so a given seed gives the
// same pictures on every host and compiler.
#pragma once

#include <cstdint>
#include <functional>

namespace platform {

// Seeds the generator from the clock, or from the seed fixed with
// FixRandomSeed.
void Randomize();
// A uniformly distributed integer 0..n-1; 0 for n <= 0.
int RandomBelow(int n);

// Makes Randomize use this seed instead of the clock (the --seed option).
void FixRandomSeed(std::uint32_t seed);
// Replaces the generator, e.g. by one that always yields n-1; an empty
// function restores the real one. For tests.
void SetRandomSource(std::function<int(int)> source);

}  // namespace platform
