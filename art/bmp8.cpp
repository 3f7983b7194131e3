// Palette quantising and the 8-bit BMP format.
#include "art/bmp8.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <unordered_map>

namespace art {
namespace {

// Reduces a drawn canvas to an 8-bit palette picture and converts such pictures to and from BMP
// bytes. Quantising first settles the visible colour of each pixel, then counts the distinct
// colours, fills the palette and maps each pixel to an entry. The palette is exact when the
// colours fit; otherwise median_cut proposes entries and refine shifts them. Entries 0 and 1 are
// reserved throughout, so the searches and averages work around them.
constexpr int kPaletteSize = 256;
constexpr int kFreeEntries = kPaletteSize - 2; // after the transparent and near-black entries
constexpr uint8_t kHalfCovered = 128;
constexpr int kRefineRounds = 4;

constexpr uint32_t kFileHeaderSize = 14;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr uint32_t kPaletteBytes = 4 * kPaletteSize;
constexpr uint16_t kBitsPerPixel = 8;
constexpr uint32_t kCompressionNone = 0;
constexpr int32_t kPixelsPerMetre = 2835; // 72 dots per inch

// The packed form, 0xRRGGBB, serves as a map key; unpack reverses it without loss.
uint32_t pack(Rgb c) { return uint32_t{c.r} << 16 | uint32_t{c.g} << 8 | c.b; }
Rgb unpack(uint32_t packed) {
    return {static_cast<uint8_t>(packed >> 16), static_cast<uint8_t>(packed >> 8),
            static_cast<uint8_t>(packed)};
}

int distance2(Rgb a, Rgb b) {
    const int dr = a.r - b.r;
    const int dg = a.g - b.g;
    const int db = a.b - b.b;
    return dr * dr + dg * dg + db * db;
}

// The colour the host will show for a drawn pixel, or nothing where it is transparent.
std::optional<Rgb> seen_colour(Colour c, const Quantising& how) {
    // Only a picture that is not a background can lose pixels here; a faint background pixel is
    // blended like any other.
    if (!how.background && c.a < kHalfCovered)
        return std::nullopt;
    // Adding 127 before dividing by 255 rounds to the nearest value: 200 over 100 at alpha 128
    // gives 38300 / 255, or 150.
    auto over = [&](uint8_t top, uint8_t under) {
        return static_cast<uint8_t>((top * c.a + under * (255 - c.a) + 127) / 255);
    };
    const Rgb seen = {over(c.r, how.ground.r), over(c.g, how.ground.g), over(c.b, how.ground.b)};
    // Tested after blending, so a mix that comes out as pure black is moved off the transparent
    // colour too.
    return seen == kTransparentRgb ? kNearBlackRgb : seen;
}

struct Tally {
    Rgb colour;
    uint32_t count;
};

// Running colour totals weighted by pixel count. mean() divides by weight, so something must have
// been added first.
struct Sums {
    double weight = 0;
    double r = 0, g = 0, b = 0;
    void add(Rgb c, double w) {
        weight += w;
        r += c.r * w;
        g += c.g * w;
        b += c.b * w;
    }
    // A mean that never lands on the transparent colour.
    Rgb mean() const {
        auto channel = [&](double sum) { return static_cast<uint8_t>(sum / weight + 0.5); };
        const Rgb m = {channel(r), channel(g), channel(b)};
        return m == kTransparentRgb ? kNearBlackRgb : m;
    }
};

// A half-open range of the tallies vector. Boxes never overlap, and sorting one box leaves the
// contents of the others alone.
struct Box {
    size_t begin;
    size_t end;
    int axis;      // channel of the widest spread: 0 red, 1 green, 2 blue
    double spread; // count-weighted squared error about the mean, summed over channels
};

uint8_t channel(Rgb c, int axis) { return axis == 0 ? c.r : axis == 1 ? c.g : c.b; }

// Needs a non-empty range. The first pass finds the mean and the second the error about it: red 10
// counted three times and red 20 once give a mean of 12.5 and an error of 75.
Box measure_box(const std::vector<Tally>& tallies, size_t begin, size_t end) {
    Sums sums;
    for (size_t i = begin; i < end; ++i)
        sums.add(tallies[i].colour, tallies[i].count);
    const double mean[3] = {sums.r / sums.weight, sums.g / sums.weight, sums.b / sums.weight};
    double error[3] = {0, 0, 0};
    for (size_t i = begin; i < end; ++i)
        for (int axis = 0; axis < 3; ++axis) {
            const double d = channel(tallies[i].colour, axis) - mean[axis];
            error[axis] += d * d * tallies[i].count;
        }
    const int axis = static_cast<int>(std::max_element(error, error + 3) - error);
    return {begin, end, axis, error[0] + error[1] + error[2]};
}

// Splits the box of widest spread at its count-weighted median until the palette is full.
std::vector<Rgb> median_cut(std::vector<Tally>& tallies, int entries) {
    std::vector<Box> boxes = {measure_box(tallies, 0, tallies.size())};
    while (static_cast<int>(boxes.size()) < entries) {
        auto widest = std::max_element(boxes.begin(), boxes.end(),
                                       [](const Box& a, const Box& b) { return a.spread < b.spread; });
        // Zero spread means that the box holds a single colour. Since the tallies are distinct, a
        // box that passes this test has at least two entries and can be split.
        if (widest->spread <= 0)
            break;
        // Copied because the entry is overwritten below and push_back may move the vector's
        // storage.
        const Box box = *widest;
        std::sort(tallies.begin() + box.begin, tallies.begin() + box.end,
                  [&](const Tally& a, const Tally& b) {
                      return channel(a.colour, box.axis) < channel(b.colour, box.axis);
                  });
        double total = 0;
        for (size_t i = box.begin; i < box.end; ++i)
            total += tallies[i].count;
        // The cut starts after the first entry and stops before the last, so neither half is
        // empty. Counts 1, 1, 1, 1 split two and two; counts 5, 1, 1, 1 split after the first.
        size_t cut = box.begin + 1;
        double below = tallies[box.begin].count;
        while (cut + 1 < box.end && below + tallies[cut].count <= total / 2)
            below += tallies[cut++].count;
        *widest = measure_box(tallies, box.begin, cut);
        boxes.push_back(measure_box(tallies, cut, box.end));
    }
    std::vector<Rgb> palette;
    for (const Box& box : boxes) {
        Sums sums;
        for (size_t i = box.begin; i < box.end; ++i)
            sums.add(tallies[i].colour, tallies[i].count);
        palette.push_back(sums.mean());
    }
    return palette;
}

// The search starts at near-black, so an opaque colour never maps to the transparent entry. Ties
// keep the lower index, and an exact match ends the loop.
uint8_t nearest(const std::array<Rgb, kPaletteSize>& palette, int used, Rgb c) {
    int best = kNearBlackIndex;
    int best_distance = distance2(palette[kNearBlackIndex], c);
    for (int i = kNearBlackIndex + 1; i < used && best_distance > 0; ++i) {
        const int d = distance2(palette[i], c);
        if (d < best_distance) {
            best = i;
            best_distance = d;
        }
    }
    return static_cast<uint8_t>(best);
}

// Moves every free entry to the mean of the colours nearest to it; near-black stays put.
void refine(std::array<Rgb, kPaletteSize>& palette, int used, const std::vector<Tally>& tallies) {
    for (int round = 0; round < kRefineRounds; ++round) {
        // Sums are gathered against the palette of the previous round and applied only afterwards,
        // so the order of the tallies does not affect the assignment. An entry that attracts no
        // colour keeps its value.
        std::vector<Sums> sums(used);
        for (const Tally& t : tallies)
            sums[nearest(palette, used, t.colour)].add(t.colour, t.count);
        for (int i = kNearBlackIndex + 1; i < used; ++i)
            if (sums[i].weight > 0)
                palette[i] = sums[i].mean();
    }
}

// Low byte first, whatever the byte order of the machine; get16 and get32 read the same order.
void put16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<uint8_t>(v >> shift));
}
// Does no bounds check: the caller must make sure that four bytes exist at this offset. The top
// byte is widened before the shift to keep it out of an int's sign bit.
uint32_t get32(const std::vector<uint8_t>& in, size_t at) {
    return in[at] | in[at + 1] << 8 | in[at + 2] << 16 | uint32_t{in[at + 3]} << 24;
}
uint16_t get16(const std::vector<uint8_t>& in, size_t at) {
    return static_cast<uint16_t>(in[at] | in[at + 1] << 8);
}

// Rows are padded to a multiple of four bytes: 13 px takes 16 bytes and 210 px takes 212.
size_t row_stride(int width_px) { return (static_cast<size_t>(width_px) + 3) & ~size_t{3}; }

} // namespace

IndexedImage quantise(const Canvas& canvas, const Quantising& how) {
    IndexedImage image;
    image.width_px = canvas.width_px();
    image.height_px = canvas.height_px();
    // Entries that stay unused hold near-black, so pure black appears only at index 0.
    image.palette.fill(kNearBlackRgb);
    image.palette[kTransparentIndex] = kTransparentRgb;

    std::vector<std::optional<Rgb>> seen;
    seen.reserve(static_cast<size_t>(image.width_px) * image.height_px);
    // An ordered map yields colours in ascending packed order, and the stable sort below keeps
    // that order among equal counts. The same canvas therefore gives the same palette.
    std::map<uint32_t, uint32_t> counts;
    for (int y = 0; y < image.height_px; ++y)
        for (int x = 0; x < image.width_px; ++x) {
            seen.push_back(seen_colour(canvas.pixel(x, y), how));
            // Near-black has its fixed entry already and would waste a free one.
            if (seen.back() && *seen.back() != kNearBlackRgb)
                ++counts[pack(*seen.back())];
        }

    std::vector<Tally> tallies;
    for (const auto& [packed, count] : counts)
        tallies.push_back({unpack(packed), count});
    std::stable_sort(tallies.begin(), tallies.end(),
                     [](const Tally& a, const Tally& b) { return a.count > b.count; });

    int used = kNearBlackIndex + 1;
    if (tallies.size() <= kFreeEntries) {
        for (const Tally& t : tallies)
            image.palette[used++] = t.colour;
    } else {
        // median_cut reorders its argument, so it works on a copy and refine still gets the
        // tallies sorted by count.
        std::vector<Tally> work = tallies;
        for (Rgb c : median_cut(work, kFreeEntries))
            image.palette[used++] = c;
        refine(image.palette, used, tallies);
    }

    std::unordered_map<uint32_t, uint8_t> index_of;
    image.indices.reserve(seen.size());
    for (const std::optional<Rgb>& c : seen) {
        if (!c) {
            image.indices.push_back(kTransparentIndex);
            continue;
        }
        // The palette is searched once per distinct colour; later pixels of that colour reuse the
        // stored index.
        auto [it, added] = index_of.try_emplace(pack(*c), kNearBlackIndex);
        if (added)
            it->second = nearest(image.palette, used, *c);
        image.indices.push_back(it->second);
    }
    return image;
}

std::vector<uint8_t> encode_bmp(const IndexedImage& image) {
    const size_t stride = row_stride(image.width_px);
    const uint32_t bits_size = static_cast<uint32_t>(stride * image.height_px);
    // 14 + 40 + 1024 bytes, so the pixels start at offset 1078.
    const uint32_t bits_at = kFileHeaderSize + kInfoHeaderSize + kPaletteBytes;
    std::vector<uint8_t> out;
    out.reserve(bits_at + bits_size);

    out.push_back('B');
    out.push_back('M');
    put32(out, bits_at + bits_size);
    put32(out, 0);
    put32(out, bits_at);

    put32(out, kInfoHeaderSize);
    put32(out, static_cast<uint32_t>(image.width_px));
    put32(out, static_cast<uint32_t>(image.height_px)); // positive: bottom row first
    put16(out, 1);
    put16(out, kBitsPerPixel);
    put32(out, kCompressionNone);
    put32(out, bits_size);
    put32(out, kPixelsPerMetre);
    put32(out, kPixelsPerMetre);
    put32(out, kPaletteSize);
    put32(out, 0);

    // Palette entries are stored blue first with a zero fourth byte; decode_bmp swaps them back.
    for (const Rgb& c : image.palette) {
        out.push_back(c.b);
        out.push_back(c.g);
        out.push_back(c.r);
        out.push_back(0);
    }
    for (int row = image.height_px - 1; row >= 0; --row) {
        const auto first = image.indices.begin() + static_cast<size_t>(row) * image.width_px;
        out.insert(out.end(), first, first + image.width_px);
        out.resize(out.size() + stride - image.width_px, 0);
    }
    return out;
}

// Accepts uncompressed 8-bit files with rows in either direction and returns nothing for other
// formats or when the palette or pixels would run past the end.
std::optional<IndexedImage> decode_bmp(const std::vector<uint8_t>& bytes) {
    const size_t info_at = kFileHeaderSize;
    if (bytes.size() < info_at + kInfoHeaderSize || bytes[0] != 'B' || bytes[1] != 'M')
        return std::nullopt;
    const uint32_t header_size = get32(bytes, info_at);
    const auto width = static_cast<int32_t>(get32(bytes, info_at + 4));
    const auto height = static_cast<int32_t>(get32(bytes, info_at + 8));
    if (header_size < kInfoHeaderSize || get16(bytes, info_at + 14) != kBitsPerPixel ||
        get32(bytes, info_at + 16) != kCompressionNone || width <= 0 || height == 0)
        return std::nullopt;
    // Zero stands for a full palette, and larger counts are cut to the 256 entries that
    // IndexedImage can hold.
    uint32_t colours = get32(bytes, info_at + 32);
    if (colours == 0 || colours > kPaletteSize)
        colours = kPaletteSize;
    // The palette follows an info header of the stated size, so headers longer than 40 bytes are
    // read too.
    const size_t palette_at = info_at + header_size;
    const size_t bits_at = get32(bytes, 10);
    const bool bottom_up = height > 0;
    IndexedImage image;
    image.width_px = width;
    image.height_px = bottom_up ? height : -height;
    const size_t stride = row_stride(width);
    // bits_at is compared with the size before it is subtracted, as the unsigned difference would
    // otherwise wrap.
    if (palette_at + 4 * colours > bytes.size() || bits_at > bytes.size() ||
        stride * image.height_px > bytes.size() - bits_at)
        return std::nullopt;
    for (uint32_t i = 0; i < colours; ++i) {
        const size_t at = palette_at + 4 * i;
        image.palette[i] = {bytes[at + 2], bytes[at + 1], bytes[at]};
    }
    for (int row = 0; row < image.height_px; ++row) {
        // Turns the top-first row into its place in the file: in a bottom-up picture 21 rows high,
        // row 0 is stored as row 20.
        const int stored = bottom_up ? image.height_px - 1 - row : row;
        const auto first = bytes.begin() + static_cast<std::ptrdiff_t>(bits_at + stride * stored);
        image.indices.insert(image.indices.end(), first, first + width);
    }
    return image;
}

bool write_file(const std::filesystem::path& path, const std::vector<uint8_t>& bytes, std::string& error) {
    {
        // The inner scope closes this stream before the same path is opened for truncation.
        std::ifstream existing(path, std::ios::binary);
        const std::vector<uint8_t> held{std::istreambuf_iterator<char>(existing),
                                        std::istreambuf_iterator<char>()};
        // Testing the stream tells a missing file from an empty one, so empty output still creates
        // its file.
        if (existing && held == bytes)
            return true;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // Closing before the test makes a failed final flush count as a write error.
    out.close();
    if (!out) {
        error = "cannot write " + path.string();
        return false;
    }
    return true;
}

} // namespace art
