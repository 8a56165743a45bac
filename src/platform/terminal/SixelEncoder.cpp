#include "platform/terminal/SixelEncoder.h"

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
    if (image.width <= 0 || image.height <= 0 || image.palette.empty() ||
        image.palette.size() > 256 ||
        image.pixels.size() != static_cast<std::size_t>(image.width) * image.height) {
        throw std::invalid_argument("no sixel image of this size or palette");
    }
    // Square pixels (aspect 1:1 by the raster attributes), and the pixels not painted left as
    // they are: every pixel is painted anyway.
    std::string out =
        "\x1bP0;1;0q\"1;1;" + std::to_string(image.width) + ";" + std::to_string(image.height);
    for (std::size_t i = 0; i < image.palette.size(); ++i) {
        const Rgb& c = image.palette[i];
        out += "#" + std::to_string(i) + ";2;" + std::to_string(percent(c.r)) + ";" +
               std::to_string(percent(c.g)) + ";" + std::to_string(percent(c.b));
    }
    const auto width = static_cast<std::size_t>(image.width);
    // For each colour in the band: its six-pixel columns, one bit per row.
    std::vector<std::vector<std::uint8_t>> bits(image.palette.size());
    std::vector<std::size_t> counts(image.palette.size());
    std::vector<std::uint8_t> used;
    std::string plain;
    std::string overpainted;
    for (int top = 0; top < image.height; top += 6) {
        used.clear();
        const int bandRows = std::min(6, image.height - top);
        for (int k = 0; k < bandRows; ++k) {
            const std::uint8_t* row =
                image.pixels.data() + static_cast<std::size_t>(top + k) * width;
            for (std::size_t x = 0; x < width; ++x) {
                std::vector<std::uint8_t>& b = bits[row[x]];
                if (b.empty()) {
                    b.assign(width, 0);
                    counts[row[x]] = 0;
                    used.push_back(row[x]);
                }
                b[x] = static_cast<std::uint8_t>(b[x] | (1 << k));
                ++counts[row[x]];
            }
        }
        // The band's colours one after the other, each painting only its own pixels, from
        // `first` on; `full`, if given, paints the whole band before them.
        auto band = [&](std::string& to, std::size_t first, std::optional<std::uint8_t> full) {
            to.clear();
            if (full) {
                to += "#" + std::to_string(*full);
                putRun(to, static_cast<char>(63 + (1 << bandRows) - 1), static_cast<int>(width));
            }
            for (std::size_t u = first; u < used.size(); ++u) {
                if (full && used[u] == *full) {
                    continue;
                }
                if (!to.empty()) {
                    to += '$'; // back to the start of the band for the next colour
                }
                const std::vector<std::uint8_t>& b = bits[used[u]];
                to += "#" + std::to_string(used[u]);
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
                    putRun(to, static_cast<char>(63 + b[x]), static_cast<int>(run - x));
                    x = run;
                }
            }
        };
        band(plain, 0, std::nullopt);
        // The most common colour painted over the whole band first: the others then need no
        // gaps of their own around it, which is often shorter.
        const std::uint8_t common =
            *std::max_element(used.begin(), used.end(), [&](std::uint8_t a, std::uint8_t b) {
                return counts[a] < counts[b];
            });
        if (used.size() > 1) {
            band(overpainted, 0, common);
            out += overpainted.size() < plain.size() ? overpainted : plain;
        } else {
            out += plain;
        }
        for (std::uint8_t u : used) {
            bits[u].clear();
        }
        if (top + 6 < image.height) {
            out += '-';
        }
    }
    out += "\x1b\\";
    return out;
}

} // namespace molveran
