// What the user sets and the program remembers: the pay basis, in one small file of the user's
// configuration folder, read once at start and written whole when the user changes the basis.
// The command line never reads it.
#pragma once

#include <string>

#include "engine/pay_basis.h"

namespace stipendo {

inline constexpr const char* kPayBasisFile = "pay-basis";

// Puts the remembered basis in force for Calculate: the default's when none was remembered.
// A file that cannot be read or is damaged leaves the default in force and is left as it is
// until the user sets a basis; the warning to show then is returned (empty when all is well).
std::string LoadPayBasis();

// Puts `basis` in force and remembers it. Returns what to tell the user when it could not be
// remembered (it is in force all the same), or empty.
std::string KeepPayBasis(const PayBasis& basis);

}  // namespace stipendo
