#include "design/TableError.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>

namespace molveran {
namespace {

// A report names its place: every place has its error text and an address, and no two places
// give the same report, so that the text and the address together say where reading failed.
// (A place without a row of its own would give another place's report.)
TEST(TableError, EverySiteHasAReportOfItsOwn) {
    std::map<std::pair<std::string, std::uint32_t>, std::size_t> reports;
    for (std::size_t i = 0; i < tableSiteCount; ++i) {
        const TableError error{static_cast<TableSite>(i)};
        SCOPED_TRACE("site " + std::to_string(i) + ": " + std::string(error.text()));
        EXPECT_FALSE(error.text().empty());
        // Two halves, as the report shows them (XXXX:YYYY), neither of them zero.
        EXPECT_NE(error.address() >> 16, 0u);
        EXPECT_NE(error.address() & 0xFFFF, 0u);
        const auto [at, added] =
            reports.emplace(std::pair{std::string(error.text()), error.address()}, i);
        EXPECT_TRUE(added) << "the same report as site " << at->second;
    }
}

} // namespace
} // namespace molveran
