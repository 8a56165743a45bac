#include "platform/terminal/picture/SixelEncoder.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <unordered_map>

namespace molveran {

namespace {

std::uint32_t key(Rgb c, int shift) {
    return (std::uint32_t{c.r} >> shift) << 16 | (std::uint32_t{c.g} >> shift) << 8 |
           (std::uint32_t{c.b} >> shift);
}

int percent(std::uint8_t level) {
    return (level * 100 + 127) / 255;
}

// A run of one sixel character: "!n" and the character where that is shorter.
void putRun(std::string& out, char sixel, int count) {
    if (count >= 4) {
        out += '!';
        out += std::to_string(count);
        out += sixel;
    } else {
        out.append(static_cast<std::size_t>(count), sixel);
    }
}

} // namespace

IndexedImage reduceColours(const RgbImage& image, int colours) {
    colours = std::clamp(colours, 1, 256);
    IndexedImage out;
    out.width = image.width;
    out.height = image.height;
    out.pixels.resize(image.pixels.size());
    for (int shift = 0; shift <= 8; ++shift) {
        // The groups of this step, in the order their first pixel comes.
        std::unordered_map<std::uint32_t, std::uint32_t> group;
        for (const Rgb& p : image.pixels) {
            group.try_emplace(key(p, shift), static_cast<std::uint32_t>(group.size()));
            if (group.size() > static_cast<std::size_t>(colours)) {
                break;
            }
        }
        if (group.size() > static_cast<std::size_t>(colours)) {
            continue;
        }
        std::vector<std::array<std::uint64_t, 4>> sums(group.size(), {0, 0, 0, 0});
        for (std::size_t i = 0; i < image.pixels.size(); ++i) {
            const Rgb& p = image.pixels[i];
            const std::uint32_t g = group[key(p, shift)];
            out.pixels[i] = static_cast<std::uint8_t>(g);
            sums[g][0] += p.r;
            sums[g][1] += p.g;
            sums[g][2] += p.b;
            ++sums[g][3];
        }
        out.palette.clear();
        for (const auto& s : sums) {
            const std::uint64_t n = s[3];
            out.palette.push_back({static_cast<std::uint8_t>((s[0] + n / 2) / n),
                                   static_cast<std::uint8_t>((s[1] + n / 2) / n),
                                   static_cast<std::uint8_t>((s[2] + n / 2) / n)});
        }
        if (out.palette.empty()) {
            out.palette.push_back({});
        }
        return out;
    }
    return out; // not reached: at a shift of 8 every pixel is in one group
}

std::string encodeSixels(const IndexedImage& image) {
    SixelEncoder encoder;
    return encoder.encode(image);
}

std::string SixelEncoder::encode(const IndexedImage& image) {
    if (image.pixels.size() != static_cast<std::size_t>(std::max(image.width, 0)) *
                                   static_cast<std::size_t>(std::max(image.height, 0))) {
        throw std::invalid_argument("no sixel image of this size or palette");
    }
    return encode(image.palette, image.width, image.height,
                  {image.pixels.data(), image.width, image.height, 0, 0});
}

std::string SixelEncoder::encode(std::span<const Rgb> palette, int imageWidth, int imageHeight,
                                 const PlacedPicture& picture) {
    if (imageWidth <= 0 || imageHeight <= 0 || palette.empty() || palette.size() > 256 ||
        picture.width < 0 || picture.height < 0 ||
        (picture.pixels == nullptr && picture.width > 0 && picture.height > 0)) {
        throw std::invalid_argument("no sixel image of this size or palette");
    }
    // Square pixels (aspect 1:1 by the raster attributes), and the pixels not painted left as
    // they are: every pixel is painted anyway.
    std::string out =
        "\x1bP0;1;0q\"1;1;" + std::to_string(imageWidth) + ";" + std::to_string(imageHeight);
    for (std::size_t i = 0; i < palette.size(); ++i) {
        const Rgb& c = palette[i];
        out += "#" + std::to_string(i) + ";2;" + std::to_string(percent(c.r)) + ";" +
               std::to_string(percent(c.g)) + ";" + std::to_string(percent(c.b));
    }
    const auto width = static_cast<std::size_t>(imageWidth);
    // Where the picture's columns fall in the image.
    const int pictureLeft = std::clamp(picture.x, 0, imageWidth);
    const int pictureRight = std::clamp(picture.x + picture.width, pictureLeft, imageWidth);
    // Every colour index may come (a byte each); those the palette lacks are refused.
    bits_.resize(256);
    for (std::vector<std::uint8_t>& b : bits_) {
        b.clear(); // an image refused halfway may have left some
    }
    counts_.assign(256, 0);
    for (int top = 0; top < imageHeight; top += 6) {
        used_.clear();
        const int bandRows = std::min(6, imageHeight - top);
        // A run of pixels of one colour in row k of the band: its colour's bit in each of their
        // columns.
        auto run = [&](std::uint8_t colour, std::size_t from, std::size_t to, int k) {
            std::vector<std::uint8_t>& b = bits_[colour];
            if (b.empty()) {
                if (colour >= palette.size()) {
                    throw std::invalid_argument("a sixel pixel of a colour not in the palette");
                }
                b.assign(width, 0);
                counts_[colour] = 0;
                used_.push_back(colour);
            }
            const auto bit = static_cast<std::uint8_t>(1 << k);
            std::uint8_t* column = b.data();
            for (std::size_t x = from; x < to; ++x) {
                column[x] = static_cast<std::uint8_t>(column[x] | bit);
            }
            counts_[colour] += to - from;
        };
        for (int k = 0; k < bandRows; ++k) {
            const int y = top + k - picture.y;
            const bool inPicture = y >= 0 && y < picture.height && pictureLeft < pictureRight;
            const std::size_t from = inPicture ? static_cast<std::size_t>(pictureLeft) : width;
            const std::size_t to = inPicture ? static_cast<std::size_t>(pictureRight) : width;
            if (from > 0) {
                run(0, 0, from, k);
            }
            if (inPicture) {
                // The picture's row from the image's column pictureLeft on.
                const std::uint8_t* row = picture.pixels +
                                          static_cast<std::size_t>(y) * picture.width +
                                          (pictureLeft - picture.x);
                for (std::size_t x = from; x < to;) {
                    const std::uint8_t colour = row[x - from];
                    std::size_t end = x + 1;
                    while (end < to && row[end - from] == colour) {
                        ++end;
                    }
                    run(colour, x, end, k);
                    x = end;
                }
            }
            if (to < width) {
                run(0, to, width, k);
            }
        }
        // The band's colours one after the other, each painting only its own pixels, from
        // `first` on; `full`, if given, paints the whole band before them.
        auto band = [&](std::string& into, std::optional<std::uint8_t> full) {
            into.clear();
            if (full) {
                into += "#" + std::to_string(*full);
                putRun(into, static_cast<char>(63 + (1 << bandRows) - 1), static_cast<int>(width));
            }
            for (std::uint8_t colour : used_) {
                if (full && colour == *full) {
                    continue;
                }
                if (!into.empty()) {
                    into += '$'; // back to the start of the band for the next colour
                }
                const std::vector<std::uint8_t>& b = bits_[colour];
                into += "#" + std::to_string(colour);
                // Up to the last column the colour paints in; what follows stays as it is.
                std::size_t end = width;
                while (end > 0 && b[end - 1] == 0) {
                    --end;
                }
                for (std::size_t x = 0; x < end;) {
                    std::size_t run = x + 1;
                    while (run < end && b[run] == b[x]) {
                        ++run;
                    }
                    putRun(into, static_cast<char>(63 + b[x]), static_cast<int>(run - x));
                    x = run;
                }
            }
        };
        band(plain_, std::nullopt);
        // The most common colour painted over the whole band first: the others then need no
        // gaps of their own around it, which is often shorter.
        const std::uint8_t common =
            *std::max_element(used_.begin(), used_.end(), [&](std::uint8_t a, std::uint8_t b) {
                return counts_[a] < counts_[b];
            });
        if (used_.size() > 1) {
            band(overpainted_, common);
            out += overpainted_.size() < plain_.size() ? overpainted_ : plain_;
        } else {
            out += plain_;
        }
        for (std::uint8_t u : used_) {
            bits_[u].clear();
        }
        if (top + 6 < imageHeight) {
            out += '-';
        }
    }
    out += "\x1b\\";
    return out;
}

} // namespace molveran
