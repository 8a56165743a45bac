#include "screen/RegionFill.h"

#include <bit>
#include <cstring>

namespace molveran {

namespace {

constexpr int wordBits = 64;

// The bits of columns [from, to) of a word that holds columns [base, base + 64).
std::uint64_t bitsOf(int from, int to, int base) {
    const int lo = from > base ? from - base : 0;
    const int hi = to < base + wordBits ? to - base : wordBits;
    if (lo >= hi) {
        return 0;
    }
    const std::uint64_t upTo = hi == wordBits ? ~std::uint64_t{0} : (std::uint64_t{1} << hi) - 1;
    return upTo & ~((std::uint64_t{1} << lo) - 1);
}

} // namespace

const std::vector<RegionFill::Run>& RegionFill::fill(std::span<std::uint8_t> pixels, int width,
                                                     int height, int x, int y, std::uint8_t paint,
                                                     std::uint8_t border) {
    const int words = (width + wordBits - 1) / wordBits;
    marks_.assign(static_cast<std::size_t>(words) * static_cast<std::size_t>(height), 0);
    runs_.clear();
    seeds_.clear();
    auto rowMarks = [&](int row) { return marks_.data() + static_cast<std::size_t>(row) * words; };
    auto rowPixels = [&](int row) {
        return pixels.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(width);
    };
    // The first column in [from, to) whose mark is `set`, or `to`.
    auto nextMark = [&](const std::uint64_t* marks, int from, int to, bool set) {
        for (int w = from / wordBits; w * wordBits < to; ++w) {
            const std::uint64_t found =
                (set ? marks[w] : ~marks[w]) & bitsOf(from, to, w * wordBits);
            if (found != 0) {
                return w * wordBits + std::countr_zero(found);
            }
        }
        return to;
    };
    auto marked = [&](const std::uint64_t* marks, int column) {
        return ((marks[column / wordBits] >> (column % wordBits)) & 1) != 0;
    };

    seeds_.push_back({y, x, x + 1});
    while (!seeds_.empty()) {
        const Run seed = seeds_.back();
        seeds_.pop_back();
        std::uint8_t* row = rowPixels(seed.y);
        std::uint64_t* marks = rowMarks(seed.y);
        for (int column = seed.left; column < seed.right;) {
            if (marked(marks, column)) {
                column = nextMark(marks, column, seed.right, false);
                continue;
            }
            if (row[column] == border) {
                ++column;
                continue;
            }
            // The run through this column: as far as the row goes, to a border pixel or one
            // reached already on either side.
            // Leftwards a pixel at a time: a run is mostly met at its left end (below or
            // above the left end of the run before), so this is seldom more than one step.
            int left = column;
            while (left > 0 && row[left - 1] != border && !marked(marks, left - 1)) {
                --left;
            }
            const void* borderAfter =
                std::memchr(row + column, border, static_cast<std::size_t>(width - column));
            int right = borderAfter != nullptr
                            ? static_cast<int>(static_cast<const std::uint8_t*>(borderAfter) - row)
                            : width;
            right = nextMark(marks, column, right, true);

            std::memset(row + left, paint, static_cast<std::size_t>(right - left));
            for (int w = left / wordBits; w * wordBits < right; ++w) {
                marks[w] |= bitsOf(left, right, w * wordBits);
            }
            runs_.push_back({seed.y, left, right});
            if (seed.y > 0) {
                seeds_.push_back({seed.y - 1, left, right});
            }
            if (seed.y + 1 < height) {
                seeds_.push_back({seed.y + 1, left, right});
            }
            column = right;
        }
    }
    return runs_;
}

} // namespace molveran
