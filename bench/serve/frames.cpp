// Frames as tiles: the changed ones found by comparing rows, and packed for the page.
#include "bench/serve/frames.h"

#include <algorithm>
#include <cstring>
#include <zlib.h>

namespace bench {
namespace {

// Writes the low byte first and keeps just the low 16 bits: 300 (0x012c) goes out as the bytes 2c
// 01.
void put16(std::string& out, int v) {
    out += static_cast<char>(v & 0xff);
    out += static_cast<char>((v >> 8) & 0xff);
}

void put32(std::string& out, uint32_t v) {
    put16(out, static_cast<int>(v & 0xffff));
    put16(out, static_cast<int>(v >> 16));
}

// The tile's pixels are packed tile.w wide while the frame's rows are as wide as the panel, so
// rows are compared one by one, up to the first that differs. The frame must have the size the
// tile was cut from, which take() checks first.
bool same_pixels(const Image& frame, const TileFrames::Tile& tile) {
    const Rgba* kept = tile.pixels->data();
    for (int row = 0; row < tile.h; ++row)
        if (std::memcmp(frame.row(tile.y + row) + tile.x, kept + row * tile.w, tile.w * sizeof(Rgba)) != 0)
            return false;
    return true;
}

std::shared_ptr<const std::vector<Rgba>> pixels_of(const Image& frame, int x, int y, int w, int h) {
    auto pixels = std::make_shared<std::vector<Rgba>>(static_cast<size_t>(w) * h);
    for (int row = 0; row < h; ++row)
        std::memcpy(pixels->data() + row * w, frame.row(y + row) + x, w * sizeof(Rgba));
    return pixels;
}

} // namespace

uint32_t TileFrames::take(const Image& frame) {
    ++latest_;
    if (frame.width() != width_ || frame.height() != height_) {
        width_ = frame.width();
        height_ = frame.height();
        tiles_.clear();
        for (int y = 0; y < height_; y += kTile_px)
            for (int x = 0; x < width_; x += kTile_px) {
                // Tiles at the right and bottom edges are cut to fit: a width of 100 gives widths
                // of 32, 32, 32 and 4.
                const int w = std::min(kTile_px, width_ - x), h = std::min(kTile_px, height_ - y);
                tiles_.push_back({x, y, w, h, latest_, pixels_of(frame, x, y, w, h)});
            }
        return latest_;
    }
    for (Tile& tile : tiles_)
        if (!same_pixels(frame, tile)) {
            // A new buffer replaces the old one instead of being written over it, because copies
            // handed out by since() share the old pixels and may still be read on another thread.
            tile.pixels = pixels_of(frame, tile.x, tile.y, tile.w, tile.h);
            tile.changed = latest_;
        }
    return latest_;
}

std::vector<TileFrames::Tile> TileFrames::since(uint32_t since) const {
    // A number ahead of ours, such as one kept from an earlier run of the server, says nothing
    // about these tiles, so all are sent.
    if (since > latest_)
        since = 0;
    std::vector<Tile> changed;
    for (const Tile& tile : tiles_)
        if (tile.changed > since)
            changed.push_back(tile);
    return changed;
}

std::string encode_tiles(uint32_t frame, int width_px, int height_px,
                         const std::vector<TileFrames::Tile>& tiles) {
    std::string out;
    // The header takes 4 + 2 + 2 + 4 bytes, and each tile adds four 16-bit fields before its
    // pixels.
    size_t bytes = 12;
    for (const auto& tile : tiles)
        bytes += 8 + tile.pixels->size() * sizeof(Rgba);
    out.reserve(bytes);
    put32(out, frame);
    put16(out, width_px);
    put16(out, height_px);
    put32(out, static_cast<uint32_t>(tiles.size()));
    for (const auto& tile : tiles) {
        put16(out, tile.x);
        put16(out, tile.y);
        put16(out, tile.w);
        put16(out, tile.h);
        out.append(reinterpret_cast<const char*>(tile.pixels->data()), tile.pixels->size() * sizeof(Rgba));
    }
    return out;
}

std::string deflated(const std::string& bytes) {
    // compress2 needs room for the worst case; it then sets size to the length really written, to
    // which the string is cut below. On failure the result is empty.
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::string out(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(bytes.data()),
                  static_cast<uLong>(bytes.size()), Z_BEST_SPEED) != Z_OK)
        return {};
    out.resize(size);
    return out;
}

} // namespace bench
