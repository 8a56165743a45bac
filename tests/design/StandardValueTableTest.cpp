/*
 * Writes small tables of doubles into a temporary directory, looks values up through the table
 * service, and checks either the value chosen or the text of the error thrown. A lookup opens the
 * file, reads records in ascending order until one reaches the target, and picks the nearer of
 * that record and the one before it. The table must be written before it is opened, and each
 * lookup made through the helper opens it again, so a test can rewrite the file between lookups.
 * Rounding a whole design record does two such searches, for the collector resistor and then for
 * the base resistor.
 */
#include "design/StandardValueTable.h"

#include "RecordFields.h"
#include "support/TempDirectory.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace molveran {
namespace {

using test::markedRecord;
using test::recordFields;
using test::TempDirectory;

// The path as a caller gives it. The service maps its fixed directory to the temporary one, so it
// reaches the T.DAT that a test writes there.
constexpr const char* tablePath = "C:\\MOLVERAN\\T.DAT";
constexpr double infinity = std::numeric_limits<double>::infinity();

// One single-precision step up, the smallest change that can move a target off a tie or past a
// stored value.
float above(float v) {
    return std::nextafter(v, std::numeric_limits<float>::infinity());
}
float below(float v) {
    return std::nextafter(v, -std::numeric_limits<float>::infinity());
}

// A table service on a fresh temporary data directory.
struct Tables {
    // Must stay declared before the table: members are initialized in this order, and the table's
    // initializer asks the directory for its path.
    TempDirectory dir;
    StandardValueTable table{dir.path()};

    // Opens the file anew for each target, so no read position carries over from an earlier search
    // and a rewritten table is seen.
    float nearest(float target) {
        TableFile file = table.openTable(tablePath);
        return table.nearestStandardValue(file, target);
    }

    // Runs an operation that must fail with a table error, and returns the error's text (""
    // when it did not fail that way).
    std::string fatalReport(const std::function<void()>& operation) {
        // Only a TableError counts as the expected failure. An exception of another type leaves
        // this function and fails the test by itself.
        try {
            operation();
        } catch (const TableError& error) {
            // The text is copied into a string because the exception object ends with the handler.
            return std::string(error.text());
        }
        // Records the failure without stopping the test, so the caller still makes its comparison,
        // against an empty text.
        ADD_FAILURE() << "the operation did not fail";
        return "";
    }
};

TEST(StandardValueTable, NearestValue) {
    struct Case {
        const char* what;
        float target;
        float expected;
    };
    // At 1500 the distances to 1000 and 2000 are both 500 and the lower value wins; one step
    // higher, 2000 is nearer. A target of 9000 meets no record that stops the search, so the last
    // value, 4000, is the answer.
    const Case cases[] = {
        {"equal to a value", 2000.0f, 2000.0f},
        {"equal to the first value", 1000.0f, 1000.0f},
        {"equal to the last value", 4000.0f, 4000.0f},
        {"halfway goes to the lower value", 1500.0f, 1000.0f},
        {"just above halfway", above(1500.0f), 2000.0f},
        {"just below halfway", below(1500.0f), 1000.0f},
        {"between the first and second value, nearer the first", 1200.0f, 1000.0f},
        {"between the first and second value, nearer the second", 1800.0f, 2000.0f},
        {"nearer the upper of a later pair", 3900.0f, 4000.0f},
        {"above every value takes the last", 9000.0f, 4000.0f},
        {"just above the last value", above(4000.0f), 4000.0f},
    };
    Tables t;
    t.dir.writeTable("T.DAT", {1000, 2000, 3000, 4000});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(t.nearest(c.target), c.expected);
    }
}

TEST(StandardValueTable, EachRecordIsRoundedToSingleAsItIsRead) {
    // 1500.00001 lies above 1500 as a double but is 1500 in single precision: it does not stop
    // the search (which would find no record before it) and counts as equal to the target.
    Tables t;
    // Checks the premise of the test. Singles near 1500 are about 0.00012 apart, so an excess of
    // 0.00001 is rounded away.
    ASSERT_EQ(static_cast<float>(1500.00001), 1500.0f);
    t.dir.writeTable("T.DAT", {1500.00001, 2000});
    EXPECT_EQ(t.nearest(1500.0f), 1500.0f);
    // A value read as a double is returned rounded.
    t.dir.writeTable("T.DAT", {1000, 1999.99999999, 3000});
    // 1900 lies 100 from 2000 and 900 from 1000, so record 2 is chosen, and the result is exactly
    // 2000 instead of 1999.99999999.
    EXPECT_EQ(t.nearest(1900.0f), 2000.0f);
}

TEST(StandardValueTable, RecordsReadInAnyOrderGiveTheirOwnValues) {
    // Reading on from the record before skips the seek; every other order must still land on
    // the record asked for.
    Tables t;
    // Record n holds 10 times n, so a value read from the wrong place shows which record it came
    // from.
    t.dir.writeTable("T.DAT", {10, 20, 30, 40, 50, 60});
    TableFile file = t.table.openTable(tablePath);
    // Record numbers start at 1. The order mixes steps to the next record with steps back, jumps
    // both ways, a repeat of record 1 and reads after the last record.
    const std::size_t order[] = {1, 2, 3, 2, 3, 6, 1, 1, 5, 4, 5, 6, 2};
    for (std::size_t n : order) {
        EXPECT_EQ(file.record(n), 10.0f * static_cast<float>(n)) << "record " << n;
    }
}

TEST(StandardValueTable, ARecordBeyondTheSingleRangeReadsAsInfinity) {
    // A value no single can hold stops the search as an infinitely large neighbour.
    Tables t;
    t.dir.writeTable("T.DAT", {1000, 1e300});
    // 1e300 becomes infinity as a single, which is infinitely far from the target, so the finite
    // 1000 before it is nearer. That holds even for 1e38, close to the top of the single range.
    EXPECT_EQ(t.nearest(5000.0f), 1000.0f);
    EXPECT_EQ(t.nearest(1e38f), 1000.0f);
}

// The tables need only ascending values from at most the smallest target to above the largest:
// a first value of 0 or below and a last one of infinity meet that, and the search passes over
// them. What it finds is checked, not what is stored.
TEST(StandardValueTable, SentinelsAtEitherEndAreTakenAsStored) {
    struct Case {
        const char* what;
        std::vector<double> values;
        float target;
        float expected;
    };
    // With {0, 1000} and a target of 600 the distances are 600 and 400, so 1000 is found and the
    // zero is only a neighbour. With infinity last, 9000 stops there and takes 2000, just as it
    // would at the end of the table.
    const Case cases[] = {
        {"a zero first", {0, 1000, 2000}, 1400.0f, 1000.0f},
        {"a negative value first", {-1, 1000, 2000}, 1600.0f, 2000.0f},
        {"minus infinity first", {-infinity, 1000, 2000}, 1000.0f, 1000.0f},
        {"infinity last", {1000, 2000, infinity}, 9000.0f, 2000.0f},
        {"both", {0, 1000, 2000, infinity}, 1500.0f, 1000.0f},
        {"a zero first, the target nearer the first value", {0, 1000}, 600.0f, 1000.0f},
    };
    Tables t;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        t.dir.writeTable("T.DAT", c.values);
        EXPECT_EQ(t.nearest(c.target), c.expected);
    }
}

// The shipped tables with sentinels around them give the very values they give alone, for
// every target the program can produce.
TEST(StandardValueTable, TheShippedTablesWithSentinelsRoundAlike) {
    for (const char* name : {"1RESARY.DAT", "5RESARY.DAT", "10RESARY.DAT"}) {
        SCOPED_TRACE(name);
        Tables t;
        // Binary mode keeps the bytes as stored; the records are raw doubles, not text.
        std::ifstream in(std::filesystem::path(MOLVERAN_TEST_DATA_DIR) / name, std::ios::binary);
        const std::string shipped{std::istreambuf_iterator<char>(in),
                                  std::istreambuf_iterator<char>()};
        // A file that could not be opened also gives an empty string, so the test stops here
        // before comparing anything.
        ASSERT_FALSE(shipped.empty());
        // Gives the eight bytes of a double in memory order. They match a record of the file only
        // on a little-endian machine, so compilation fails on others.
        auto bytesOf = [](double v) {
            static_assert(std::endian::native == std::endian::little, "as the files are");
            std::string b(8, '\0');
            std::memcpy(b.data(), &v, 8);
            return b;
        };
        t.dir.writeBytes("T.DAT", shipped);
        std::vector<float> alone;
        std::vector<float> targets;
        // Each target is 0.37 % above the last, which gives about 2,700 of them between 300 and
        // 7.2 million. The answers from the unchanged table are kept under the same index for the
        // comparisons below.
        for (float target = 300.0f; target < 7.2e6f; target *= 1.0037f) {
            targets.push_back(target);
            alone.push_back(t.nearest(target));
        }
        // The pairs mix the kinds of sentinel: zero, a negative number or minus infinity in front,
        // and behind, infinity or a double that becomes infinity when rounded to single.
        for (const auto& [first, last] :
             {std::pair{0.0, infinity}, std::pair{-1.0, infinity}, std::pair{-infinity, 1e300}}) {
            // The extra value in front moves each shipped record up by one number, so the search
            // must depend on the values and not on fixed positions.
            t.dir.writeBytes("T.DAT", bytesOf(first) + shipped + bytesOf(last));
            for (std::size_t i = 0; i < targets.size(); ++i) {
                // Stops at the first difference, since one wrong rule could otherwise report
                // thousands.
                ASSERT_EQ(t.nearest(targets[i]), alone[i]) << targets[i] << " with " << first;
            }
        }
    }
}

TEST(StandardValueTable, OneRecordTable) {
    Tables t;
    t.dir.writeTable("T.DAT", {470});
    // A single record has no neighbour to compare with: it is the answer when equal to the target
    // and also when the target lies far above it.
    EXPECT_EQ(t.nearest(470.0f), 470.0f);
    EXPECT_EQ(t.nearest(1e6f), 470.0f);
}

TEST(StandardValueTable, RoundsTheCollectorResistorThenTheBaseResistorEachFromRecordOne) {
    Tables t;
    t.dir.writeTable("T.DAT", {100, 200, 300, 400});
    DesignRecord record = markedRecord();
    record.collectorResistorExact = 360; // stops at record 4
    record.baseResistorExact = 120;      // found only when the search starts again at record 1
    // Copied after the inputs are set, so the comparison also proves that the fields other than
    // the two rounded ones stay as they were. 360 is 40 from 400 and 60 from 300; 120 is 20 from
    // 100 and 80 from 200.
    DesignRecord expected = record;
    expected.collectorResistor = 400;
    expected.baseResistor = 100;
    EXPECT_EQ(recordFields(t.table.roundToStandardValues(tablePath, record)),
              recordFields(expected));
}

TEST(StandardValueTable, TheCollectorResistorIsSearchedFirst) {
    Tables t;
    // Record 3 is not a number. The collector's search reads it before the base's search
    // would fail at record 1, so the report is the collector's.
    t.dir.writeTable("T.DAT", {100, 200, std::nan(""), 400});
    DesignRecord record = markedRecord();
    // 50 is below the first value, so the base's search has no record before the one that stops it
    // and fails with "Bad record number".
    record.baseResistorExact = 50;
    const auto round = [&] { static_cast<void>(t.table.roundToStandardValues(tablePath, record)); };
    // 350 passes 100 and 200 and then reads the third record, which is not a number.
    record.collectorResistorExact = 350;
    EXPECT_EQ(t.fatalReport(round), "Bad record");
    // 190 stops at 200 in record 2 and never reads record 3. The collector's search succeeds, and
    // the report is now the base's.
    record.collectorResistorExact = 190;
    EXPECT_EQ(t.fatalReport(round), "Bad record number");
}

TEST(StandardValueTable, FatalErrors) {
    struct Case {
        const char* what;
        std::function<void(TempDirectory&)> setUp;
        const char* path;
        float target;
        const char* error;
    };
    // The returned function holds its own copy of the values, because it runs later, when the
    // parameter of this lambda no longer exists.
    auto table = [](std::vector<double> values) {
        return [values](TempDirectory& d) { d.writeTable("T.DAT", values); };
    };
    auto bytes = [](std::string b) { return [b](TempDirectory& d) { d.writeBytes("T.DAT", b); }; };
    auto nothing = [](TempDirectory&) {};
    // The cases fail at different stages: the path, the file, its length, or the search. 12 bytes
    // are one and a half records, hence the bad length. 1e39 becomes infinity and stops the search
    // at record 1 with nothing before it, while 1e-300 becomes zero, which is found but is no
    // resistance.
    const Case cases[] = {
        {"first value above the target", table({1000, 2000}), tablePath, 999.0f,
         "Bad record number"},
        {"first value just above the target", table({1000, 2000}), tablePath, below(1000.0f),
         "Bad record number"},
        {"data directory missing", [](TempDirectory& d) { std::filesystem::remove_all(d.path()); },
         tablePath, 1000.0f, "Path not found"},
        {"another directory", table({1000}), "C:\\OTHER\\T.DAT", 1000.0f, "Path not found"},
        {"a lower-case directory", table({1000}), "c:\\molveran\\T.DAT", 1000.0f, "Path not found"},
        {"a subdirectory", table({1000}), "C:\\MOLVERAN\\SUB\\T.DAT", 1000.0f, "Path not found"},
        {"missing file", nothing, tablePath, 1000.0f, "File not found"},
        {"file name in another case", table({1000}), "C:\\MOLVERAN\\t.dat", 1000.0f,
         "File not found"},
        {"a directory of the table's name",
         [](TempDirectory& d) { std::filesystem::create_directory(d.path() / "T.DAT"); }, tablePath,
         1000.0f, "Path/File access error"},
        {"empty file", bytes(""), tablePath, 1000.0f, "Input past end of file"},
        {"truncated file", bytes(std::string(12, '\0')), tablePath, 1000.0f, "Bad record length"},
        {"shorter than one record", bytes(std::string(7, '\0')), tablePath, 1000.0f,
         "Bad record length"},
        {"larger than any table", bytes(std::string(TableFile::maximumLength + 8, '\0')), tablePath,
         1000.0f, "File too large"},
        {"a value that is not a number", table({100, std::nan(""), 3000}), tablePath, 1000.0f,
         "Bad record"},
        {"not a number first", table({std::nan(""), 3000}), tablePath, 1000.0f, "Bad record"},
        // What the search finds is no resistance.
        {"a zero nearest", table({0, 2000}), tablePath, 900.0f, "Bad record"},
        {"a zero of negative sign nearest", table({-0.0, 2000}), tablePath, 1000.0f, "Bad record"},
        {"a negative value nearest", table({-10, 20000}), tablePath, 1000.0f, "Bad record"},
        {"only negative values", table({-1e7, -10}), tablePath, 1000.0f, "Bad record"},
        {"infinities alone", table({-infinity, infinity}), tablePath, 1000.0f, "Bad record"},
        {"too small for single precision", table({1e-300, 1e-300}), tablePath, 1000.0f,
         "Bad record"},
        {"below the normal single range", table({1e-40, 1e-39}), tablePath, 1000.0f, "Bad record"},
        {"too large for single precision, last", table({1e39}), tablePath, 1e38f,
         "Bad record number"},
        {"no file name", nothing, "C:\\MOLVERAN\\", 1000.0f, "Bad file name"},
        {"the directory itself", nothing, "C:\\MOLVERAN\\.", 1000.0f, "Bad file name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new directory for each case, since some cases remove it or put a directory where the
        // file should be.
        Tables t;
        c.setUp(t.dir);
        // Opening and searching run in one operation, so the report may come from either and the
        // table of cases need not say which.
        EXPECT_EQ(t.fatalReport([&] {
            TableFile file = t.table.openTable(c.path);
            t.table.nearestStandardValue(file, c.target);
        }),
                  c.error);
    }
}

TEST(StandardValueTable, APathCannotLeaveTheDataDirectory) {
    // A valid table in the directory above the data directory: no path may reach it.
    Tables t;
    t.dir.writeTable("T.DAT", {1000});
    // The data directory lies inside the temporary one, so a path that could climb one level would
    // find the valid table written above.
    std::filesystem::path data = t.dir.path() / "data";
    std::filesystem::create_directory(data);
    for (const char* path :
         {"C:\\MOLVERAN\\..\\T.DAT", "C:\\MOLVERAN\\../T.DAT", "C:\\MOLVERAN\\..",
          "C:\\MOLVERANX\\T.DAT", "C:\\T.DAT", "T.DAT", "/T.DAT"}) {
        SCOPED_TRACE(path);
        // An empty file path is how the mapping refuses. The names include a forward slash after
        // the dots and a directory that merely begins with the right letters.
        EXPECT_TRUE(StandardValueTable::hostPathOf(path, data).file.empty());
    }
    StandardValueTable inData(data);
    // Through the service the refusal reads "Path not found", although a T.DAT does exist one
    // level up.
    EXPECT_EQ(t.fatalReport([&] { inData.openTable("C:\\MOLVERAN\\..\\T.DAT"); }),
              "Path not found");
}

TEST(StandardValueTable, TheFixedDirectoryMapsToTheDataDirectory) {
    EXPECT_EQ(StandardValueTable::hostPathOf("C:\\MOLVERAN\\5RESARY.DAT", "share").file,
              std::filesystem::path("share") / "5RESARY.DAT");
}

TEST(StandardValueTable, AMissingFileIsNotCreated) {
    Tables t;
    EXPECT_EQ(t.fatalReport([&] { t.table.openTable(tablePath); }), "File not found");
    // Looked at after the failed open, because an open for writing could have left an empty file
    // behind.
    EXPECT_FALSE(std::filesystem::exists(t.dir.path() / "T.DAT"));
}

TEST(StandardValueTable, TheFileIsOpenOnlyDuringOneCallAndReadAgainEachTime) {
    Tables t;
    t.dir.writeTable("T.DAT", {100, 200});
    DesignRecord record;
    record.collectorResistorExact = 140;
    record.baseResistorExact = 160;
    // Counts the entries of /proc/self/fd. Listing it takes a descriptor of its own, which is in
    // both counts and so cancels out. Where it cannot be listed, the count is -1 both times.
    auto openFiles = [] {
        std::error_code ec;
        auto count = std::distance(std::filesystem::directory_iterator("/proc/self/fd", ec),
                                   std::filesystem::directory_iterator());
        return ec ? -1 : count;
    };
    auto before = openFiles();
    // 140 is 40 from 100 and 60 from 200, so it goes down; 160 goes up by the same distances.
    DesignRecord rounded = t.table.roundToStandardValues(tablePath, record);
    EXPECT_EQ(openFiles(), before);
    EXPECT_EQ(rounded.collectorResistor, 100.0f);
    EXPECT_EQ(rounded.baseResistor, 200.0f);

    // The same targets against a changed file.
    t.dir.writeTable("T.DAT", {130, 170});
    // 140 is now nearest to 130 and 160 to 170. Values kept from the first call would give 100 and
    // 200 again.
    rounded = t.table.roundToStandardValues(tablePath, record);
    EXPECT_EQ(rounded.collectorResistor, 130.0f);
    EXPECT_EQ(rounded.baseResistor, 170.0f);
}

} // namespace
} // namespace molveran
