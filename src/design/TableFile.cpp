#include "design/TableFile.h"

#include "design/SinglePrecision.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <system_error>

namespace molveran {

namespace {

[[noreturn]] void fail(TableSite site) {
    throw TableError{site};
}

} // namespace

TableFile::TableFile(const std::filesystem::path& file) {
    std::error_code ec;
    auto status = std::filesystem::status(file, ec);
    if (status.type() == std::filesystem::file_type::not_found) {
        fail(TableSite::FileNotFound);
    }
    if (!std::filesystem::is_regular_file(status)) {
        fail(TableSite::NotAFile);
    }
    in_.open(file, std::ios::in | std::ios::binary);
    if (!in_) {
        fail(TableSite::CannotOpen);
    }
    // The length of the open file, not of the name looked at above.
    in_.seekg(0, std::ios::end);
    std::streamoff length = in_.tellg();
    if (!in_ || length < 0) {
        fail(TableSite::LengthUnknown);
    }
    if (length == 0) {
        fail(TableSite::Empty);
    }
    if (static_cast<std::uintmax_t>(length) > maximumLength) {
        fail(TableSite::TooLarge);
    }
    if (length % static_cast<std::streamoff>(recordLength) != 0) {
        fail(TableSite::BadLength);
    }
    count_ = static_cast<std::size_t>(length) / recordLength;
}

float TableFile::record(std::size_t n) {
    if (n < 1 || n > count_) {
        fail(TableSite::RecordOutOfRange);
    }
    unsigned char bytes[recordLength];
    // The search reads record after record: seek only when another record is wanted, since
    // every seek throws the stream's buffer away and costs the system two calls per record.
    if (n != next_) {
        in_.seekg(static_cast<std::streamoff>((n - 1) * recordLength));
    }
    in_.read(reinterpret_cast<char*>(bytes), recordLength);
    if (!in_) {
        next_ = 0;
        fail(TableSite::ReadFailed);
    }
    next_ = n + 1;
    std::uint64_t bits = 0;
    for (std::size_t i = recordLength; i-- > 0;) {
        bits = (bits << 8) | bytes[i];
    }
    double value = 0;
    static_assert(sizeof value == sizeof bits);
    std::memcpy(&value, &bits, sizeof value);
    // Any ordered value is taken as stored: a 0 or negative first value and an infinite last
    // one are sentinels that the search passes over, and what it finds is checked
    // (StandardValueTable::nearestStandardValue). Not a number is unordered, and no search can
    // go by it.
    if (std::isnan(value)) {
        fail(TableSite::BadRecord);
    }
    return toSingle(value);
}

} // namespace molveran
