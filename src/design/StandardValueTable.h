#pragma once

#include "control/DesignRecord.h"
#include "screen/TextScreen.h"

#include <filesystem>
#include <string_view>

namespace molveran {

// Rounds the two exact resistors of a design to the nearest values of a standard-value table
// file. Table paths are given as the program names them ("C:\MOLVERAN\5RESARY.DAT"); the
// directory C:\MOLVERAN\ stands for the given data directory.
class StandardValueTable {
public:
    StandardValueTable(TextScreen& screen, std::filesystem::path dataDirectory);

    void roundToStandardValues(std::string_view tableFilePath, DesignRecord& record);

private:
    TextScreen& screen_;
    std::filesystem::path dataDirectory_;
};

} // namespace molveran
