#pragma once

#include <string>
#include <string_view>

namespace molveran {

// What a terminal whose character set is not UTF-8 (its locale's is ASCII, or one of the 8-bit
// sets) is sent for a character beyond ASCII: one ASCII character in the same cell, which reads
// as the character does or, where none can without misleading, "?". No byte above 0x7F goes
// out, so every character still takes one cell and the rest of its row stays where it is.

// The stand-in of a character: printable ASCII is itself; a code page 437 glyph (the box
// drawing, the ohm sign, the symbols of codes 1 to 31) is its stand-in in the one table, which
// the cell picture's ASCII lines are made from too; a few other marks of the program's texts
// (dashes, quotes, the ohm sign U+2126, x for the multiplication sign); anything else is "?".
char asciiStandIn(char32_t codePoint);

// UTF-8 text (a title, a line, a notice) with each character beyond ASCII as its stand-in, the
// ellipsis as "..."; bytes that are no UTF-8 become "?".
std::string asciiText(std::string_view utf8);

// Whether a locale (LC_ALL, else LC_CTYPE, else LANG, as the environment gives them) names
// UTF-8 as its character set; one that is not set is the C locale's ASCII.
bool utf8Locale(std::string_view lcAll, std::string_view lcCtype, std::string_view lang);

// Whether this process's environment names a UTF-8 locale (utf8Locale of its variables).
bool utf8Environment();

// The text as this process's locale can show it: as it is in a UTF-8 locale, else asciiText.
std::string textForLocale(std::string_view utf8);

} // namespace molveran
