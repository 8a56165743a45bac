/*
 * Turns the place of a table failure into the words and the address its report shows. Both getters
 * go through one lookup in a constant table, so a TableError needs to carry nothing but its site.
 */
#include "design/TableError.h"

namespace molveran {

namespace {

struct SiteRow {
    TableSite site;
    // A view of a string literal, so the text stays valid after the TableError is gone.
    std::string_view text;
    std::uint32_t address;
};

// The addresses are those the reports have always shown, one per place.
constexpr SiteRow sites[] = {
    {TableSite::PathNotInDirectory, "Path not found", 0x83940020},
    {TableSite::BadFileName, "Bad file name", 0x83940020},
    {TableSite::NoDataDirectory, "Path not found", 0x83940024},
    {TableSite::FileNotFound, "File not found", 0x4E2D000F},
    {TableSite::NotAFile, "Path/File access error", 0x4E2D0012},
    {TableSite::CannotOpen, "Path/File access error", 0x4E2D0016},
    {TableSite::LengthUnknown, "Device I/O error", 0x4E2D001C},
    {TableSite::Empty, "Input past end of file", 0x4E2D001F},
    {TableSite::BadLength, "Bad record length", 0x4E2D0022},
    {TableSite::RecordOutOfRange, "Bad record number", 0x4E2D0029},
    {TableSite::ReadFailed, "Device I/O error", 0x4E2D0034},
    {TableSite::NoRecordBefore, "Bad record number", 0x83940040},
    {TableSite::TooLarge, "File too large", 0x4E2D0024},
    {TableSite::BadRecord, "Bad record", 0x4E2D0038},
    {TableSite::BadResult, "Bad record", 0x83940048},
};

// Compares row by row, so the rows need not follow the order of the enum. The reference stays good
// because the table has static storage.
const SiteRow& rowOf(TableSite site) {
    for (const SiteRow& row : sites) {
        if (row.site == site) {
            return row;
        }
    }
    return sites[0]; // every site has its row (TableErrorTest checks)
}

} // namespace

std::string_view TableError::text() const {
    return rowOf(site).text;
}

std::uint32_t TableError::address() const {
    return rowOf(site).address;
}

} // namespace molveran
