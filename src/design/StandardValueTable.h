#pragma once

#include "design/DesignRecord.h"
#include "design/TableError.h"
#include "design/TableFile.h"

#include <filesystem>
#include <string_view>

namespace molveran {

// Rounds the two exact resistors of a design to the nearest values of a standard-value table
// file. Table paths are given as the program names them ("C:\MOLVERAN\5RESARY.DAT"); the
// directory C:\MOLVERAN\ stands for the given data directory. Every failure is thrown as a
// TableError.
class StandardValueTable {
public:
    explicit StandardValueTable(std::filesystem::path dataDirectory);

    // The design with its resistors rounded: opens the table, rounds collectorResistorExact
    // into collectorResistor and then baseResistorExact into baseResistor, and closes the table.
    [[nodiscard]] DesignRecord roundToStandardValues(std::string_view tableFilePath,
                                                     DesignRecord design) const;

    // Opens a table by its fixed path. Fails with "Path not found" when the path does not lie
    // in C:\MOLVERAN\ or the data directory does not exist, "Bad file name" when the name is
    // not a plain file name, and as TableFile does.
    TableFile openTable(std::string_view tableFilePath) const;

    // The value of the open table nearest to the target: the search runs from record 1 to the
    // first value (in single precision) strictly greater than the target and compares it with
    // the record before; a tie goes to the lower value. A target above every value gives the
    // last record. A first value already above the target fails with "Bad record number"; a
    // value found that is not a positive, finite, normal single-precision number (a sentinel
    // of 0, a negative one or infinity, or a value that single precision cannot hold) fails with
    // "Bad record".
    static float nearestStandardValue(TableFile& table, float target);

    // Where a fixed table path lies on the host: the file name as it stands, inside the data
    // directory. Only the directory prefix C:\MOLVERAN\ maps; nothing else can name a file
    // outside the data directory.
    struct HostPath {
        std::filesystem::path file;                      // empty when the path does not map
        TableSite error = TableSite::PathNotInDirectory; // why not, when it does not
    };
    static HostPath hostPathOf(std::string_view tableFilePath,
                               const std::filesystem::path& dataDirectory);

    static constexpr std::string_view tableDirectory = "C:\\MOLVERAN\\";

private:
    // The value found, where it is a resistance; else the "Bad record" of a result.
    static float resistance(float value);

    std::filesystem::path dataDirectory_;
};

} // namespace molveran
