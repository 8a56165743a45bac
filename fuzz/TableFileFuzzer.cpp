// Any file contents as a standard-value table.
//
// The contents are written to a table file in a directory of this process's own and rounded
// against as a design would: the collector resistor, then the base resistor. Either the
// rounding gives values that the file holds, or it fails with a table error whose report has
// its text and address.

#include "FuzzCheck.h"
#include "design/DesignRecord.h"
#include "design/StandardValueTable.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace molveran;
using molveran::fuzz::check;

namespace {

// A fresh directory for this process, removed when it ends.
class Directory {
public:
    Directory() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "molveran-fuzz-XXXXXX").string();
        check(mkdtemp(pattern.data()) != nullptr, "a temporary directory");
        path_ = pattern;
    }
    ~Directory() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The values a table of these bytes holds, each rounded to single precision as it is read.
std::vector<float> valuesOf(const std::uint8_t* data, std::size_t size) {
    std::vector<float> values;
    for (std::size_t i = 0; i + 8 <= size; i += 8) {
        std::uint64_t bits = 0;
        for (int b = 7; b >= 0; --b) {
            bits = (bits << 8) | data[i + static_cast<std::size_t>(b)];
        }
        values.push_back(static_cast<float>(std::bit_cast<double>(bits)));
    }
    return values;
}

bool isOneOf(float value, const std::vector<float>& values) {
    return std::any_of(values.begin(), values.end(),
                       [&](float v) { return std::memcmp(&v, &value, sizeof v) == 0; });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Directory directory;
    {
        std::ofstream out(directory.path() / "1RESARY.DAT", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        check(static_cast<bool>(out), "the table file written");
    }

    const StandardValueTable table(directory.path());
    DesignRecord record;
    // The smallest collector resistor and the largest base resistor a design asks for.
    record.collectorResistorExact = 300.0f;
    record.baseResistorExact = 7142857.0f;
    try {
        record = table.roundToStandardValues("C:\\MOLVERAN\\1RESARY.DAT", record);
        const std::vector<float> values = valuesOf(data, size);
        check(isOneOf(record.collectorResistor, values), "the collector resistor is a table value");
        check(isOneOf(record.baseResistor, values), "the base resistor is a table value");
    } catch (const TableError& error) {
        check(!error.text().empty() && error.address() != 0, "a table error names its report");
    }
    return 0;
}
