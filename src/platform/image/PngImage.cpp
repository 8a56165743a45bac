#include "platform/image/PngImage.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <string>

namespace molveran {

namespace {

constexpr std::array<std::uint8_t, 8> signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

void putU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(v >> shift));
    }
}

std::uint32_t getU32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           std::uint32_t{p[3]};
}

std::uint32_t chunkCrc(const std::uint8_t* typeAndData, std::size_t size) {
    return static_cast<std::uint32_t>(
        crc32(crc32(0, nullptr, 0), typeAndData, static_cast<uInt>(size)));
}

void putChunk(std::vector<std::uint8_t>& out, const char (&type)[5],
              const std::vector<std::uint8_t>& data) {
    putU32(out, static_cast<std::uint32_t>(data.size()));
    std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    putU32(out, chunkCrc(out.data() + start, out.size() - start));
}

} // namespace

std::vector<std::uint8_t> encodePng(const IndexedImage& image) {
    if (image.width <= 0 || image.height <= 0 || image.palette.empty() ||
        image.palette.size() > 256 ||
        image.pixels.size() != static_cast<std::size_t>(image.width) * image.height) {
        throw PngError("the image has no valid size or palette");
    }
    if (std::any_of(image.pixels.begin(), image.pixels.end(),
                    [&](std::uint8_t p) { return p >= image.palette.size(); })) {
        throw PngError("the image uses a colour outside its palette");
    }

    std::vector<std::uint8_t> out(signature.begin(), signature.end());

    std::vector<std::uint8_t> header;
    putU32(header, static_cast<std::uint32_t>(image.width));
    putU32(header, static_cast<std::uint32_t>(image.height));
    header.insert(header.end(), {8, 3, 0, 0, 0}); // 8 bits, palette, deflate, filters, no interlace
    putChunk(out, "IHDR", header);

    std::vector<std::uint8_t> palette;
    for (const Rgb& c : image.palette) {
        palette.insert(palette.end(), {c.r, c.g, c.b});
    }
    putChunk(out, "PLTE", palette);

    // Every row unfiltered: the pictures are large flat areas, which deflate packs well as they
    // are.
    std::vector<std::uint8_t> raw;
    raw.reserve(static_cast<std::size_t>(image.width + 1) * image.height);
    for (int y = 0; y < image.height; ++y) {
        raw.push_back(0);
        auto row = image.pixels.begin() + static_cast<std::ptrdiff_t>(y) * image.width;
        raw.insert(raw.end(), row, row + image.width);
    }
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()),
                  Z_BEST_COMPRESSION) != Z_OK) {
        throw PngError("compressing the image failed");
    }
    packed.resize(packedSize);
    putChunk(out, "IDAT", packed);
    putChunk(out, "IEND", {});
    return out;
}

IndexedImage decodePng(std::span<const std::uint8_t> data) {
    if (data.size() < signature.size() ||
        !std::equal(signature.begin(), signature.end(), data.begin())) {
        throw PngError("not a PNG file");
    }
    IndexedImage image;
    bool haveHeader = false;
    bool ended = false;
    std::vector<std::uint8_t> packed;

    std::size_t at = signature.size();
    while (!ended) {
        if (data.size() - at < 12) {
            throw PngError("the file ends inside a chunk");
        }
        std::uint32_t length = getU32(&data[at]);
        if (length > data.size() - at - 12) {
            throw PngError("the file ends inside a chunk");
        }
        const std::uint8_t* type = &data[at + 4];
        const std::uint8_t* body = type + 4;
        if (chunkCrc(type, length + 4) != getU32(body + length)) {
            throw PngError("a chunk fails its checksum");
        }
        std::string name(type, type + 4);
        if (name == "IHDR") {
            if (length != 13) {
                throw PngError("the header chunk has the wrong size");
            }
            std::uint32_t w = getU32(body);
            std::uint32_t h = getU32(body + 4);
            if (w == 0 || h == 0 || w > 16384 || h > 16384) {
                throw PngError("the image size is not supported");
            }
            if (body[8] != 8 || body[9] != 3 || body[10] != 0 || body[11] != 0 || body[12] != 0) {
                throw PngError("only non-interlaced 8-bit palette images are supported");
            }
            image.width = static_cast<int>(w);
            image.height = static_cast<int>(h);
            haveHeader = true;
        } else if (name == "PLTE") {
            if (length == 0 || length % 3 != 0 || length > 768) {
                throw PngError("the palette chunk has the wrong size");
            }
            for (std::uint32_t i = 0; i < length; i += 3) {
                image.palette.push_back({body[i], body[i + 1], body[i + 2]});
            }
        } else if (name == "IDAT") {
            packed.insert(packed.end(), body, body + length);
        } else if (name == "IEND") {
            ended = true;
        } else if (!(type[0] & 0x20)) {
            throw PngError("the file has a critical chunk " + name + " that is not supported");
        }
        at += 12 + length;
    }
    if (!haveHeader || image.palette.empty()) {
        throw PngError("the file has no header or no palette");
    }

    std::size_t rowBytes = static_cast<std::size_t>(image.width);
    std::vector<std::uint8_t> raw((rowBytes + 1) * image.height);
    uLongf rawSize = static_cast<uLongf>(raw.size());
    if (uncompress(raw.data(), &rawSize, packed.data(), static_cast<uLong>(packed.size())) !=
            Z_OK ||
        rawSize != raw.size()) {
        throw PngError("the image data is damaged");
    }

    image.pixels.resize(static_cast<std::size_t>(image.width) * image.height);
    for (int y = 0; y < image.height; ++y) {
        const std::uint8_t* in = &raw[y * (rowBytes + 1)];
        if (in[0] != 0) {
            throw PngError("only unfiltered rows are supported");
        }
        for (int x = 0; x < image.width; ++x) {
            std::uint8_t index = in[1 + x];
            if (index >= image.palette.size()) {
                throw PngError("a pixel uses a colour outside the palette");
            }
            image.pixels[static_cast<std::size_t>(y) * image.width + x] = index;
        }
    }
    return image;
}

void writePngFile(const std::filesystem::path& path, const IndexedImage& image) {
    std::vector<std::uint8_t> bytes = encodePng(image);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) {
        throw PngError("cannot write " + path.string());
    }
}

IndexedImage readPngFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw PngError("cannot read " + path.string());
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    return decodePng(bytes);
}

} // namespace molveran
