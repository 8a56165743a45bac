// molveran-font-gen UNIFONT_HEX OUTPUT_CPP: writes the 8 x 16 glyphs of code page 437, taken from
// GNU Unifont, as a C++ source. Fails (and writes nothing) when the font lacks a glyph or has one
// that is not 8 pixels wide.

#include "UnifontHex.h"

#include <filesystem>
#include <fstream>
#include <iostream>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: molveran-font-gen UNIFONT_HEX OUTPUT_CPP\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::cerr << "molveran-font-gen: cannot read " << argv[1] << "\n";
        return 1;
    }
    try {
        std::string source = molveran::glyphSource(molveran::readCp437Glyphs(in));
        // Written beside the target and renamed, so that a failed run leaves no partial source.
        std::filesystem::path target = argv[2];
        std::filesystem::path temporary = target;
        temporary += ".tmp";
        {
            std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
            out << source;
            if (!out.flush()) {
                std::cerr << "molveran-font-gen: cannot write " << temporary.string() << "\n";
                return 1;
            }
        }
        std::filesystem::rename(temporary, target);
    } catch (const molveran::UnifontHexError& e) {
        std::cerr << "molveran-font-gen: " << argv[1] << ": " << e.what() << "\n";
        return 1;
    } catch (const std::filesystem::filesystem_error& e) {
        std::cerr << "molveran-font-gen: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
