#pragma once

// Sixels decoded by ImageMagick (its convert), for tests that compare what a sixel shows with
// the picture it was made from.

#include "platform/Frame.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace molveran::test {

struct RgbPicture {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;
    Rgb at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

inline bool haveImageMagick() {
    return std::system("convert -version >/dev/null 2>&1") == 0;
}

// The pixels an image of this format ("sixel", "png") shows as ImageMagick decodes it; an empty
// picture when it cannot decode it.
inline RgbPicture decodeByImageMagick(const std::string& bytes, const std::string& format) {
    std::string path = (std::filesystem::temp_directory_path() / "molveran-image-XXXXXX").string();
    char* name = path.data();
    int fd = mkstemp(name);
    if (fd < 0) {
        return {};
    }
    [[maybe_unused]] ssize_t n = write(fd, bytes.data(), bytes.size());
    close(fd);
    // Through PNG: ImageMagick 6.9 writes the palette image that its sixel reader makes as a
    // wrong PPM when asked for one directly.
    std::string command = "convert " + format + ":" + std::string(name) +
                          " png:- 2>/dev/null | convert png:- -depth 8 ppm:- 2>/dev/null";
    RgbPicture picture;
    if (std::FILE* in = popen(command.c_str(), "r")) {
        int maxval = 0;
        if (std::fscanf(in, "P6 %d %d %d", &picture.width, &picture.height, &maxval) == 3 &&
            maxval == 255) {
            std::fgetc(in);
            picture.pixels.resize(static_cast<std::size_t>(picture.width * picture.height));
            for (Rgb& p : picture.pixels) {
                p.r = static_cast<std::uint8_t>(std::fgetc(in));
                p.g = static_cast<std::uint8_t>(std::fgetc(in));
                p.b = static_cast<std::uint8_t>(std::fgetc(in));
            }
        } else {
            picture = {};
        }
        pclose(in);
    }
    std::filesystem::remove(name);
    return picture;
}

// The pixels the sixel shows; an empty picture when ImageMagick cannot decode it.
inline RgbPicture decodeSixel(const std::string& sixel) {
    return decodeByImageMagick(sixel, "sixel");
}

} // namespace molveran::test
