#include "design/StandardValueTable.h"

#include <cmath>
#include <system_error>
#include <utility>

namespace molveran {

StandardValueTable::StandardValueTable(std::filesystem::path dataDirectory)
    : dataDirectory_(std::move(dataDirectory)) {}

StandardValueTable::HostPath
StandardValueTable::hostPathOf(std::string_view tableFilePath,
                               const std::filesystem::path& dataDirectory) {
    if (!tableFilePath.starts_with(tableDirectory)) {
        return {{}, TableSite::PathNotInDirectory};
    }
    std::string_view name = tableFilePath.substr(tableDirectory.size());
    // A further directory level, in either separator, is a directory we do not have.
    if (name.find_first_of("\\/") != std::string_view::npos) {
        return {{}, TableSite::PathNotInDirectory};
    }
    // The explicit length 2 keeps the NUL in the set of refused characters; a plain literal would
    // end before it.
    if (name.empty() || name == "." || name == ".." ||
        name.find_first_of(std::string_view(":\0", 2)) != std::string_view::npos) {
        return {{}, TableSite::BadFileName};
    }
    return {dataDirectory / std::filesystem::path(name), TableSite::PathNotInDirectory};
}

TableFile StandardValueTable::openTable(std::string_view tableFilePath) const {
    HostPath host = hostPathOf(tableFilePath, dataDirectory_);
    if (host.file.empty()) {
        throw TableError{host.error};
    }
    // With the error code, a failed query counts as no directory instead of throwing a filesystem
    // exception.
    std::error_code ec;
    if (!std::filesystem::is_directory(dataDirectory_, ec)) {
        throw TableError{TableSite::NoDataDirectory};
    }
    return TableFile(host.file);
}

DesignRecord StandardValueTable::roundToStandardValues(std::string_view tableFilePath,
                                                       DesignRecord design) const {
    TableFile table = openTable(tableFilePath);
    design.collectorResistor = nearestStandardValue(table, design.collectorResistorExact);
    // The second search starts again at record 1.
    design.baseResistor = nearestStandardValue(table, design.baseResistorExact);
    return design;
}

float StandardValueTable::nearestStandardValue(TableFile& table, float target) {
    std::size_t k = 1;
    float upper = table.record(k);
    while (!(upper > target)) {
        if (k == table.recordCount()) {
            // No value above the target: the last record is the nearest the table has.
            return resistance(upper);
        }
        upper = table.record(++k);
    }
    if (k == 1) {
        // There is no record before the first.
        throw TableError{TableSite::NoRecordBefore};
    }
    float lower = table.record(k - 1);
    auto upperDistance = static_cast<float>(static_cast<double>(upper) - target);
    auto lowerDistance = static_cast<float>(static_cast<double>(target) - lower);
    return resistance(upperDistance < lowerDistance ? upper : lower);
}

float StandardValueTable::resistance(float value) {
    // A sentinel found as the nearest value, or a value too small or too large for single
    // precision (0 and infinity once rounded), is no resistor that can be bought.
    if (!std::isnormal(value) || value < 0) {
        throw TableError{TableSite::BadResult};
    }
    return value;
}

} // namespace molveran
