#include "design/TableError.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>

namespace molveran {
namespace {

// Each place of failure has its text and its own fixed address in the report: the addresses
// are those the reports showed before the places had names, and no edit of the reader moves
// them.
TEST(TableError, EachSiteHasItsTextAndItsFixedAddress) {
    struct Case {
        TableSite site;
        const char* text;
        std::uint32_t address;
    };
    const Case cases[] = {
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
    };
    std::set<TableSite> seen;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const TableError error{c.site};
        EXPECT_EQ(error.text(), c.text);
        EXPECT_EQ(error.address(), c.address);
        seen.insert(c.site);
    }
    // Every site is in the table above.
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(TableSite::BadRecord) + 1);
}

} // namespace
} // namespace molveran
