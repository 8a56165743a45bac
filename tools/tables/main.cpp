// make-tables DIRECTORY: writes the standard-value tables 1RESARY.DAT (E96), 5RESARY.DAT (E24)
// and 10RESARY.DAT (E12) into DIRECTORY, which must exist.

#include "StandardSeries.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: make-tables DIRECTORY\n", stderr);
        return 2;
    }
    std::string error = molveran::writeTableFiles(argv[1]);
    if (!error.empty()) {
        std::fprintf(stderr, "make-tables: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
