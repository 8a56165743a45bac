#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace molveran {

// A number that cannot be read: the text is the error's message ("Overflow", "Type mismatch").
struct NumberError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The display text of a single-precision number: sign position ("-" or a blank), the exact
// value of the stored number rounded to 7 significant digits (an eighth digit of 5 to 9 rounds
// up), trailing zeros removed, no zero before a leading point, scientific form ("E", signed
// exponent of at least two digits) when the fixed form would not fit. Negative zero shows as
// " 0"; infinities as " INF" and "-INF", NaN as " NAN".
std::string formatNumber(float value);

// The number at the start of a typed reply; the rest of the text is ignored and a text without
// digits gives 0. Blanks, tabs, line feeds and carriage returns inside the number are skipped.
// "&H" reads hexadecimal, "&O" or "&" and a digit octal, as a 16-bit signed whole number
// (&HFFFF is -1). After the number "!" and "#" are ignored; "%" demands a whole number in
// -32768 to 32767. Throws NumberError "Overflow" for a decimal value beyond the double-precision
// range or a hexadecimal or octal value of more than 16 bits, and "Type mismatch" when "%" is
// not satisfied. A value too small for double precision gives 0.
double parseNumber(std::string_view text);

} // namespace molveran
