#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace molveran {

// A number that cannot be read: the text is the error's message ("Overflow", "Type mismatch").
struct NumberError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The display text of a single-precision number: sign position, at most 7 significant digits of
// the stored value, trailing zeros removed, no zero before a leading point, scientific form with
// a signed exponent of at least two digits when the fixed form would not fit.
std::string formatNumber(float value);

// The number at the start of a typed reply. Throws NumberError for a value beyond the
// double-precision range ("Overflow") and for a "%" mark on a value that is not a whole number
// in -32768 to 32767 ("Type mismatch").
double parseNumber(std::string_view text);

} // namespace molveran
