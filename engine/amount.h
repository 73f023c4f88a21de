// Amount texts: amounts written with exactly two decimals, plain ("1234.50") or with thousands
// separators ("1,234.50"), and read back from whatever the user typed into a field.
//
// The "." and "," are fixed characters; no regional setting changes them.
#pragma once

#include <string>
#include <string_view>

namespace stipendo {

// Longest text any amount operation builds (a 128-character buffer with its terminating zero).
inline constexpr std::size_t kMaxAmountTextLength = 127;

// Two decimals, no sign, no separators. Magnitudes below 10^16 are rounded to the cent from the
// double's exact value, halves to even; larger whole numbers show at most 18 significant digits.
// Magnitudes of 10^38 and more read like "1.80E308"; infinities "INF", NaN "NAN".
std::string FormatAmount(double amount);

// FormatAmount with a "," between every three digits of the integer part.
std::string FormatAmountGrouped(double amount);

// The same texts written at `out`, which has room for kMaxAmountTextLength characters; each
// returns the end of what it wrote (no terminating zero). For callers building longer lines.
char* WriteAmount(char* out, double amount);
char* WriteAmountGrouped(char* out, double amount);

// The WriteAmountGrouped text right-aligned in a column: `lead` blanks, then as many as make the
// text `width` wide (none when it is wider), then the text; returns the end. `out` has room for
// `lead` + kMaxAmountTextLength characters and at least 32.
char* WriteAmountInColumn(char* out, double amount, std::size_t lead, std::size_t width);

// Inserts "," between every three characters, counted from the right.
std::string GroupThousands(std::string_view digits);

// Reads a decimal number from the start of a field's text (after white space); the rest of the
// text is ignored. Text without a number reads as 0. Never fails.
double ParseAmount(std::string_view text);

// How many characters of `text` ParseAmount reads: the white space, sign, digits, point and
// exponent of the number at its start; 0 when there is none. Where the whole text must be a
// figure (the command line), what follows is text that was not read.
std::size_t AmountTextLength(std::string_view text);

// Whether the whole of `text` is one figure (white space around it aside): a number ParseAmount
// reads to its end, with a digit (or INF, NAN), not ending in an exponent without digits
// ("37.5e", "5e+"); blank text is no figure.
bool IsWholeFigure(std::string_view text);

}  // namespace stipendo
