// Parsing 8-bit device-independent bitmaps, from resources and from .bmp files.
#include "bench/host/picture.h"

#include <cstring>

#include "bench/host/files.h"
#include "bench/host/module_file.h"

namespace bench {
namespace {

// Bytes are put together lowest first, so neither alignment nor the host's byte order matters. The
// top byte is widened before its shift, since a value of 128 or more would not fit a signed int.
uint32_t le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }
uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kCompressionNone = 0;
// With both sides at most 16384, stride times height stays within 2^28, so the size sums below
// cannot overflow.
constexpr int kMaxSide_px = 16384;

} // namespace

std::optional<Picture> parse_dib(const uint8_t* bytes, size_t size, std::string& error) {
    // The size test comes first, so the header's own length is read only when 40 bytes are there.
    // Longer headers are accepted, and the palette is then looked for after their full length.
    if (size < kInfoHeaderSize || le32(bytes) < kInfoHeaderSize) {
        error = "bitmap header is truncated";
        return std::nullopt;
    }
    const uint32_t header_size = le32(bytes);
    const int32_t width = static_cast<int32_t>(le32(bytes + 4));
    const int32_t raw_height = static_cast<int32_t>(le32(bytes + 8));
    const uint16_t bits = le16(bytes + 14);
    const uint32_t compression = le32(bytes + 16);
    uint32_t colours = le32(bytes + 32);
    if (bits != 8) {
        error = "bitmap is " + std::to_string(bits) + "-bit, not 8-bit";
        return std::nullopt;
    }
    if (compression != kCompressionNone) {
        error = "bitmap is compressed";
        return std::nullopt;
    }
    const bool bottom_up = raw_height > 0;
    // A top-down bitmap gives its height negated; INT32_MIN has no positive counterpart.
    const int64_t height64 = bottom_up ? int64_t{raw_height} : -int64_t{raw_height};
    if (width <= 0 || height64 <= 0 || width > kMaxSide_px || height64 > kMaxSide_px) {
        error = "bitmap size " + std::to_string(width) + "x" + std::to_string(raw_height) + " is not valid";
        return std::nullopt;
    }
    const int32_t height = static_cast<int32_t>(height64);
    if (colours == 0 || colours > 256)
        colours = 256;
    // Stored rows are padded to a multiple of four bytes: a width of 5 gives a stride of 8.
    const size_t stride = (static_cast<size_t>(width) + 3) & ~size_t{3};
    const size_t palette_at = header_size;
    const size_t bits_at = palette_at + 4 * size_t{colours};
    // The order matters: size - bits_at is unsigned and would wrap if bits_at were larger. With a
    // 40-byte header and 256 colours, the bits start at 40 + 1024 = 1064.
    if (header_size > size || bits_at > size || stride * height > size - bits_at) {
        error = "bitmap data is truncated";
        return std::nullopt;
    }
    Picture picture;
    picture.width = width;
    picture.height = height;
    picture.bits_per_pixel = bits;
    for (uint32_t i = 0; i < colours; ++i) {
        const uint8_t* q = bytes + palette_at + 4 * i;
        // Palette entries are stored blue, green, red and an unused byte, hence the reversed
        // order. Entries past the stored colours keep their initial black.
        picture.palette[i] = Rgb{q[2], q[1], q[0]};
    }
    picture.indices.resize(static_cast<size_t>(width) * height);
    for (int32_t row = 0; row < height; ++row) {
        // In a bottom-up bitmap of height 3, row 0 comes from stored row 2.
        const int32_t stored = bottom_up ? height - 1 - row : row;
        std::memcpy(&picture.indices[static_cast<size_t>(row) * width], bytes + bits_at + stride * stored,
                    static_cast<size_t>(width));
    }
    return picture;
}

std::optional<Picture> read_bmp_file(const std::string& path, std::string& error) {
    std::vector<uint8_t> bytes;
    try {
        bytes = read_regular_file(path, kMaxBitmapFileBytes);
    } catch (const BenchError& e) {
        error = e.what();
        return std::nullopt;
    }
    constexpr size_t kFileHeaderSize = 14;
    if (bytes.size() < kFileHeaderSize || bytes[0] != 'B' || bytes[1] != 'M') {
        error = path + " is not a BMP file";
        return std::nullopt;
    }
    // The parser knows nothing of the path, so its error text gets the path in front here.
    auto picture = parse_dib(bytes.data() + kFileHeaderSize, bytes.size() - kFileHeaderSize, error);
    if (!picture)
        error = path + ": " + error;
    return picture;
}

} // namespace bench
