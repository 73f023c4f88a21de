// The engine's arithmetic works in the 80-bit extended format (64-bit significand, 15-bit
// exponent) with round-to-nearest, halves to even: every amount shown is decided by it.
// On x86-64 with GCC and Clang that format is `long double`; refuse to build anywhere else
// rather than print subtly different cents.
#pragma once

#include <limits>

#if defined(__FAST_MATH__)
#error "Stipendo must not be built with -ffast-math: amounts depend on exact IEEE rounding."
#endif

static_assert(std::numeric_limits<long double>::digits == 64 && std::numeric_limits<long double>::max_exponent == 16384,
              "Stipendo needs long double to be the 80-bit extended format (x86-64 GCC/Clang).");
static_assert(std::numeric_limits<double>::is_iec559, "Stipendo needs IEEE 754 doubles.");

namespace stipendo {
using Extended = long double;
}  // namespace stipendo
