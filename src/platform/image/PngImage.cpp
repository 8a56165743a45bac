/*
 * Turns indexed and RGB pictures into PNG bytes and back, with libdeflate doing the compression.
 * On the way out, an encoder checks the picture, builds filter-0 scanlines and hands them to
 * writePng, which wraps header, palette and deflated rows in chunks. On the way in, readPng walks
 * the chunks, inflates the joined image data and unpacks it, and the two decoders turn its
 * PngContents into their own image type. The file functions add only disk access around the
 * palette pair. No state is kept between calls, and failures found here are thrown as PngError.
 */
#include "platform/image/PngImage.h"

#include "platform/FileWrite.h"

#include <libdeflate.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace molveran {

namespace {

constexpr std::array<std::uint8_t, 8> signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

void putU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    // Most significant byte first, as PNG stores its numbers: 640 is 0x00000280 and goes out as 00
    // 00 02 80.
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(v >> shift));
    }
}

std::uint32_t getU32(const std::uint8_t* p) {
    // Each byte is widened to 32 unsigned bits before the shift. Left as it is, it would be
    // promoted to a signed int, and a first byte of 0x80 or more would be shifted into the sign
    // bit.
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           std::uint32_t{p[3]};
}

std::uint32_t chunkCrc(const std::uint8_t* typeAndData, std::size_t size) {
    return libdeflate_crc32(0, typeAndData, size);
}

void putChunk(std::vector<std::uint8_t>& out, const char (&type)[5],
              const std::vector<std::uint8_t>& data) {
    putU32(out, static_cast<std::uint32_t>(data.size()));
    // Taken after the length is written, because the checksum covers the type and the data but not
    // the length. It is an offset and not a pointer, since the inserts below may reallocate `out`.
    std::size_t start = out.size();
    // Four of the five characters: the terminating zero of the literal stays out of the file.
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    putU32(out, chunkCrc(out.data() + start, out.size() - start));
}

// The colour types this codec writes and reads.
constexpr std::uint8_t paletteColour = 3;
constexpr std::uint8_t trueColour = 2;

// The fewest bits of a palette index that PNG allows for this many colours: 1, 2, 4 or 8.
std::uint8_t indexBits(std::size_t colours) {
    // Three colours need 2 bits, five need 4 and seventeen need 8. PNG has no depth of 3, 5, 6 or
    // 7 bits, so the count is rounded up to the next depth it does have.
    return colours <= 2 ? 1 : colours <= 4 ? 2 : colours <= 16 ? 4 : 8;
}

// The scanlines of a PNG: each row of palette indices (renumbered through `index`) packed at
// `bits` per pixel, the first pixel in the high bits, padded to whole bytes, after the row's
// filter byte (0: unfiltered).
std::vector<std::uint8_t> packedScanlines(const std::vector<std::uint8_t>& pixels, int width,
                                          int height, std::uint8_t bits,
                                          const std::array<std::uint8_t, 256>& index) {
    // Rounded up to whole bytes for each row, because every row starts on a byte of its own: 5
    // pixels at 2 bits are 10 bits, so (10 + 7) / 8 = 2 bytes. The vector adds one more a row for
    // the filter byte.
    const std::size_t rowBytes = (static_cast<std::size_t>(width) * bits + 7) / 8;
    std::vector<std::uint8_t> lines((rowBytes + 1) * static_cast<std::size_t>(height));
    std::uint8_t* out = lines.data();
    const std::uint8_t* in = pixels.data();
    for (int y = 0; y < height; ++y) {
        *out++ = 0;
        unsigned byte = 0;
        int filled = 0;
        for (int x = 0; x < width; ++x) {
            byte = (byte << bits) | index[*in++];
            filled += bits;
            // The depths 1, 2, 4 and 8 all divide 8, so `filled` lands exactly on 8 and no pixel
            // is split between two bytes.
            if (filled == 8) {
                *out++ = static_cast<std::uint8_t>(byte);
                byte = 0;
                filled = 0;
            }
        }
        // A row that ends inside a byte moves its pixels up to the high bits and leaves zeros
        // below. With 5 pixels at 2 bits, the last one is alone in the second byte and is shifted
        // left by 6.
        if (filled > 0) {
            *out++ = static_cast<std::uint8_t>(byte << (8 - filled));
        }
    }
    return lines;
}

// The rows unpacked to one index a pixel: packIndices the other way.
std::vector<std::uint8_t> unpackIndices(const std::vector<std::uint8_t>& packed, int width,
                                        int height, std::uint8_t bits) {
    // At 8 bits a packed row already is one index a byte with no padding, so the data can be
    // returned unchanged.
    if (bits == 8) {
        return packed;
    }
    const int perByte = 8 / bits;
    // Must agree with the row size readPng used to lay out `packed`. For 5 pixels at 2 bits both
    // give 2: (5 + 3) / 4 here, (10 + 7) / 8 there.
    const std::size_t rowBytes = static_cast<std::size_t>((width + perByte - 1) / perByte);
    const auto mask = static_cast<std::uint8_t>((1 << bits) - 1);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* in = packed.data() + static_cast<std::size_t>(y) * rowBytes;
        std::uint8_t* out = pixels.data() + static_cast<std::size_t>(y) * width;
        for (int x = 0; x < width; ++x) {
            // The first pixel of a byte sits highest. At 2 bits, x = 0 gives a shift of 6, x = 1
            // gives 4 and x = 3 gives 0; x = 4 starts again at 6 in the next byte.
            const int shift = 8 - bits * (x % perByte + 1);
            out[x] = static_cast<std::uint8_t>((in[x / perByte] >> shift) & mask);
        }
    }
    return pixels;
}

// libdeflate's levels, measured on a typical 640 x 480 canvas (best of many runs on a shared
// machine). Its four colours at 2 bits a pixel: level 6 packs them in 0.3 ms to 3.4 KB, level 8
// in 0.9 ms to 3.0 KB, level 9 in 1.4 ms to the same 3.0 KB, level 12 (near-optimal parsing)
// in 35 ms to 2.8 KB; zlib took 6.2 ms for 3.0 KB at its level 9. The same canvas area-averaged
// to 616 x 462 in RGB: level 6 in 1.7 ms to 9.0 KB, level 7 in 2.4 ms to 8.2 KB, level 8 in
// 6.1 ms to 7.8 KB. Each is the last level that buys bytes before the time jumps.
constexpr int paletteLevel = 8;
constexpr int trueColourLevel = 7;

std::vector<std::uint8_t> deflated(const std::vector<std::uint8_t>& raw, int level) {
    struct Free {
        void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
    };
    // Owned by a unique_ptr with libdeflate's own free function, so the compressor is released on
    // the throwing paths as well.
    std::unique_ptr<libdeflate_compressor, Free> compressor(libdeflate_alloc_compressor(level));
    if (!compressor) {
        throw PngError("compressing the image failed: out of memory");
    }
    // The bound is the largest size the stream can reach for this much input, so the buffer is
    // made that big first and cut to the real size afterwards.
    std::vector<std::uint8_t> packed(libdeflate_zlib_compress_bound(compressor.get(), raw.size()));
    const std::size_t size = libdeflate_zlib_compress(compressor.get(), raw.data(), raw.size(),
                                                      packed.data(), packed.size());
    // libdeflate reports output that did not fit by returning 0; a real zlib stream is never
    // empty.
    if (size == 0) {
        throw PngError("compressing the image failed");
    }
    packed.resize(size);
    return packed;
}

// The data of `packed` inflated, which must be exactly `size` bytes.
std::vector<std::uint8_t> inflated(const std::vector<std::uint8_t>& packed, std::size_t size) {
    struct Free {
        void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
    };
    std::unique_ptr<libdeflate_decompressor, Free> decompressor(libdeflate_alloc_decompressor());
    if (!decompressor) {
        throw PngError("reading the image failed: out of memory");
    }
    std::vector<std::uint8_t> raw(size);
    // With a null pointer for the actual size, libdeflate accepts only output that fills `raw`
    // completely. A stream that is too short therefore fails here just like a corrupt or an
    // overlong one.
    if (libdeflate_zlib_decompress(decompressor.get(), packed.data(), packed.size(), raw.data(),
                                   raw.size(), nullptr) != LIBDEFLATE_SUCCESS) {
        throw PngError("the image data is damaged");
    }
    return raw;
}

// A PNG of `bits`-bit samples: the header, the palette when there is one, and the scanlines,
// each unfiltered (the pictures are large flat areas, which deflate packs well as they are).
std::vector<std::uint8_t> writePng(int width, int height, std::uint8_t colourType,
                                   std::uint8_t bits, const std::vector<Rgb>& palette,
                                   const std::vector<std::uint8_t>& scanlines) {
    std::vector<std::uint8_t> out(signature.begin(), signature.end());

    std::vector<std::uint8_t> header;
    // The order and widths of these fields are fixed: 4 + 4 + 5 bytes make the 13 that readPng
    // demands of a header.
    putU32(header, static_cast<std::uint32_t>(width));
    putU32(header, static_cast<std::uint32_t>(height));
    // The bits per sample, the colour type, deflate, filters, no interlace.
    header.insert(header.end(), {bits, colourType, 0, 0, 0});
    putChunk(out, "IHDR", header);

    // The palette has to come before the image data. An RGB picture gets no such chunk, and its
    // `palette` argument is ignored.
    if (colourType == paletteColour) {
        std::vector<std::uint8_t> entries;
        for (const Rgb& c : palette) {
            entries.insert(entries.end(), {c.r, c.g, c.b});
        }
        putChunk(out, "PLTE", entries);
    }

    putChunk(out, "IDAT",
             deflated(scanlines, colourType == paletteColour ? paletteLevel : trueColourLevel));
    putChunk(out, "IEND", {});
    return out;
}

// What a PNG of the form writePng makes holds, checked chunk by chunk: its size, colour type,
// palette and unfiltered samples, row by row.
struct PngContents {
    int width = 0;
    int height = 0;
    std::uint8_t colourType = 0;
    // The depth as stored in the file. It keeps that value after readPng has unpacked the samples,
    // so it doesn't describe `samples` of a palette picture.
    std::uint8_t bits = 8;
    std::vector<Rgb> palette;
    // One index a byte for a palette picture, width * height in all; three bytes a pixel in the
    // order red, green, blue for an RGB one. Neither has filter bytes or row padding left.
    std::vector<std::uint8_t> samples;
};

PngContents readPng(std::span<const std::uint8_t> data) {
    if (data.size() < signature.size() ||
        !std::equal(signature.begin(), signature.end(), data.begin())) {
        throw PngError("not a PNG file");
    }
    PngContents png;
    bool haveHeader = false;
    bool ended = false;
    std::vector<std::uint8_t> packed;

    std::size_t at = signature.size();
    while (!ended) {
        // A chunk takes at least 12 bytes: length, type and checksum at 4 each. `at` never passes
        // the end of the data, so the subtraction cannot wrap, and a file without an end chunk
        // stops here once its bytes run out.
        if (data.size() - at < 12) {
            throw PngError("the file ends inside a chunk");
        }
        std::uint32_t length = getU32(&data[at]);
        // Compared by subtracting from what remains, which the test above has shown to be at least
        // 12. Adding a huge length to `at` instead could overflow where size_t has 32 bits.
        if (length > data.size() - at - 12) {
            throw PngError("the file ends inside a chunk");
        }
        const std::uint8_t* type = &data[at + 4];
        const std::uint8_t* body = type + 4;
        // Checked before the chunk is interpreted, and for skipped chunks too. The stored checksum
        // follows directly after the body.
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
            // Tested while still unsigned, so a value above the int range is rejected before the
            // casts below. The limit also bounds the buffers: 16384 * 16384 pixels at 3 bytes are
            // about 805 million bytes.
            if (w == 0 || h == 0 || w > 16384 || h > 16384) {
                throw PngError("the image size is not supported");
            }
            const bool paletteBits = body[9] == paletteColour &&
                                     (body[8] == 1 || body[8] == 2 || body[8] == 4 || body[8] == 8);
            const bool rgbBits = body[9] == trueColour && body[8] == 8;
            if (!(paletteBits || rgbBits) || body[10] != 0 || body[11] != 0 || body[12] != 0) {
                throw PngError("only non-interlaced palette or 8-bit RGB images are supported");
            }
            png.width = static_cast<int>(w);
            png.height = static_cast<int>(h);
            png.colourType = body[9];
            png.bits = body[8];
            haveHeader = true;
        } else if (name == "PLTE") {
            // Three bytes an entry and at most 256 entries, which makes 768.
            if (length == 0 || length % 3 != 0 || length > 768) {
                throw PngError("the palette chunk has the wrong size");
            }
            for (std::uint32_t i = 0; i < length; i += 3) {
                png.palette.push_back({body[i], body[i + 1], body[i + 2]});
            }
        } else if (name == "IDAT") {
            // The image data may be spread over several chunks. They are pieces of one zlib
            // stream, so they are joined here and inflated once after the loop.
            packed.insert(packed.end(), body, body + length);
        } else if (name == "IEND") {
            ended = true;
        } else if (!(type[0] & 0x20)) {
            throw PngError("the file has a critical chunk " + name + " that is not supported");
        }
        at += 12 + length;
    }
    // Has to wait until the loop is done, since the chunks are taken in whatever order they come.
    // The row sizes below depend on the header's values.
    if (!haveHeader || (png.colourType == paletteColour && png.palette.empty())) {
        throw PngError("the file has no header or no palette");
    }

    const std::size_t rowBytes = png.colourType == trueColour
                                     ? static_cast<std::size_t>(png.width) * 3
                                     : (static_cast<std::size_t>(png.width) * png.bits + 7) / 8;
    // The header fixes the inflated size: 640 x 480 at 2 bits has rows of 160 bytes plus the
    // filter byte, so 161 * 480 = 77280.
    const std::vector<std::uint8_t> raw = inflated(packed, (rowBytes + 1) * png.height);
    png.samples.resize(rowBytes * png.height);
    for (int y = 0; y < png.height; ++y) {
        const std::uint8_t* in = &raw[y * (rowBytes + 1)];
        if (in[0] != 0) {
            throw PngError("only unfiltered rows are supported");
        }
        std::copy(in + 1, in + 1 + rowBytes, png.samples.begin() + y * rowBytes);
    }
    if (png.colourType == paletteColour) {
        png.samples = unpackIndices(png.samples, png.width, png.height, png.bits);
    }
    // Runs after the unpacking, when each sample is one index. decodePngColours looks colours up
    // by these indices without a check of its own, and a 2-bit picture with three palette entries
    // could still hold a 3.
    if (png.colourType == paletteColour &&
        std::any_of(png.samples.begin(), png.samples.end(),
                    [&](std::uint8_t index) { return index >= png.palette.size(); })) {
        throw PngError("a pixel uses a colour outside the palette");
    }
    return png;
}

} // namespace

std::vector<std::uint8_t> encodePng(const IndexedImage& image) {
    // The sizes are tested for being positive first, because a negative width cast to size_t would
    // become a huge number in the product.
    if (image.width <= 0 || image.height <= 0 || image.palette.empty() ||
        image.palette.size() > 256 ||
        image.pixels.size() != static_cast<std::size_t>(image.width) * image.height) {
        throw PngError("the image has no valid size or palette");
    }
    // Marks the indices that occur. The array spans all 256 values of a byte, so any pixel can be
    // marked before it is known to lie inside the palette.
    std::array<bool, 256> used{};
    for (std::uint8_t p : image.pixels) {
        used[p] = true;
    }
    if (std::any_of(used.begin() + static_cast<std::ptrdiff_t>(image.palette.size()), used.end(),
                    [](bool u) { return u; })) {
        throw PngError("the image uses a colour outside its palette");
    }
    // Only the colours the pixels use, in the palette's order, renumbered from 0.
    std::array<std::uint8_t, 256> index{};
    std::vector<Rgb> palette;
    // Pixels using entries 0, 3 and 9 of a palette of 16 get the new indices 0, 1 and 2, so three
    // colours are written at 2 bits instead of 4. Entries that no pixel uses keep 0 in `index`,
    // which is never looked up.
    for (std::size_t i = 0; i < image.palette.size(); ++i) {
        if (used[i]) {
            index[i] = static_cast<std::uint8_t>(palette.size());
            palette.push_back(image.palette[i]);
        }
    }
    const std::uint8_t bits = indexBits(palette.size());
    return writePng(image.width, image.height, paletteColour, bits, palette,
                    packedScanlines(image.pixels, image.width, image.height, bits, index));
}

std::vector<std::uint8_t> encodePng(const RgbImage& image) {
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<std::size_t>(image.width) * image.height) {
        throw PngError("the image has no valid size");
    }
    std::vector<std::uint8_t> scanlines;
    scanlines.reserve(image.pixels.size() * 3 + static_cast<std::size_t>(image.height));
    for (int y = 0; y < image.height; ++y) {
        // The filter byte, 0 for unfiltered, which readPng requires at the start of every row.
        scanlines.push_back(0);
        for (int x = 0; x < image.width; ++x) {
            const Rgb& p = image.pixels[static_cast<std::size_t>(y) * image.width + x];
            scanlines.insert(scanlines.end(), {p.r, p.g, p.b});
        }
    }
    return writePng(image.width, image.height, trueColour, 8, {}, scanlines);
}

IndexedImage decodePng(std::span<const std::uint8_t> data) {
    PngContents png = readPng(data);
    // readPng accepts RGB files too, but their samples are no indices, so they are turned away
    // here.
    if (png.colourType != paletteColour) {
        throw PngError("only non-interlaced palette images are supported");
    }
    IndexedImage image;
    image.width = png.width;
    image.height = png.height;
    image.palette = std::move(png.palette);
    // The samples are already one index a pixel, the layout IndexedImage uses, so they can be
    // moved over as they are.
    image.pixels = std::move(png.samples);
    return image;
}

RgbImage decodePngColours(std::span<const std::uint8_t> data) {
    PngContents png = readPng(data);
    RgbImage image;
    image.width = png.width;
    image.height = png.height;
    image.pixels.resize(static_cast<std::size_t>(png.width) * png.height);
    // One pass serves both forms: RGB samples are taken in threes, so pixel 2 reads samples 6, 7
    // and 8, while a palette sample is looked up.
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        image.pixels[i] =
            png.colourType == trueColour
                ? Rgb{png.samples[3 * i], png.samples[3 * i + 1], png.samples[3 * i + 2]}
                : png.palette[png.samples[i]];
    }
    return image;
}

void writePngFile(const std::filesystem::path& path, const IndexedImage& image) {
    // Encoded before the file is touched, so an image that encodePng rejects leaves the one at
    // `path` as it was.
    std::vector<std::uint8_t> bytes = encodePng(image);
    try {
        writeFileReplacing(
            path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    } catch (const FileWriteError& e) {
        throw PngError(e.what());
    }
}

IndexedImage readPngFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw PngError("cannot read " + path.string());
    }
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration. Stream buffer iterators deliver every byte, where formatted reading would skip
    // white space.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    return decodePng(bytes);
}

} // namespace molveran
