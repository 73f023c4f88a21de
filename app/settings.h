// What the user sets and the program remembers, the pay basis and the chart's columns, each in a
// small file of the user's configuration folder: read once at start, written whole when the user
// confirms a choice the file does not hold. The command line never reads them.
#pragma once

#include <string>
#include <vector>

#include "engine/pay_basis.h"
#include "engine/pay_period.h"

namespace stipendo {

struct RememberedSettings {
    PayBasis basis;
    std::vector<PayPeriod> columns{kDefaultColumns.begin(), kDefaultColumns.end()};
    // What to tell the user at start: a warning for each file that cannot be read or is damaged
    // (its default is used then, and the file is left as it is until the user sets it again).
    std::vector<std::string> warnings;
};

RememberedSettings LoadSettings();

// Remembers the basis (the columns), writing its file unless it holds exactly that already.
// Returns what to tell the user when it could not be remembered (the choice is in force for the
// session all the same), or empty.
std::string KeepPayBasis(const PayBasis& basis);
std::string KeepColumns(const std::vector<PayPeriod>& columns);

}  // namespace stipendo
