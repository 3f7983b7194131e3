// The palette rule and the BMP layout of the 8-bit writer.
#include "art/bmp8.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace art {
namespace {

// Checks the way from a drawn Canvas through quantise to an IndexedImage, and from there through
// encode_bmp to file bytes and back through decode_bmp. The transparent palette entry is the only
// one that may be pure black, so opaque black has to come out as near-black, and the palette tests
// hold that rule for single pixels, for a palette that just fits and for one with far too many
// colours. The file tests start from a hand-made picture, so they do not depend on quantise.
struct PixelCase {
    const char* name;
    Colour drawn;
    bool background;
    Colour ground;
    std::optional<Rgb> expected; // nothing: transparent
};

constexpr Colour kBlackGround = {0, 0, 0, 255};

// In the last case alpha 204 is 0.8 of 255, so white over the ground (10, 20, 30) gives 10 + 0.8 *
// 245 = 206, then 208 and 210. Alpha 120 is 0.47, under the half at which an overlay pixel becomes
// opaque.
const PixelCase kPixelCases[] = {
    {"blank overlay pixel is transparent", kTransparent, false, kNearBlack, std::nullopt},
    {"under half covered white is transparent", {255, 255, 255, 120}, false, kNearBlack, std::nullopt},
    {"opaque black in an overlay stays opaque", {0, 0, 0, 255}, false, kNearBlack, Rgb{1, 1, 1}},
    {"opaque black on a background stays opaque", {0, 0, 0, 255}, true, kBlackGround, Rgb{1, 1, 1}},
    {"blank background pixel takes the black ground, opaque", kTransparent, true, kBlackGround, Rgb{1, 1, 1}},
    {"near-black is kept exactly", {1, 1, 1, 255}, false, kNearBlack, Rgb{1, 1, 1}},
    {"darkest red is not black", {1, 0, 0, 255}, false, kNearBlack, Rgb{1, 0, 0}},
    {"half covered black over black ground stays opaque", {0, 0, 0, 200}, false, kBlackGround, Rgb{1, 1, 1}},
    {"edge pixel blends over the ground",
     {255, 255, 255, 204},
     false,
     Colour::rgb(0x0a141e),
     Rgb{206, 208, 210}},
};

TEST(Palette, MapsEachPixelByTheTransparencyRule) {
    for (const PixelCase& c : kPixelCases) {
        SCOPED_TRACE(c.name);
        // The case's pixel lies beside a white one, which shows that a neighbour keeps its own
        // colour; the third pixel stays blank.
        Canvas canvas(3, 1);
        canvas.fill_pixels(0, 0, 1, 1, Colour::rgb(0xffffff));
        canvas.fill_pixels(1, 0, 1, 1, c.drawn);
        const IndexedImage image = quantise(canvas, {c.background, c.ground});
        EXPECT_EQ(image.palette[kTransparentIndex], kTransparentRgb);
        if (!c.expected) {
            EXPECT_EQ(image.index(1, 0), kTransparentIndex);
            continue;
        }
        ASSERT_NE(image.index(1, 0), kTransparentIndex);
        EXPECT_EQ(image.at(1, 0), *c.expected);
        EXPECT_EQ(image.at(0, 0), (Rgb{255, 255, 255}));
    }
}

bool is_pure_black(Rgb c) { return c == kTransparentRgb; }

// Only the transparent entry may be pure black, whatever the palette had to be made of.
void expect_black_only_at_index_0(const IndexedImage& image) {
    // The count runs to the end of the palette, so entries that no pixel uses must not be left
    // black either.
    EXPECT_EQ(std::count_if(image.palette.begin() + 1, image.palette.end(), is_pure_black), 0);
}

TEST(Palette, KeepsUpTo254ColoursExactly) {
    // Of the 256 entries one is transparent and one near-black, which leaves 254. Red runs from 2
    // to 255, so the colours all differ and none meets a reserved one.
    Canvas canvas(254, 2);
    for (int x = 0; x < 254; ++x) {
        canvas.fill_pixels(x, 0, 1, 1, {static_cast<uint8_t>(x + 2), static_cast<uint8_t>(x / 2), 0, 255});
        // Black and near-black alternate here, and both must share the one near-black entry or the
        // palette would overflow.
        canvas.fill_pixels(x, 1, 1, 1, x % 2 ? kNearBlack : Colour{0, 0, 0, 255});
    }
    const IndexedImage image = quantise(canvas, {true, kNearBlack});
    for (int x = 0; x < 254; ++x) {
        EXPECT_EQ(image.at(x, 0), (Rgb{static_cast<uint8_t>(x + 2), static_cast<uint8_t>(x / 2), 0}));
        EXPECT_EQ(image.index(x, 1), kNearBlackIndex);
    }
    expect_black_only_at_index_0(image);
}

// A smooth field of 4096 colours, with black, near-black and transparent pixels along one side.
TEST(Palette, ApproximatesManyColoursWithoutTouchingTheReservedEntries) {
    constexpr int kSide_px = 64;
    constexpr int kStep = 4;
    // Allowed for each channel by itself; it equals three steps of the field.
    constexpr int kMaxError = 12;
    // The extra column at x = 64 holds the reserved colours, apart from the field.
    Canvas canvas(kSide_px + 1, kSide_px);
    for (int y = 0; y < kSide_px; ++y) {
        // Each channel ends at 252 and so fits a byte. The field's first pixel is itself pure
        // black, so it must come out opaque as well.
        for (int x = 0; x < kSide_px; ++x)
            canvas.fill_pixels(x, y, 1, 1,
                               {static_cast<uint8_t>(x * kStep), static_cast<uint8_t>(y * kStep),
                                static_cast<uint8_t>((x + y) * kStep / 2), 255});
        const Colour side[] = {kTransparent, {0, 0, 0, 255}, kNearBlack};
        canvas.fill_pixels(kSide_px, y, 1, 1, side[y % 3]);
    }
    const IndexedImage image = quantise(canvas, {false, kNearBlack});
    expect_black_only_at_index_0(image);
    for (int y = 0; y < kSide_px; ++y) {
        // Compares two truths: the pixel is transparent exactly in rows 0, 3, 6 and so on. The
        // other rows must be near-black with no error allowed, however crowded the palette is.
        EXPECT_EQ(image.index(kSide_px, y) == kTransparentIndex, y % 3 == 0) << "row " << y;
        if (y % 3 != 0) {
            EXPECT_EQ(image.at(kSide_px, y), kNearBlackRgb) << "row " << y;
        }
        for (int x = 0; x < kSide_px; ++x) {
            ASSERT_NE(image.index(x, y), kTransparentIndex) << x << "," << y;
            const Colour drawn = canvas.pixel(x, y);
            const Rgb got = image.at(x, y);
            EXPECT_LE(std::abs(got.r - drawn.r), kMaxError) << x << "," << y;
            EXPECT_LE(std::abs(got.g - drawn.g), kMaxError) << x << "," << y;
            EXPECT_LE(std::abs(got.b - drawn.b), kMaxError) << x << "," << y;
        }
    }
}

uint32_t le32(const std::vector<uint8_t>& bytes, size_t at) {
    // The top byte is widened first, because shifted as an int a value of 128 or more would run
    // into the sign bit.
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | uint32_t{bytes[at + 3]} << 24;
}
uint16_t le16(const std::vector<uint8_t>& bytes, size_t at) {
    return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

// Five columns pad each row to eight bytes; the top row is marked so the row order shows.
IndexedImage marked_picture() {
    IndexedImage image;
    image.width_px = 5;
    image.height_px = 3;
    image.palette[1] = kNearBlackRgb;
    image.palette[2] = {10, 20, 30};
    image.palette[7] = {200, 100, 50};
    image.indices.assign(15, 2);
    std::fill(image.indices.begin(), image.indices.begin() + 5, 7);
    // Index 14 is the right end of the bottom row, so a row written mirrored shows too.
    image.indices[14] = 1;
    return image;
}

TEST(BmpFile, HasTheHeaderPaletteAndBottomUpRows) {
    const std::vector<uint8_t> bytes = encode_bmp(marked_picture());
    // File header, info header and 256 entries of four bytes: 1078. With three rows of 8 the file
    // has 1102 bytes, and the size is asserted first because the reads below do not check their
    // range.
    constexpr size_t kBitsAt = 14 + 40 + 256 * 4;
    constexpr size_t kStride = 8;
    ASSERT_EQ(bytes.size(), kBitsAt + 3 * kStride);
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[1], 'M');
    EXPECT_EQ(le32(bytes, 2), bytes.size());
    EXPECT_EQ(le32(bytes, 10), kBitsAt);
    EXPECT_EQ(le32(bytes, 14), 40u);
    EXPECT_EQ(le32(bytes, 18), 5u);
    EXPECT_EQ(le32(bytes, 22), 3u); // positive height: bottom row first
    EXPECT_EQ(le16(bytes, 26), 1);
    EXPECT_EQ(le16(bytes, 28), 8);
    EXPECT_EQ(le32(bytes, 30), 0u); // BI_RGB
    EXPECT_EQ(le32(bytes, 34), 3 * kStride);
    // The full palette is declared, although the picture uses only three entries.
    EXPECT_EQ(le32(bytes, 46), 256u);
    const size_t palette_at = 54;
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + palette_at, bytes.begin() + palette_at + 4),
              (std::vector<uint8_t>{0, 0, 0, 0}));
    // Entry 7 starts at 7 * 4 = 28; its three channels differ, so a swapped order would show.
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + palette_at + 28, bytes.begin() + palette_at + 32),
              (std::vector<uint8_t>{50, 100, 200, 0})); // blue, green, red, reserved

    const std::vector<uint8_t> first_row(bytes.begin() + kBitsAt, bytes.begin() + kBitsAt + kStride);
    const std::vector<uint8_t> last_row(bytes.begin() + kBitsAt + 2 * kStride, bytes.end());
    // The bottom row comes first, its five indices followed by three zero bytes of padding.
    EXPECT_EQ(first_row, (std::vector<uint8_t>{2, 2, 2, 2, 1, 0, 0, 0}));
    EXPECT_EQ(last_row, (std::vector<uint8_t>{7, 7, 7, 7, 7, 0, 0, 0}));
}

TEST(BmpFile, ReadsBackWhatWasWritten) {
    const IndexedImage written = marked_picture();
    std::vector<uint8_t> bytes = encode_bmp(written);
    const std::optional<IndexedImage> read = decode_bmp(bytes);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->width_px, written.width_px);
    EXPECT_EQ(read->height_px, written.height_px);
    EXPECT_EQ(read->palette, written.palette);
    EXPECT_EQ(read->indices, written.indices);

    // The byte dropped is only padding of the top row, so no pixel is lost, yet the short file
    // must still be refused.
    bytes.pop_back();
    EXPECT_FALSE(decode_bmp(bytes));
}

} // namespace
} // namespace art
