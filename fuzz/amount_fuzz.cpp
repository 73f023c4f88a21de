// libFuzzer target for amount texts: any bytes are read with ParseAmount, and any 8 bytes are
// taken as a double and written with both formats. Nothing may crash or overflow; every text
// stays within 127 characters, carries no sign, keeps the amount-text grammar for finite values
// below 10^38, and equals printf's exact rounding below 10^16. The lexer's short path must
// agree with its plain reading.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/amount.h"
#include "engine/amount_lexer.h"

namespace {

void Require(bool condition, const char* what, const std::string& text) {
    if (condition) return;
    std::fprintf(stderr, "amount_fuzz: %s: \"%s\"\n", what, text.c_str());
    std::abort();
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Digits, with "," between groups of three when grouped, no leading zero unless the integer
// part is "0", then "." and exactly two digits.
bool HasAmountGrammar(const std::string& text, bool grouped) {
    const std::size_t point = text.find('.');
    if (point == std::string::npos || point == 0 || text.size() != point + 3) return false;
    if (!IsDigit(text[point + 1]) || !IsDigit(text[point + 2])) return false;
    const std::string_view integer(text.data(), point);
    if (integer.size() > 1 && integer[0] == '0') return false;
    for (std::size_t i = 0; i < integer.size(); ++i) {
        const std::size_t fromRight = integer.size() - i;  // 4 means "," expected at i when grouped
        const bool separatorHere = grouped && fromRight % 4 == 0;
        if (separatorHere ? integer[i] != ',' : !IsDigit(integer[i])) return false;
    }
    return integer[0] != ',';
}

void CheckFormats(double amount) {
    const std::string plain = stipendo::FormatAmount(amount);
    const std::string grouped = stipendo::FormatAmountGrouped(amount);
    for (const std::string* text : {&plain, &grouped}) {
        Require(text->size() <= stipendo::kMaxAmountTextLength, "text too long", *text);
        Require(text->find('-') == std::string::npos, "text with a sign", *text);
    }
    const double magnitude = std::fabs(amount);
    if (!(magnitude < 1e38)) return;
    Require(HasAmountGrammar(plain, false), "plain grammar", plain);
    Require(HasAmountGrammar(grouped, true), "grouped grammar", grouped);
    Require(plain.size() <= 41 && grouped.size() <= 53, "amount text length", grouped);
    if (magnitude < 1e16) {
        char expected[64];
        std::snprintf(expected, sizeof expected, "%.2f", magnitude);
        Require(plain == expected, "differs from printf", plain + " vs " + expected);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Require(stipendo::LexAmount(text) == stipendo::LexAmountScalar(text), "short path differs", std::string(text));
    const double parsed = stipendo::ParseAmount(text);
    CheckFormats(parsed);
    // What is read is a prefix, and reading only that prefix gives the same amount.
    const std::size_t read = stipendo::AmountTextLength(text);
    Require(read <= size, "read past the end", std::string(text));
    const double prefix = stipendo::ParseAmount(text.substr(0, read));
    Require(prefix == parsed || (std::isnan(prefix) && std::isnan(parsed)),  // (a lone sign's zero keeps no sign)
            "the text read reads otherwise", std::string(text));

    if (size >= sizeof(double)) {
        double raw;
        std::memcpy(&raw, data, sizeof raw);
        CheckFormats(raw);
    }

    const std::string grouped = stipendo::GroupThousands(text);
    Require(grouped.size() == (size <= 3 ? size : size + (size - 1) / 3), "grouping length", grouped);
    return 0;
}
