#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace molveran {

// Each place where reading a standard-value table can fail. The report of a failure shows the
// error text of its place and an address that belongs to the place by name, so that no edit of
// the code moves it. A new check gets a new place here and its row in TableError.cpp.
enum class TableSite : std::uint8_t {
    PathNotInDirectory, // the path does not lie in C:\MOLVERAN\ (or not as one file name)
    BadFileName,        // the file name is empty, "." or "..", or holds ":" or a NUL
    NoDataDirectory,    // the data directory does not exist
    FileNotFound,
    NotAFile,      // a directory or a device of the table's name
    CannotOpen,    // the file exists but cannot be opened for reading
    LengthUnknown, // the length of the open file cannot be found
    Empty,
    BadLength,        // not a whole number of 8-byte records
    RecordOutOfRange, // a record number outside 1 to the record count
    ReadFailed,       // a record cannot be read
    NoRecordBefore,   // the first value is already above the target
    TooLarge,         // far larger than any table of standard values (checked before reading)
    BadRecord,        // a value that is not a number, which no search can go by
    BadResult,        // the value found is no resistance: not positive, finite and normal
};
// How many places there are: a new place goes at the end of the list above and moves this.
constexpr std::size_t tableSiteCount = static_cast<std::size_t>(TableSite::BadResult) + 1;

// A table failure as a value: thrown by the table reader, reported by the stage that faces
// the screen.
struct TableError {
    TableSite site;

    // The program's error text, as in "File not found".
    std::string_view text() const;
    // The address of the report: two 16-bit halves, shown as XXXX:YYYY.
    std::uint32_t address() const;
};

} // namespace molveran
