// parseNumber on any text, and formatNumber on any single-precision bit pattern.
//
// A reply always gives a finite number or one of the two fatal errors; the display text of a
// number always reads back as that number to its seven significant digits.

#include "FuzzCheck.h"
#include "screen/NumberText.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

using molveran::fuzz::check;

namespace {

void readReply(std::string_view text) {
    try {
        double value = molveran::parseNumber(text);
        check(std::isfinite(value), "a reply gives a finite number");
    } catch (const molveran::NumberError& e) {
        std::string_view what = e.what();
        check(what == "Overflow" || what == "Type mismatch", "the only errors of reading");
    }
}

void showNumber(float value) {
    std::string text = molveran::formatNumber(value);
    check(!text.empty() && (text[0] == ' ' || text[0] == '-'), "a sign position first");
    if (!std::isfinite(value)) {
        return;
    }
    // Seven significant digits and at most three exponent digits: ".0000001" is the longest
    // fixed form and "-1.234567E-45" the longest scientific one.
    check(text.size() <= 14, "a display text fits its width");
    double back = molveran::parseNumber(text);
    double error = std::fabs(back - static_cast<double>(value));
    check(error <= std::fabs(static_cast<double>(value)) * 5.0000001e-7,
          "the display text reads back to seven digits");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    readReply(std::string_view(reinterpret_cast<const char*>(data), size));
    if (size >= sizeof(float)) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, data, sizeof bits);
        showNumber(std::bit_cast<float>(bits));
    }
    return 0;
}
