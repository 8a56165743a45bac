#include "screen/NumberText.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <system_error>

namespace molveran {

namespace {

// ---- Display ------------------------------------------------------------------------------

// A single-precision value has at most 112 significant decimal digits in its exact expansion
// (the values just above the smallest normal number), so scientific form with 111 digits after
// the point shows every one of them and rounds nothing.
constexpr int ExactFractionDigits = 111;

// Writes the exact expansion of the value in scientific form, d.ddd...e±x with every digit,
// and returns the end of the text. printf writes exact expansions (in the C locale, which the
// programs never leave). (The standard library's to_chars does the same, but the browser
// build's library lacks it, and in the terminal program it alone needed the mathematics
// library loaded at every start, for its rounding mode.)
const char* exactScientific(float value, char* out, std::size_t size) {
    const int length =
        std::snprintf(out, size, "%.*e", ExactFractionDigits, static_cast<double>(value));
    return out + std::clamp(length, 0, static_cast<int>(size) - 1);
}

// The exponent part of the scientific form: "E", the sign, at least two digits.
std::string exponentText(int exponent) {
    std::string text = exponent < 0 ? "E-" : "E+";
    const std::string digits = std::to_string(std::abs(exponent));
    if (digits.size() < 2) {
        text += '0';
    }
    return text + digits;
}

// ---- Reading ------------------------------------------------------------------------------

bool isLeadingBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}

bool isInnerBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Walks over a number's characters, stepping over the blanks, tabs, line feeds and carriage
// returns that may stand anywhere inside it.
class NumberScanner {
public:
    NumberScanner(std::string_view text, std::size_t start) : text_(text), pos_(start) {}

    // The next character that counts, or '\0' at the end of the text.
    char peek() {
        while (pos_ < text_.size() && isInnerBlank(text_[pos_])) {
            ++pos_;
        }
        return pos_ < text_.size() ? text_[pos_] : '\0';
    }
    void advance() { ++pos_; }

private:
    std::string_view text_;
    std::size_t pos_;
};

// A decimal number exactly as typed: sign × digits × 10^power, with no leading or trailing
// zeros in digits; no digits is the value zero.
struct DecimalValue {
    bool negative = false;
    std::string digits;
    std::int64_t power = 0;
};

// Exponents beyond this are held at it: with it, any digit string shorter than the limit
// already lies far outside the double-precision range, and no sum below overflows.
constexpr std::int64_t ExponentLimit = 1'000'000'000'000;

DecimalValue scanDecimal(NumberScanner& in) {
    DecimalValue value;
    char c = in.peek();
    if (c == '+' || c == '-') {
        value.negative = c == '-';
        in.advance();
    }

    std::string digits;
    std::int64_t fractionDigits = 0;
    bool seenPoint = false;
    for (c = in.peek();; c = in.peek()) {
        if (isDigit(c)) {
            digits += c;
            fractionDigits += seenPoint ? 1 : 0;
        } else if (c == '.' && !seenPoint) {
            seenPoint = true;
        } else {
            break;
        }
        in.advance();
    }

    // The exponent: a letter without digits after it counts as exponent 0.
    std::int64_t exponent = 0;
    if (c == 'E' || c == 'e' || c == 'D' || c == 'd') {
        in.advance();
        bool negativeExponent = false;
        c = in.peek();
        if (c == '+' || c == '-') {
            negativeExponent = c == '-';
            in.advance();
        }
        for (c = in.peek(); isDigit(c); c = in.peek()) {
            exponent = std::min(exponent * 10 + (c - '0'), ExponentLimit);
            in.advance();
        }
        if (negativeExponent) {
            exponent = -exponent;
        }
    }

    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos) {
        return value; // no digits, or only zeros
    }
    const std::size_t last = digits.find_last_not_of('0');
    const auto trailingZeros = static_cast<std::int64_t>(digits.size() - 1 - last);
    value.digits = digits.substr(first, last + 1 - first);
    value.power = exponent - fractionDigits + trailingZeros;
    return value;
}

// The double nearest to digits "e" power, correctly rounded; false when it lies outside the
// double range (beyond the largest, or so small that it rounds to zero). strtod rounds
// correctly, and the text holds nothing for the C locale to change: digits and an exponent
// only, no decimal point. (The standard library's from_chars does the same, but the browser
// build's library lacks it, and in the terminal program it alone needed the mathematics
// library loaded at every start, for its rounding mode.)
bool decimalToDouble(const std::string& text, double& magnitude) {
    errno = 0;
    magnitude = std::strtod(text.c_str(), nullptr);
    return !(errno == ERANGE && (magnitude == 0.0 || std::isinf(magnitude)));
}

// The double nearest to the typed value, correctly rounded.
double toDouble(const DecimalValue& value) {
    if (value.digits.empty()) {
        return 0.0;
    }
    // The value lies in [10^(top - 1), 10^top). Far outside the double range, decide here and
    // keep huge exponents away from the conversion.
    const std::int64_t top = value.power + static_cast<std::int64_t>(value.digits.size());
    if (top > 310) {
        throw NumberError("Overflow");
    }
    if (top < -330) {
        return 0.0; // below half the smallest subnormal double: too small, gives 0
    }
    const std::string text = value.digits + 'e' + std::to_string(value.power);
    double magnitude = 0;
    if (!decimalToDouble(text, magnitude)) {
        if (top > 0) {
            throw NumberError("Overflow");
        }
        return 0.0;
    }
    if (magnitude == 0.0) {
        return 0.0;
    }
    return value.negative ? -magnitude : magnitude;
}

// Whether the typed value is exactly a whole number in -32768..32767, the range the "%" mark
// demands. Decided on the digits as typed, not on the rounded double, so 5.00000000000000001%
// is not whole although its nearest double is 5.
bool isSmallWholeNumber(const DecimalValue& value) {
    if (value.digits.empty()) {
        return true;
    }
    if (value.power < 0 || static_cast<std::int64_t>(value.digits.size()) + value.power > 5) {
        return false;
    }
    std::int64_t whole = std::stoll(value.digits);
    for (std::int64_t i = 0; i < value.power; ++i) {
        whole *= 10;
    }
    return value.negative ? whole <= 32768 : whole <= 32767;
}

// "&H" hexadecimal, "&O" or "&" followed by a digit octal, as a 16-bit signed whole number:
// 0 to &H7FFF are themselves, &H8000 to &HFFFF stand for -32768 to -1 (two's complement), and
// a value needing more than 16 bits is "Overflow". The scanner stands after the ampersand.
double scanBasedInteger(NumberScanner& in) {
    int base = 8;
    const char c = in.peek();
    if (c == 'H' || c == 'h') {
        base = 16;
        in.advance();
    } else if (c == 'O' || c == 'o') {
        in.advance();
    }
    std::int32_t value = 0;
    for (;;) {
        const char d = in.peek();
        int digit = 0;
        if (isDigit(d)) {
            digit = d - '0';
        } else if (base == 16 && d >= 'A' && d <= 'F') {
            digit = d - 'A' + 10;
        } else if (base == 16 && d >= 'a' && d <= 'f') {
            digit = d - 'a' + 10;
        } else {
            break;
        }
        if (digit >= base) {
            break;
        }
        value = value * base + digit;
        if (value > 0xFFFF) {
            throw NumberError("Overflow");
        }
        in.advance();
    }
    return value >= 0x8000 ? value - 0x10000 : value;
}

} // namespace

std::string formatNumber(float value) {
    // Infinities and NaN never arise from the program's own numbers; they get a short text in
    // the same sign-position layout so that nothing downstream has to special-case them.
    if (std::isnan(value)) {
        return " NAN";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-INF" : " INF";
    }
    // Negative zero compares equal to zero and is shown as zero, with a blank sign position.
    const std::string sign = value < 0 ? "-" : " ";
    if (value == 0) {
        return sign + "0";
    }

    // The exact decimal expansion of the stored value: d.ddd...e±x.
    char exact[160];
    const char* end = exactScientific(std::fabs(value), exact, sizeof exact);
    const char* e = std::find(static_cast<const char*>(exact), end, 'e');
    int exponent = 0;
    std::from_chars(e + (e[1] == '+' ? 2 : 1), end, exponent);

    // Seven significant digits. Only the first dropped digit decides: 5 or more means the
    // dropped part is at least half a unit of the seventh digit, and it rounds up (so an exact
    // half rounds away from zero, never to even).
    std::int32_t kept = exact[0] - '0';
    for (int i = 2; i <= 7; ++i) {
        kept = kept * 10 + (exact[i] - '0');
    }
    if (exact[8] >= '5') {
        ++kept;
        if (kept == 10'000'000) {
            kept = 1'000'000;
            ++exponent;
        }
    }

    // D, its length n and the power k of its last digit; n + k = exponent + 1.
    std::string d = std::to_string(kept);
    d.erase(d.find_last_not_of('0') + 1);
    const int n = static_cast<int>(d.size());
    const int k = exponent + 1 - n;

    if (k < -7 || n + k > 7) {
        std::string text = sign + d[0];
        if (n > 1) {
            text += '.';
            text += d.substr(1);
        }
        return text + exponentText(exponent);
    }
    if (n + k <= 0) {
        return sign + "." + std::string(static_cast<std::size_t>(-(n + k)), '0') + d;
    }
    if (k >= 0) {
        return sign + d + std::string(static_cast<std::size_t>(k), '0');
    }
    const auto integerDigits = static_cast<std::size_t>(n + k);
    return sign + d.substr(0, integerDigits) + "." + d.substr(integerDigits);
}

double parseNumber(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size() && isLeadingBlank(text[start])) {
        ++start;
    }
    // Carriage returns are skipped only once the number has begun.
    if (start < text.size() && text[start] == '\r') {
        return 0.0;
    }
    NumberScanner in(text, start);

    if (in.peek() == '&') {
        in.advance();
        const double value = scanBasedInteger(in);
        // A type mark may follow; every 16-bit value satisfies "%", so all marks are ignored.
        return value;
    }

    const DecimalValue value = scanDecimal(in);
    const double result = toDouble(value);
    // "!" and "#" are accepted and ignored. Any other character, including other type marks,
    // simply ends the number.
    if (in.peek() == '%' && !isSmallWholeNumber(value)) {
        throw NumberError("Type mismatch");
    }
    return result;
}

} // namespace molveran
