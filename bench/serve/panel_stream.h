// The live panel as its pages are sent it: the scene once, deflated, then each update's delta.
#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "bench/draw/scene.h"

namespace bench {

class Cockpit;

// A page's binary message is one or more records one after the other, little-endian: what the
// record holds (u8: 1 a scene, 2 a delta), the update's number (u32), its length (u32) and its
// bytes. A scene's bytes are encode_scene's deflated as one raw deflate stream (RFC 1951), which
// the browser inflates itself; a delta's are encode_delta's as they are (most are a few dozen
// bytes). A delta takes the page from the update before its number to its own.
enum class RecordKind : uint8_t { Scene = 1, Delta = 2 };
constexpr size_t kRecordHeaderBytes = 9;

std::string stream_record(RecordKind kind, uint32_t number, std::string_view bytes);
// A raw deflate stream of the bytes, made fast rather than small.
std::string deflated(std::string_view bytes);

// What an update gives the pages: a delta from the update before, a scene, or both (a scene a new
// page asked for, taken at the same update).
struct StreamUpdate {
    uint32_t number = 0;
    std::shared_ptr<const std::string> delta; // its record
    std::shared_ptr<const std::string> scene; // its record
};

// The clock thread's: the scene the pages were last sent and what it showed at the last update.
class PanelStream {
public:
    // The update of the cockpit as it is now, by day or by night: its delta from the last, and a
    // scene as well when `scene_wanted`; only a scene at the first update, after a reload, or when
    // a module changed its gauges' chains.
    StreamUpdate take(const Cockpit& cockpit, bool night, bool scene_wanted);
    // No page follows the panel: the scene goes, and the next update starts again with one.
    void stop();
    uint32_t number() const { return number_; }

private:
    std::optional<Scene> scene_;
    SceneState last_;
    int loads_ = 0;       // the cockpit's panel the scene is of
    uint32_t number_ = 0; // the last update's; numbers are never given twice
};

// The event loop's: the records the pages are sent, the latest scene and the deltas since, in
// order, the last of them the latest update's (or the scene's).
class PanelRecords {
public:
    // The deltas kept for pages behind the latest update: some 14 s of them. A page further
    // behind, or new, is sent a scene (asked of the clock when the one kept is older than that).
    static constexpr size_t kMaxDeltas = 256;

    void take(StreamUpdate& update);
    // No page follows the panel: what the clock makes next starts with a scene.
    void forget();
    // What takes a page that shows update `seen` (0: none yet) to the latest, as one message: the
    // deltas since, or the scene and the deltas after it; none when the page is there, or when it
    // needs a scene that is not kept (`scene_needed` then says so). `seen` becomes the latest.
    std::shared_ptr<const std::string> after(uint32_t& seen, bool& scene_needed) const;
    uint32_t number() const { return number_; }

private:
    bool follows(uint32_t from) const;

    uint32_t number_ = 0; // the latest update's
    uint32_t scene_number_ = 0;
    std::shared_ptr<const std::string> scene_;
    std::deque<std::pair<uint32_t, std::shared_ptr<const std::string>>> deltas_;
};

} // namespace bench
