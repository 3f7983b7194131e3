// Scenes and their deltas as bytes, and a panel drawn from a scene.
#include "bench/draw/scene.h"

#include <bit>
#include <cstring>
#include <optional>
#include <type_traits>

namespace bench {
namespace {

// Writes a panel's scene and state as bytes, reads them back under checks, and draws a panel from
// them. A scene is its fixed layout followed by a delta from a blank state, so encode_scene and
// encode_delta share write_delta, and decode_scene and apply_delta share read_delta. Writer and
// Reader hold the number formats, and the functions that write and read a part must keep the same
// order, since the bytes carry few marks of their own. Both readers go through a delta twice,
// first only checking and then applying, so that refused bytes change neither scene nor state.
// Drawing looks up the pictures by module and id and hands the gauges to draw_panel.
constexpr char kSceneMagic[4] = {'G', 'S', 'C', 'N'};
constexpr uint8_t kSceneVersion = 1;
// A delta's first byte differs from a scene's first, the letter G (0x47), so one given in place of
// the other is refused at once.
constexpr uint8_t kDeltaVersion = 0xD1;
// Bits of the delta's flag byte: night is a value in itself, the other two say which optional
// parts come before the gauge records.
constexpr uint8_t kNight = 1, kPicturesFollow = 2, kWindowsFollow = 4;
// Bits of a gauge record's flag byte, again one value and two marks of what follows.
constexpr uint8_t kShown = 1, kAreasFollow = 2, kElementsFollow = 4;
constexpr uint8_t kHidden = 1, kLuminous = 2;
constexpr uint32_t kMaxGauges = 0xffff;   // the records' count is a u16
constexpr int kMaxPictureSide_px = 16384; // as the bitmaps a module may carry
// Bounds a window's name as well as a mouse area's label when they are read.
constexpr uint32_t kMaxLabelBytes = 256;

// Both are read bit for bit.
template <typename T> auto bits_of(T v) {
    using Bits = std::conditional_t<sizeof(T) == 8, uint64_t, uint32_t>;
    return bit_cast<Bits>(v);
}

// Numbers wider than a byte go out lowest byte first, whatever the machine's own order.
class Writer {
public:
    std::string bytes;
    void u8(uint8_t v) { bytes.push_back(static_cast<char>(v)); }
    void u16(uint16_t v) { u8(v & 0xff), u8(v >> 8); }
    void u32(uint32_t v) {
        for (int i = 0; i < 4; ++i)
            u8(static_cast<uint8_t>(v >> (8 * i)));
    }
    void u64(uint64_t v) { u32(static_cast<uint32_t>(v)), u32(static_cast<uint32_t>(v >> 32)); }
    // Seven bits to a byte, lowest first, with the top bit set on all but the last. 300 becomes
    // 0xAC 0x02; a value under 128 takes one byte and the largest take five.
    void varint(uint32_t v) {
        for (; v >= 0x80; v >>= 7)
            u8(static_cast<uint8_t>(v | 0x80));
        u8(static_cast<uint8_t>(v));
    }
    // Folds the sign into the lowest bit so that small negative numbers stay short: 0, -1, 1, -2
    // become 0, 1, 2, 3. The right shift gives all ones for a negative value and zero otherwise.
    void signed_varint(int32_t v) {
        varint((static_cast<uint32_t>(v) << 1) ^ static_cast<uint32_t>(v >> 31));
    }
    void f64(double v) { u64(bits_of(v)); }
    void f32(float v) { u32(bits_of(v)); }
    void raw(const void* data, size_t size) { bytes.append(static_cast<const char*>(data), size); }
};

// Reads what a Writer wrote; past the end, or at a value out of its range, it fails once and
// from then on reads zeros.
class Reader {
public:
    // Keeps only a view, so the bytes must outlive the Reader and any pointer that take returns.
    explicit Reader(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    bool failed() const { return !error_.empty(); }
    const std::string& error() const { return error_; }
    bool at_end() const { return at_ == bytes_.size(); }
    size_t left() const { return bytes_.size() - at_; }
    // Keeps the first reason, as later ones tend to follow from it. It does not move at_, so
    // callers test failed() before they rely on what they read.
    void fail(const std::string& why) {
        if (error_.empty())
            error_ = why + " (at byte " + std::to_string(at_) + ")";
    }

    uint8_t u8() {
        if (at_ >= bytes_.size()) {
            fail("the bytes end early");
            return 0;
        }
        return bytes_[at_++];
    }
    uint16_t u16() {
        // The low byte is read in a statement of its own because the operands of | have no fixed
        // order of evaluation; u64 does the same with its low half.
        const uint16_t lo = u8();
        return static_cast<uint16_t>(lo | u8() << 8);
    }
    uint32_t u32() {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= uint32_t{u8()} << (8 * i);
        return v;
    }
    uint64_t u64() {
        const uint64_t lo = u32();
        return lo | uint64_t{u32()} << 32;
    }
    uint32_t varint() {
        uint32_t v = 0;
        for (int shift = 0; shift < 35; shift += 7) {
            const uint8_t b = u8();
            // The fifth byte has room for only the top four bits of 32. A larger one would
            // overflow or ask for a sixth byte.
            if (shift == 28 && b > 0x0f) {
                fail("a number is too large");
                return 0;
            }
            // The lowest seven bits come first: 0xAC 0x02 gives 0x2C, then 2 << 7, which is 256,
            // and 44 + 256 is 300.
            v |= uint32_t{b & 0x7fu} << shift;
            if (!(b & 0x80))
                return v;
        }
        return 0;
    }
    // A varint no larger than `most`, as a count or a size.
    uint32_t varint(uint32_t most, const char* what) {
        // A value over the bound turns into 0, so a loop or a read sized by it does nothing.
        const uint32_t v = varint();
        if (v > most) {
            fail(std::string(what) + " " + std::to_string(v) + " is more than " + std::to_string(most));
            return 0;
        }
        return v;
    }
    int32_t signed_varint() {
        const uint32_t v = varint();
        // Undoes the folding: 5 has its low bit set, so 2 is xored with all ones and gives -3.
        return static_cast<int32_t>((v >> 1) ^ (0u - (v & 1)));
    }
    double f64() { return bit_cast<double>(u64()); }
    float f32() { return bit_cast<float>(u32()); }
    const uint8_t* take(size_t size) {
        // Compared with what is left, not by adding to at_, so a huge size cannot wrap round. On
        // failure nothing is consumed.
        if (size > left()) {
            fail("the bytes end early");
            return nullptr;
        }
        const uint8_t* p = bytes_.data() + at_;
        at_ += size;
        return p;
    }

private:
    std::span<const uint8_t> bytes_;
    size_t at_ = 0;
    std::string error_;
};

// The common starting point of encode_scene and decode_scene. Fields equal to these defaults are
// not written, so changing a default of ElementShown or GaugeShown changes what stored scenes
// mean.
SceneState blank_state(const Scene& scene) {
    SceneState blank;
    blank.windows_open.assign(scene.windows.size(), 0);
    blank.gauges.resize(scene.gauges.size());
    for (size_t g = 0; g < scene.gauges.size(); ++g)
        blank.gauges[g].elements.resize(scene.gauges[g].elements.size());
    return blank;
}

// Whether the state is one of the scene's: a gauge for each of its gauges, an element for each
// element of each.
bool fits(const Scene& scene, const SceneState& state) {
    // The windows are counted too, as their states are matched to the scene's windows by index
    // alone.
    if (state.gauges.size() != scene.gauges.size() || state.windows_open.size() != scene.windows.size())
        return false;
    for (size_t g = 0; g < scene.gauges.size(); ++g)
        if (state.gauges[g].elements.size() != scene.gauges[g].elements.size())
            return false;
    return true;
}

// Floating values are compared by their bits: a NaN then equals itself and is not sent in every
// delta, while 0.0 and -0.0 count as different. Values that share a field, such as the cosine and
// sine, are sent together when either changes.
uint32_t changed_fields(const ElementShown& a, const ElementShown& b) {
    uint32_t fields = 0;
    if (bits_of(a.turn_cos) != bits_of(b.turn_cos) || bits_of(a.turn_sin) != bits_of(b.turn_sin))
        fields |= FieldTurn;
    if (bits_of(a.strip_offset_px[0]) != bits_of(b.strip_offset_px[0]))
        fields |= FieldStripX;
    if (bits_of(a.strip_offset_px[1]) != bits_of(b.strip_offset_px[1]))
        fields |= FieldStripY;
    if (bits_of(a.slide_px[0]) != bits_of(b.slide_px[0]))
        fields |= FieldSlideX;
    if (bits_of(a.slide_px[1]) != bits_of(b.slide_px[1]))
        fields |= FieldSlideY;
    if (a.icon_state != b.icon_state)
        fields |= FieldIconState;
    if (a.hidden != b.hidden || a.luminous != b.luminous)
        fields |= FieldFlags;
    if (a.bitmap != b.bitmap)
        fields |= FieldBitmap;
    if (a.x != b.x || a.y != b.y)
        fields |= FieldPosition;
    if (a.offset_x != b.offset_x || a.offset_y != b.offset_y)
        fields |= FieldOffset;
    if (bits_of(a.picture_scale[0]) != bits_of(b.picture_scale[0]) ||
        bits_of(a.picture_scale[1]) != bits_of(b.picture_scale[1]))
        fields |= FieldPictureScale;
    return fields;
}

// The values follow one another without tags, so this order must match read_fields exactly, and a
// new field needs its place in both.
void write_fields(Writer& w, const ElementShown& e, uint32_t fields) {
    if (fields & FieldTurn)
        w.f64(e.turn_cos), w.f64(e.turn_sin);
    if (fields & FieldStripX)
        w.f64(e.strip_offset_px[0]);
    if (fields & FieldStripY)
        w.f64(e.strip_offset_px[1]);
    if (fields & FieldSlideX)
        w.f64(e.slide_px[0]);
    if (fields & FieldSlideY)
        w.f64(e.slide_px[1]);
    if (fields & FieldIconState)
        w.signed_varint(e.icon_state);
    if (fields & FieldFlags)
        w.u8(static_cast<uint8_t>((e.hidden ? kHidden : 0) | (e.luminous ? kLuminous : 0)));
    if (fields & FieldBitmap)
        w.varint(e.bitmap);
    if (fields & FieldPosition)
        w.signed_varint(e.x), w.signed_varint(e.y);
    if (fields & FieldOffset)
        w.signed_varint(e.offset_x), w.signed_varint(e.offset_y);
    if (fields & FieldPictureScale)
        w.f32(e.picture_scale[0]), w.f32(e.picture_scale[1]);
}

// Fields not named in the mask keep what e already holds, so the caller passes the element's
// previous values.
void read_fields(Reader& r, ElementShown& e, uint32_t fields) {
    // The comma fixes the order of the two reads, cosine before sine, as they were written.
    if (fields & FieldTurn)
        e.turn_cos = r.f64(), e.turn_sin = r.f64();
    if (fields & FieldStripX)
        e.strip_offset_px[0] = r.f64();
    if (fields & FieldStripY)
        e.strip_offset_px[1] = r.f64();
    if (fields & FieldSlideX)
        e.slide_px[0] = r.f64();
    if (fields & FieldSlideY)
        e.slide_px[1] = r.f64();
    if (fields & FieldIconState)
        e.icon_state = r.signed_varint();
    if (fields & FieldFlags) {
        const uint8_t flags = r.u8();
        // An unknown bit is refused here and in the other flag bytes, since it may stand for
        // something this reader would pass over.
        if (flags & ~(kHidden | kLuminous))
            r.fail("an element's flags " + std::to_string(flags) + " are not hidden and luminous");
        e.hidden = flags & kHidden, e.luminous = flags & kLuminous;
    }
    if (fields & FieldBitmap)
        e.bitmap = r.varint();
    if (fields & FieldPosition)
        e.x = r.signed_varint(), e.y = r.signed_varint();
    if (fields & FieldOffset)
        e.offset_x = r.signed_varint(), e.offset_y = r.signed_varint();
    if (fields & FieldPictureScale)
        e.picture_scale[0] = r.f32(), e.picture_scale[1] = r.f32();
}

// The number of pixels is not written: the reader takes width times height bytes, so indices must
// hold exactly that many.
void write_picture(Writer& w, const PictureKey& key, const Picture& p) {
    w.varint(key.first), w.varint(key.second);
    w.varint(static_cast<uint32_t>(p.width)), w.varint(static_cast<uint32_t>(p.height));
    // The highest index in use sets the palette's length: with 5 as the highest, 6 colours go out
    // in 18 bytes.
    uint8_t most = 0;
    for (uint8_t i : p.indices)
        most = std::max(most, i);
    // The palette up to its last colour in use: the others are never read.
    const uint32_t colours = p.indices.empty() ? 0 : most + 1u;
    w.varint(colours);
    for (uint32_t i = 0; i < colours; ++i)
        w.u8(p.palette[i].r), w.u8(p.palette[i].g), w.u8(p.palette[i].b);
    w.raw(p.indices.data(), p.indices.size());
}

std::optional<std::pair<PictureKey, Picture>> read_picture(Reader& r, const Scene& scene) {
    PictureKey key;
    key.first = r.varint(), key.second = r.varint();
    // A key's first half is an index into mask_steps, which has one entry for each module.
    if (!r.failed() && key.first >= scene.mask_steps.size())
        r.fail("a picture of module " + std::to_string(key.first) + ", which the scene lacks");
    Picture p;
    p.width = static_cast<int>(r.varint(kMaxPictureSide_px, "a picture's width"));
    p.height = static_cast<int>(r.varint(kMaxPictureSide_px, "a picture's height"));
    p.bits_per_pixel = 8;
    const uint32_t colours = r.varint(256, "a palette's size");
    // Stops before the palette and pixels are touched, as a failed size has been turned into 0.
    if (r.failed())
        return std::nullopt;
    if (p.width == 0 || p.height == 0) {
        r.fail("a picture is empty");
        return std::nullopt;
    }
    // Three bytes to a colour. Entries past the count keep the palette's starting values.
    if (const uint8_t* palette = r.take(size_t{colours} * 3))
        for (uint32_t i = 0; i < colours; ++i)
            p.palette[i] = {palette[3 * i], palette[3 * i + 1], palette[3 * i + 2]};
    // At most 16384 times 16384, or 268435456. take makes sure that many bytes are there before
    // the copy allocates room for them.
    const size_t pixels = static_cast<size_t>(p.width) * p.height;
    const uint8_t* indices = r.take(pixels);
    if (!indices)
        return std::nullopt;
    p.indices.assign(indices, indices + pixels);
    return std::pair{key, std::move(p)};
}

void write_area(Writer& w, const AreaOutline& a) {
    w.u8(static_cast<uint8_t>(a.kind));
    w.varint(static_cast<uint32_t>(a.depth));
    for (double v : {a.x, a.y, a.w, a.h})
        w.f64(v);
    w.varint(static_cast<uint32_t>(a.label.size()));
    w.raw(a.label.data(), a.label.size());
}

// The order is that of write_area: kind, depth, the four box values, then the label behind its
// length.
AreaOutline read_area(Reader& r) {
    AreaOutline a;
    a.kind = r.u8();
    if (a.kind != AreaParent && a.kind != AreaChild)
        r.fail("a mouse area's kind " + std::to_string(a.kind) + " is not a parent's or a child's");
    // The bound is the largest int, so the cast cannot make a depth negative.
    a.depth = static_cast<int>(r.varint(0x7fffffff, "a mouse area's depth"));
    a.x = r.f64(), a.y = r.f64(), a.w = r.f64(), a.h = r.f64();
    const uint32_t size = r.varint(kMaxLabelBytes, "a mouse area's label length");
    if (const uint8_t* label = r.take(size))
        a.label.assign(reinterpret_cast<const char*>(label), size);
    return a;
}

// Every picture the state names that the other state does not and the scene has added since it
// was sent; or, for a scene, all of them.
std::vector<PictureKey> pictures_to_send(const Scene& scene, const SceneState* before,
                                         const SceneState& after) {
    std::vector<PictureKey> keys;
    // Without a state before, the bytes are for a whole scene, and even pictures the state does
    // not name yet are included.
    if (!before) {
        for (const auto& [key, picture] : scene.pictures)
            keys.push_back(key);
        return keys;
    }
    auto names = [&](const SceneState& state, const PictureKey& key) {
        for (size_t g = 0; g < scene.gauges.size(); ++g) {
            const SceneGauge& gauge = scene.gauges[g];
            // Ids belong to a module, so a gauge of another module may use the same number for a
            // different picture.
            if (gauge.module != key.first)
                continue;
            for (size_t i = 0; i < gauge.elements.size(); ++i) {
                const Kind kind = gauge.elements[i].kind;
                const ElementShown& e = state.gauges[g].elements[i];
                // A picture can be in use as an element's mask as well as its own picture, so both
                // ids are tried.
                if (picture_id(kind, e) == key.second ||
                    (has_mask(kind) && mask_id(e, scene.mask_steps[gauge.module]) == key.second))
                    return true;
            }
        }
        return false;
    };
    // A picture that dropped out of the state and comes back is sent again; read_delta then keeps
    // the copy already there.
    for (const auto& [key, picture] : scene.pictures)
        if (!picture.with_scene && names(after, key) && !names(*before, key))
            keys.push_back(key);
    return keys;
}

void write_delta(Writer& w, const Scene& scene, const SceneState& before, const SceneState& after,
                 const std::vector<PictureKey>& pictures) {
    // The records are gathered apart because their count and the pictures go in front of them.
    Writer records;
    uint16_t count = 0;
    size_t next = 0; // the gauge a record with nothing skipped would be
    for (size_t g = 0; g < scene.gauges.size(); ++g) {
        const GaugeShown &was = before.gauges[g], &now = after.gauges[g];
        Writer elements;
        uint32_t changed = 0;
        size_t next_element = 0;
        for (size_t i = 0; i < now.elements.size(); ++i) {
            const uint32_t fields = changed_fields(was.elements[i], now.elements[i]);
            if (!fields)
                continue;
            // Places are written as the number of elements skipped since the last record. Changes
            // at 2 and 5 give 2 and then 2, as 5 is counted from 3. Gauges are placed the same
            // way.
            elements.varint(static_cast<uint32_t>(i - next_element));
            elements.varint(fields);
            write_fields(elements, now.elements[i], fields);
            next_element = i + 1;
            ++changed;
        }
        const bool areas = was.areas != now.areas;
        // A change of shown alone still needs a record, if only its place and flag byte.
        if (!changed && !areas && was.shown == now.shown)
            continue;
        records.varint(static_cast<uint32_t>(g - next));
        records.u8(static_cast<uint8_t>((now.shown ? kShown : 0) | (areas ? kAreasFollow : 0) |
                                        (changed ? kElementsFollow : 0)));
        // The list goes out whole and replaces the old one, so a count of 0 clears it.
        if (areas) {
            records.varint(static_cast<uint32_t>(now.areas.size()));
            for (const AreaOutline& a : now.areas)
                write_area(records, a);
        }
        if (changed) {
            records.varint(changed);
            records.bytes += elements.bytes;
        }
        next = g + 1;
        ++count;
    }
    // If any window changed, all are sent, one byte each and without a count, since the reader
    // knows the scene's windows.
    const bool windows = before.windows_open != after.windows_open;
    w.u8(kDeltaVersion);
    w.u8(static_cast<uint8_t>((after.night ? kNight : 0) | (pictures.empty() ? 0 : kPicturesFollow) |
                              (windows ? kWindowsFollow : 0)));
    w.u16(count);
    w.u32(after.tick);
    if (windows)
        for (uint8_t open : after.windows_open)
            w.u8(open);
    if (!pictures.empty()) {
        w.varint(static_cast<uint32_t>(pictures.size()));
        // The keys were collected from scene.pictures, so at finds each of them.
        for (const PictureKey& key : pictures)
            write_picture(w, key, scene.pictures.at(key).picture);
    }
    w.bytes += records.bytes;
}

// Reads a delta; with `apply`, into the scene and the state. Read once without, to find a fault
// before anything changes, and once with.
void read_delta(Reader& r, Scene& scene, SceneState& state, bool apply) {
    if (const uint8_t version = r.u8(); version != kDeltaVersion && !r.failed())
        r.fail("not a delta of this version (its first byte is " + std::to_string(version) + ")");
    const uint8_t flags = r.u8();
    if (flags & ~(kNight | kPicturesFollow | kWindowsFollow))
        r.fail("a delta's flags " + std::to_string(flags) + " are not known");
    const uint16_t records = r.u16();
    const uint32_t tick = r.u32();
    if (flags & kWindowsFollow)
        for (size_t i = 0; i < scene.windows.size() && !r.failed(); ++i) {
            const uint8_t open = r.u8();
            if (open > 1)
                r.fail("window " + std::to_string(i) + " is neither open (1) nor closed (0) but " +
                       std::to_string(open));
            // Every write to the scene or state depends on apply, which is what leaves them
            // untouched in the checking pass.
            if (apply)
                state.windows_open[i] = open;
        }
    if (flags & kPicturesFollow) {
        // A picture takes at least one byte, so a count above the bytes left must be wrong, and is
        // refused before the loop. The other counts bounded by left() rest on the same reasoning.
        const uint32_t count = r.varint(static_cast<uint32_t>(r.left()), "a count of pictures");
        for (uint32_t i = 0; i < count && !r.failed(); ++i)
            // A picture already there is the same: a module's bitmap id names one picture.
            if (auto picture = read_picture(r, scene); picture && apply)
                scene.pictures.try_emplace(picture->first, ScenePicture{std::move(picture->second), true});
    }
    size_t next = 0;
    for (uint32_t k = 0; k < records && !r.failed(); ++k) {
        const size_t g = next + r.varint(kMaxGauges, "a gauge's place");
        // Checked before the index is used. next only grows, so the records name gauges in rising
        // order and none twice.
        if (g >= scene.gauges.size()) {
            r.fail("gauge " + std::to_string(g) + " is not in the scene's " +
                   std::to_string(scene.gauges.size()));
            return;
        }
        next = g + 1;
        GaugeShown& gauge = state.gauges[g];
        const uint8_t what = r.u8();
        if (what & ~(kShown | kAreasFollow | kElementsFollow))
            r.fail("a gauge record's flags " + std::to_string(what) + " are not known");
        if (apply)
            gauge.shown = what & kShown;
        if (what & kAreasFollow) {
            const uint32_t count = r.varint(static_cast<uint32_t>(r.left()), "a count of mouse areas");
            // Collected apart, so the old list stays until the new one has been read in full.
            std::vector<AreaOutline> areas;
            for (uint32_t i = 0; i < count && !r.failed(); ++i)
                areas.push_back(read_area(r));
            if (apply)
                gauge.areas = std::move(areas);
        }
        if (what & kElementsFollow) {
            const size_t elements = gauge.elements.size();
            // No element is named twice, so there cannot be more records than elements.
            const uint32_t count = r.varint(static_cast<uint32_t>(elements), "a count of element records");
            size_t next_element = 0;
            for (uint32_t i = 0; i < count && !r.failed(); ++i) {
                const size_t e =
                    next_element + r.varint(static_cast<uint32_t>(elements), "an element's place");
                const uint32_t fields = r.varint();
                if (e >= elements) {
                    r.fail("element " + std::to_string(e) + " of gauge " + std::to_string(g) +
                           " is not among its " + std::to_string(elements));
                    return;
                }
                if (fields & ~uint32_t{FieldsAll})
                    r.fail("an element's fields " + std::to_string(fields) + " are not known");
                next_element = e + 1;
                // The fields are read into a copy, so the checking pass goes through the same
                // bytes as the applying one and leaves the element alone.
                ElementShown shown = gauge.elements[e];
                read_fields(r, shown, fields);
                if (apply)
                    gauge.elements[e] = shown;
            }
        }
    }
    // Leftover bytes mean that writer and reader disagree about the layout, even if each value
    // looked right.
    if (!r.failed() && !r.at_end())
        r.fail("bytes follow the delta's end");
    if (apply) {
        state.night = flags & kNight;
        state.tick = tick;
    }
}

} // namespace

// Both states must fit the scene, as write_delta indexes them by its gauges and elements. When
// nothing has changed the result is 8 bytes: version, flags, a two-byte count and a four-byte
// tick.
std::string encode_delta(const Scene& scene, const SceneState& before, const SceneState& after) {
    Writer w;
    write_delta(w, scene, before, after, pictures_to_send(scene, &before, after));
    return std::move(w.bytes);
}

// The state must fit the scene here too.
std::string encode_scene(const Scene& scene, const SceneState& state) {
    Writer w;
    w.raw(kSceneMagic, sizeof kSceneMagic);
    w.u8(kSceneVersion);
    w.varint(static_cast<uint32_t>(scene.width_px)), w.varint(static_cast<uint32_t>(scene.height_px));
    w.u8(scene.colour.r), w.u8(scene.colour.g), w.u8(scene.colour.b), w.u8(scene.colour.a);
    // This count is also the number of modules, against which the gauges' and pictures' module
    // numbers are checked.
    w.varint(static_cast<uint32_t>(scene.mask_steps.size()));
    for (uint32_t step : scene.mask_steps)
        w.varint(step);
    w.varint(static_cast<uint32_t>(scene.gauges.size()));
    for (const SceneGauge& g : scene.gauges) {
        w.signed_varint(g.x), w.signed_varint(g.y);
        for (int v : {g.width, g.height, g.background_width, g.background_height})
            w.varint(static_cast<uint32_t>(v));
        w.varint(g.module);
        w.varint(static_cast<uint32_t>(g.elements.size()));
        for (const SceneElement& e : g.elements) {
            w.u8(static_cast<uint8_t>(e.kind));
            w.varint(static_cast<uint32_t>(e.depth));
        }
    }
    w.varint(static_cast<uint32_t>(scene.windows.size()));
    for (const SceneWindow& window : scene.windows) {
        w.varint(static_cast<uint32_t>(window.name.size()));
        w.raw(window.name.data(), window.name.size());
        for (int v : {window.x, window.y, window.width, window.height})
            w.varint(static_cast<uint32_t>(v));
    }
    // The delta comes last because reading it needs the numbers of gauges, elements and windows
    // written above.
    write_delta(w, scene, blank_state(scene), state, pictures_to_send(scene, nullptr, state));
    return std::move(w.bytes);
}

// Returns an empty string on success and otherwise the reason. The caller's scene and state are
// replaced only at the very end.
std::string decode_scene(std::span<const uint8_t> bytes, Scene& scene, SceneState& state) {
    Reader r(bytes);
    Scene read;
    if (const uint8_t* magic = r.take(sizeof kSceneMagic); !magic || std::memcmp(magic, kSceneMagic, 4) != 0)
        return "not a scene (it does not start with GSCN)";
    if (const uint8_t version = r.u8(); version != kSceneVersion)
        return "a scene of version " + std::to_string(version) + ", not " + std::to_string(kSceneVersion);
    read.width_px = static_cast<int>(r.varint(kMaxPanelSide_px, "the panel's width"));
    read.height_px = static_cast<int>(r.varint(kMaxPanelSide_px, "the panel's height"));
    // A braced list is evaluated from left to right, so the four bytes land in the order they were
    // written.
    read.colour = {r.u8(), r.u8(), r.u8(), r.u8()};
    const uint32_t modules = r.varint(static_cast<uint32_t>(r.left()), "a count of modules");
    for (uint32_t i = 0; i < modules && !r.failed(); ++i)
        read.mask_steps.push_back(r.varint());
    const uint32_t gauges =
        r.varint(std::min<uint32_t>(kMaxGauges, static_cast<uint32_t>(r.left())), "a count of gauges");
    for (uint32_t i = 0; i < gauges && !r.failed(); ++i) {
        SceneGauge g;
        g.x = r.signed_varint(), g.y = r.signed_varint();
        g.width = static_cast<int>(r.varint(kMaxPanelSide_px, "a gauge's width"));
        g.height = static_cast<int>(r.varint(kMaxPanelSide_px, "a gauge's height"));
        g.background_width = static_cast<int>(r.varint(kMaxPictureSide_px, "a background's width"));
        g.background_height = static_cast<int>(r.varint(kMaxPictureSide_px, "a background's height"));
        g.module = r.varint();
        if (!r.failed() && g.module >= read.mask_steps.size())
            r.fail("gauge " + std::to_string(i) + " names module " + std::to_string(g.module) +
                   " of the scene's " + std::to_string(read.mask_steps.size()));
        if (!r.failed() && (g.background_width == 0 || g.background_height == 0))
            r.fail("gauge " + std::to_string(i) + " has an empty background");
        if (!r.failed() &&
            (g.x < 0 || g.y < 0 || g.x + g.width > read.width_px || g.y + g.height > read.height_px))
            r.fail("gauge " + std::to_string(i) + " does not lie on the panel");
        const uint32_t elements = r.varint(static_cast<uint32_t>(r.left()), "a count of elements");
        for (uint32_t e = 0; e < elements && !r.failed(); ++e) {
            const uint8_t kind = r.u8();
            const Kind k = static_cast<Kind>(kind);
            // The cast takes any byte, so the kind is known by its name, "?" being the answer for
            // one that is not. The string_view makes this a comparison of text, not of pointers.
            if (std::string_view(kind_name(k)) == "?")
                r.fail("an element's kind " + std::to_string(kind) + " is not known");
            g.elements.push_back({k, static_cast<int>(r.varint(0x7fffffff, "an element's depth"))});
        }
        read.gauges.push_back(std::move(g));
    }
    const uint32_t windows = r.varint(static_cast<uint32_t>(r.left()), "a count of windows");
    for (uint32_t i = 0; i < windows && !r.failed(); ++i) {
        SceneWindow window;
        const uint32_t size = r.varint(kMaxLabelBytes, "a window's name length");
        if (const uint8_t* name = r.take(size))
            window.name.assign(reinterpret_cast<const char*>(name), size);
        window.x = static_cast<int>(r.varint(kMaxPanelSide_px, "a window's x"));
        window.y = static_cast<int>(r.varint(kMaxPanelSide_px, "a window's y"));
        window.width = static_cast<int>(r.varint(kMaxPanelSide_px, "a window's width"));
        window.height = static_cast<int>(r.varint(kMaxPanelSide_px, "a window's height"));
        // Names and numbers come from varints and cannot be negative, so only the far edges are
        // tested.
        if (!r.failed() &&
            (window.x + window.width > read.width_px || window.y + window.height > read.height_px))
            r.fail("window \"" + window.name + "\" does not lie on the panel");
        read.windows.push_back(std::move(window));
    }
    // Tested before the state is sized, so that blank_state works from a complete layout.
    if (r.failed())
        return "scene: " + r.error();
    SceneState shown = blank_state(read);
    const size_t delta_at = bytes.size() - r.left();
    // This Reader starts at the delta, so the byte named in an error of the state counts from
    // there and not from the scene's start.
    Reader check(bytes.subspan(delta_at));
    read_delta(check, read, shown, false);
    if (check.failed())
        return "scene's state: " + check.error();
    Reader apply(bytes.subspan(delta_at));
    read_delta(apply, read, shown, true);
    scene = std::move(read);
    state = std::move(shown);
    return "";
}

std::string apply_delta(std::span<const uint8_t> bytes, Scene& scene, SceneState& state) {
    // read_delta indexes the state by the scene's sizes, so a state of another scene has to be
    // turned away first.
    if (!fits(scene, state))
        return "delta: the state is not the scene's";
    Reader check(bytes);
    read_delta(check, scene, state, false);
    if (check.failed())
        return "delta: " + check.error();
    // The bytes and the sizes they are checked against are the same as in the first pass, so the
    // checks pass again and the result is not tested.
    Reader apply(bytes);
    read_delta(apply, scene, state, true);
    return "";
}

void draw_scene(Renderer& renderer, const Scene& scene, const SceneState& state, Image& into,
                bool mouse_areas, double scale, const View* view) {
    // A state that does not fit draws nothing and leaves the image as it was.
    if (!fits(scene, state))
        return;
    // Sized before the loop, so no gauge's list moves once a look has been made from it.
    std::vector<std::vector<ElementLook>> looks(scene.gauges.size());
    std::vector<PanelGaugeLook> gauges;
    // Gives null for a picture the scene does not hold, and otherwise a pointer into
    // scene.pictures, which has to stay unchanged while drawing.
    auto find = [&](uint32_t module, uint32_t id) -> const Picture* {
        const auto it = scene.pictures.find({module, id});
        return it == scene.pictures.end() ? nullptr : &it->second.picture;
    };
    for (size_t g = 0; g < scene.gauges.size(); ++g) {
        const SceneGauge& gauge = scene.gauges[g];
        const GaugeShown& shown = state.gauges[g];
        for (size_t i = 0; i < gauge.elements.size(); ++i) {
            const Kind kind = gauge.elements[i].kind;
            // Builds the look as look_of does for a live gauge, but takes the pictures and the
            // mask step from the scene, so no module is needed.
            ElementLook look{kind, gauge.elements[i].depth, shown.elements[i]};
            look.picture = find(gauge.module, picture_id(kind, look.shown));
            if (has_mask(kind))
                look.mask = find(gauge.module, mask_id(look.shown, scene.mask_steps[gauge.module]));
            looks[g].push_back(look);
        }
        gauges.push_back({gauge.x, gauge.y, gauge.width, gauge.height, shown.shown,
                          GaugeLook{&gauge, gauge.background_width, gauge.background_height, looks[g]},
                          shown.areas});
    }
    // A view given by the caller replaces the state's night setting; without one, the state
    // decides.
    draw_panel(renderer, {scene.width_px, scene.height_px, scene.colour, gauges},
               view ? *view : View{state.night}, into, mouse_areas, scale);
}

} // namespace bench
