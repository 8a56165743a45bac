#pragma once

#include "design/TableError.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>

namespace molveran {

// A standard-value table file open for reading: headerless 8-byte little-endian IEEE doubles,
// record n at byte 8 x (n - 1). The file is opened read-only (it is never created or written)
// and closed when the object goes. Every failure is thrown as a TableError.
class TableFile {
public:
    // Opens the file. Fails with "File not found" when it does not exist, "Path/File access
    // error" when it cannot be opened or is not a plain file, "Input past end of file" when it
    // is empty, "Bad record length" when its length is not a multiple of 8 and "File too large"
    // when it is larger than maximumLength.
    explicit TableFile(const std::filesystem::path& file);

    std::size_t recordCount() const { return count_; }

    // The value of record n (1 to recordCount), rounded to single precision as it is read.
    // A failing read is "Device I/O error"; a value that is not a number is "Bad record".
    float record(std::size_t n);

    static constexpr std::size_t recordLength = 8;
    // A table of every standard value from 1 ohm to 1 teraohm in the finest series has fewer
    // than 2000 records; a file of this size (131 072 records) is no table, and reading it
    // would keep the program from answering for as long as the search takes.
    static constexpr std::uintmax_t maximumLength = 1024 * 1024;

private:
    std::ifstream in_;
    std::size_t count_ = 0;
    std::size_t next_ = 0; // the record the stream stands at; 0 when unknown
};

} // namespace molveran
