#pragma once

// A fresh directory of one test (its table files, a copy of a program, what a program writes),
// removed with everything in it at the end.

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace molveran::test {

class TempDirectory {
public:
    // Named after `prefix`, with six random characters after it.
    explicit TempDirectory(std::string_view prefix = "molveran") {
        std::string pattern =
            (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot create a temporary directory");
        }
        path_ = pattern;
    }
    TempDirectory(const TempDirectory&) = delete;
    TempDirectory& operator=(const TempDirectory&) = delete;
    ~TempDirectory() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }

    const std::filesystem::path& path() const { return path_; }

    // A table file: each value as an 8-byte little-endian double.
    void writeTable(std::string_view name, const std::vector<double>& values) const {
        std::string bytes;
        for (double v : values) {
            auto bits = std::bit_cast<std::uint64_t>(v);
            for (int i = 0; i < 8; ++i) {
                bytes += static_cast<char>((bits >> (8 * i)) & 0xFF);
            }
        }
        writeBytes(name, bytes);
    }

    void writeBytes(std::string_view name, std::string_view bytes) const {
        std::filesystem::create_directories((path_ / name).parent_path());
        std::ofstream out(path_ / name, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

private:
    std::filesystem::path path_;
};

} // namespace molveran::test
