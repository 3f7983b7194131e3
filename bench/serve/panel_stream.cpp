// The live panel's scene (deflated by zlib) and deltas as records for the pages, and those kept.
#include "bench/serve/panel_stream.h"

#include <stdexcept>
#include <zlib.h>

#include "bench/serve/cockpit.h"

namespace bench {
namespace {

constexpr int kRawDeflate = -15; // zlib's window bits for a stream without header or checksum
constexpr int kMemoryLevel = 8;

void put32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((v >> (8 * i)) & 0xff);
}

} // namespace

// The header comes to nine bytes, one for the kind and four each for the number and the length,
// which is what kRecordHeaderBytes reserves; put32 writes the low byte first, so 258 goes out as
// 02 01 00 00.
std::string stream_record(RecordKind kind, uint32_t number, std::string_view bytes) {
    std::string out;
    out.reserve(kRecordHeaderBytes + bytes.size());
    out += static_cast<char>(kind);
    put32(out, number);
    put32(out, static_cast<uint32_t>(bytes.size()));
    out += bytes;
    return out;
}

std::string deflated(std::string_view bytes) {
    z_stream z{};
    if (deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, kRawDeflate, kMemoryLevel, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::bad_alloc();
    std::string out(deflateBound(&z, static_cast<uLong>(bytes.size())), '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    z.avail_in = static_cast<uInt>(bytes.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    // One call with Z_FINISH is enough because the output already has deflateBound's size; what
    // zlib left unused is then cut off. The status is looked at only after deflateEnd, so that the
    // throw does not leak zlib's state.
    const int status = deflate(&z, Z_FINISH);
    out.resize(out.size() - z.avail_out);
    deflateEnd(&z);
    if (status != Z_STREAM_END)
        throw std::bad_alloc(); // the bound holds the whole stream: only memory can fail
    return out;
}

StreamUpdate PanelStream::take(const Cockpit& cockpit, bool night, bool scene_wanted) {
    StreamUpdate update;
    update.number = ++number_;
    // The order matters: scene_ is tested before scene_fits dereferences it. A fresh scene has no
    // delta, since last_ belongs to the scene it replaces.
    const bool fresh = !scene_ || loads_ != cockpit.loads() || !cockpit.scene_fits(*scene_);
    if (fresh) {
        scene_ = cockpit.scene();
        loads_ = cockpit.loads();
    }
    SceneState now = cockpit.scene_state(*scene_, night);
    if (!fresh)
        update.delta = std::make_shared<const std::string>(
            stream_record(RecordKind::Delta, number_, encode_delta(*scene_, last_, now)));
    if (fresh || scene_wanted)
        update.scene = std::make_shared<const std::string>(
            stream_record(RecordKind::Scene, number_, deflated(encode_scene(*scene_, now))));
    // Moved only now, as the delta above is encoded from last_ to now and the scene from now.
    last_ = std::move(now);
    return update;
}

// Leaves number_ as it is, so the next update goes on counting and no page can mistake it for an
// older one.
void PanelStream::stop() {
    scene_.reset();
    last_ = {};
}

void PanelRecords::take(StreamUpdate& update) {
    // A delta follows the one before it, or no page can use what came before.
    if (!update.delta || (!deltas_.empty() && deltas_.back().first + 1 != update.number))
        deltas_.clear();
    if (update.delta)
        deltas_.emplace_back(update.number, std::move(update.delta));
    // Each call adds one delta at most, so dropping one keeps the bound.
    if (deltas_.size() > kMaxDeltas)
        deltas_.pop_front();
    if (update.scene) {
        scene_ = std::move(update.scene);
        scene_number_ = update.number;
    }
    number_ = update.number;
}

void PanelRecords::forget() {
    scene_.reset();
    deltas_.clear();
}

// True when the kept deltas reach from update `from` to the latest without a gap. With deltas 4 to
// 9 kept, 3 to 8 follow; 2 does not, as delta 3 is gone, nor does 9, which has nothing after it.
bool PanelRecords::follows(uint32_t from) const {
    return from != 0 && !deltas_.empty() && deltas_.front().first <= from + 1 && from < deltas_.back().first;
}

std::shared_ptr<const std::string> PanelRecords::after(uint32_t& seen, bool& scene_needed) const {
    scene_needed = false;
    if (seen != 0 && seen == number_)
        return nullptr;
    std::string message;
    uint32_t from = seen;
    if (!follows(from)) {
        // A kept scene serves only if it is the latest update's or the deltas still reach on from
        // it. Otherwise `seen` stays unchanged and the caller has to get a new scene.
        if (!scene_ || (scene_number_ != number_ && !follows(scene_number_))) {
            scene_needed = true;
            return nullptr;
        }
        message = *scene_;
        from = scene_number_;
    }
    if (from != number_) {
        // take() keeps the numbers consecutive, so the index is a subtraction: from 5 with deltas
        // 4 to 9 kept, it is 5 + 1 - 4 = 2, delta 6.
        const size_t first = from + 1 - deltas_.front().first;
        if (message.empty() && first + 1 == deltas_.size()) {
            seen = number_;
            return deltas_.back().second; // a page that keeps up: the same bytes for every page
        }
        for (size_t i = first; i < deltas_.size(); ++i)
            message += *deltas_[i].second;
    }
    seen = number_;
    return std::make_shared<const std::string>(std::move(message));
}

} // namespace bench
