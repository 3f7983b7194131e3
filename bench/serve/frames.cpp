// Frames as tiles: the changed ones found by comparing rows, each deflated on its own once.
#include "bench/serve/frames.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <zlib.h>

namespace bench {
namespace {

constexpr size_t kHeaderBytes = 12;
constexpr size_t kTileHeaderBytes = 8;
// A final fixed-Huffman block holding only its end code: the stream's last three bits and padding.
constexpr char kFinalBlock[] = {0x03, 0x00};
constexpr int kRawDeflate = -15; // zlib's window bits for a stream without header or checksum
constexpr int kMemoryLevel = 8;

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

} // namespace

struct TileFrames::Deflater {
    z_stream stream{};
    Deflater() {
        if (deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, kRawDeflate, kMemoryLevel, Z_DEFAULT_STRATEGY) !=
            Z_OK)
            throw std::bad_alloc();
    }
    ~Deflater() { deflateEnd(&stream); }
};

std::string FrameSet::since(uint32_t since) const {
    if (since > number)
        since = 0;
    uint32_t count = 0;
    size_t bytes = kHeaderBytes + sizeof kFinalBlock;
    for (const Piece& p : pieces)
        if (p.changed > since) {
            ++count;
            bytes += p.packed->size();
        }
    std::string out;
    out.reserve(bytes);
    put32(out, number);
    put16(out, width_px);
    put16(out, height_px);
    put32(out, count);
    for (const Piece& p : pieces)
        if (p.changed > since)
            out += *p.packed;
    out.append(kFinalBlock, sizeof kFinalBlock);
    return out;
}

std::shared_ptr<const std::string> FrameSet::whole() const {
    std::call_once(whole_made_, [this] { whole_ = std::make_shared<const std::string>(since(0)); });
    return whole_;
}

TileFrames::TileFrames() : deflater_(std::make_unique<Deflater>()) {}
TileFrames::~TileFrames() = default;

std::shared_ptr<const std::string> TileFrames::pack(const Tile& tile) {
    std::string raw;
    raw.reserve(kTileHeaderBytes + tile.pixels.size() * sizeof(Rgba));
    put16(raw, tile.x);
    put16(raw, tile.y);
    put16(raw, tile.w);
    put16(raw, tile.h);
    raw.append(reinterpret_cast<const char*>(tile.pixels.data()), tile.pixels.size() * sizeof(Rgba));

    z_stream& z = deflater_->stream;
    deflateReset(&z);
    // Room for the tile stored as it is, and the flush's empty block.
    std::string packed(deflateBound(&z, static_cast<uLong>(raw.size())) + 16, '\0');
    z.next_in = reinterpret_cast<Bytef*>(raw.data());
    z.avail_in = static_cast<uInt>(raw.size());
    z.next_out = reinterpret_cast<Bytef*>(packed.data());
    z.avail_out = static_cast<uInt>(packed.size());
    // A sync flush ends the piece on a byte boundary without ending the stream, so pieces follow
    // one another in any choice; none refers back into another, as each starts afresh.
    if (deflate(&z, Z_SYNC_FLUSH) != Z_OK || z.avail_in != 0)
        throw std::runtime_error("a tile could not be deflated");
    packed.resize(packed.size() - z.avail_out);
    return std::make_shared<const std::string>(std::move(packed));
}

std::shared_ptr<const FrameSet> TileFrames::take(const Image& frame) {
    ++latest_;
    if (frame.width() != width_ || frame.height() != height_) {
        width_ = frame.width();
        height_ = frame.height();
        tiles_.clear();
        pieces_.clear();
        for (int y = 0; y < height_; y += kTile_px)
            for (int x = 0; x < width_; x += kTile_px) {
                const int w = std::min(kTile_px, width_ - x), h = std::min(kTile_px, height_ - y);
                tiles_.push_back({x, y, w, h, std::vector<Rgba>(static_cast<size_t>(w) * h)});
                pieces_.push_back({0, nullptr});
            }
    }
    for (size_t i = 0; i < tiles_.size(); ++i) {
        Tile& tile = tiles_[i];
        bool same = pieces_[i].packed != nullptr;
        for (int row = 0; row < tile.h && same; ++row)
            same = std::memcmp(frame.row(tile.y + row) + tile.x, tile.pixels.data() + row * tile.w,
                               tile.w * sizeof(Rgba)) == 0;
        if (same)
            continue;
        for (int row = 0; row < tile.h; ++row)
            std::memcpy(tile.pixels.data() + row * tile.w, frame.row(tile.y + row) + tile.x,
                        tile.w * sizeof(Rgba));
        pieces_[i] = {latest_, pack(tile)};
    }
    auto set = std::make_shared<FrameSet>();
    set->number = latest_;
    set->width_px = width_;
    set->height_px = height_;
    set->pieces = pieces_;
    set->delta = std::make_shared<const std::string>(set->since(latest_ - 1));
    return set;
}

} // namespace bench
