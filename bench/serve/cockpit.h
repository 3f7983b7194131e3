// The live cockpit: a layout's modules running tick by tick, flown, clicked and reloaded.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/aircraft/flight_file.h"
#include "bench/draw/layout.h"
#include "bench/draw/render.h"
#include "bench/serve/flight_model.h"

namespace bench {

struct CockpitOptions {
    std::string layout_path;
    std::string module_dir;
    std::optional<std::string> flight_path; // none: the flight model flies
};

// Something that happened in the cockpit, for the live view's list: a key event sent or a sound
// played (with the sound file's name when it is one of the shipped ones), a module reloaded or
// stopped.
struct CockpitNote {
    enum Kind { Event, Sound, Module } kind;
    std::string text;
    std::string sound; // a file name of the sound folder, or empty
    double time_s;
};

// A mouse area as the live view outlines it and picks the cursor from: panel pixels.
struct PanelArea {
    std::string gauge;
    double x, y, w, h;
    int depth;
    bool child;
    int32_t cursor;
    uint32_t mouse_flags;
    uint32_t event_id;
    std::string label; // what a click does, as `render --mouse` labels it
};

// A gauge where the panel draws it: panel pixels.
struct PanelGauge {
    std::string name;
    int x, y, w, h;
};

enum class MouseAction { Down, Move, Up };

// Mouse flags the host acts on: a drag area is called again as the held mouse moves, a repeat
// area again while the button stays down.
inline constexpr uint32_t kDragFlag = 0x800000;
inline constexpr uint32_t kRepeatFlag = 0x200000;

// Not thread-safe: one thread drives the cockpit, and it is the thread that calls into modules.
class Cockpit {
public:
    // Reads the layout and the flight and starts the panel; throws BenchError naming what is wrong.
    explicit Cockpit(CockpitOptions options);
    ~Cockpit();

    // The mouse on the panel, in panel pixels. A press clicks the area under it as the host does;
    // while the button is held, a drag area is clicked again at each move (at the point limited
    // to the area) and a repeat area again and again after a short wait; a release ends both.
    void mouse(MouseAction action, int x_px, int y_px);
    void hold(StickKey key, bool down);
    // A value written into the host's variables before the next update.
    void set(uint32_t token, double value);
    // One tick: the typed values are written, the flight (or the engine model and the flight
    // model) moves on, the host advances its clock and updates every running gauge. A module that
    // fails is stopped and noted; the rest of the panel runs on.
    void tick();
    // While the clock stands: the gauges updated once as they are, so that what was clicked shows.
    void refresh();

    // Reloads every module whose file changed on disk and has stayed unchanged since the last
    // look, keeping the host variables; a module that does not load is noted, and the panel as it
    // was runs on. Returns whether the panel was rebuilt.
    bool reload_changed();

    // The panel drawn into a picture the cockpit keeps, good until the next draw.
    const Image& draw(bool night, bool outlines);
    int width_px() const { return layout_.width_px; }
    int height_px() const { return layout_.height_px; }
    double time_s() const;
    long ticks() const { return ticks_; }
    const std::string& layout_path() const { return layout_.path; }
    bool flown_by_model() const { return !flight_; }

    // Every variable of the host now, by token, and the names the flight and the model give them.
    std::vector<std::pair<uint32_t, double>> variables() const;
    const std::map<uint32_t, std::string>& names() const { return names_; }
    std::vector<PanelArea> areas() const;
    // Every gauge of the layout, in its order, whether or not its panel window is open.
    std::vector<PanelGauge> gauges() const;
    // What happened since the last call.
    std::vector<CockpitNote> take_notes();
    // The sound files a module may play: file names in the modules' sound folder.
    const std::map<std::string, std::filesystem::path>& sound_files() const { return sound_files_; }

private:
    struct Placed {
        Gauge* gauge;
        int x_px, y_px;
    };
    struct Held {
        Gauge* gauge = nullptr;
        MouseBox box{}; // the area pressed, in the gauge's drawn pixels
        uint32_t flags = 0;
        int gauge_x_px = 0, gauge_y_px = 0; // where the gauge lies on the panel
        int x_px = 0, y_px = 0;             // the point last clicked, in the gauge's drawn pixels
        long pressed_tick = 0;
    };
    struct Watched {
        std::filesystem::file_time_type written;
        uintmax_t size;
        bool pending; // changed since loaded, waiting to stay unchanged for a look
    };

    void open();
    void copy_modules(const std::filesystem::path& into) const;
    // A message with the paths of the copies the modules run from given as the modules' own.
    std::string as_given(std::string text) const;
    void collect();
    void note(CockpitNote::Kind kind, const std::string& text, const std::string& sound = "");
    void guarded(const std::function<void()>& body);
    std::optional<Placed> gauge_at(int x_px, int y_px) const;
    bool probe(const std::string& module_path, std::string& why) const;
    void watch_modules();

    CockpitOptions options_;
    // The modules run from copies in a folder of the cockpit's own, one folder a load, so that a
    // build may replace their files as the panel runs: Windows lets no one write or remove the
    // file of a loaded DLL.
    std::filesystem::path work_;
    std::filesystem::path running_;
    int loads_ = 0;
    Layout layout_;
    std::optional<Flight> flight_;
    std::map<uint32_t, std::string> names_;
    std::map<std::string, std::filesystem::path> sound_files_;
    // The host is made anew in the same place when modules reload, so the flight player's
    // reference to it stays good.
    std::optional<Host> host_;
    std::optional<FlightPlayer> player_;
    FlightModel model_;
    EngineModel engine_{EngineSetup{}};
    std::optional<Panel> panel_;
    std::unique_ptr<Renderer> renderer_;
    Image frame_;
    std::vector<std::pair<uint32_t, double>> typed_;
    Held held_;
    long ticks_ = 0;
    std::map<std::string, Watched> watched_; // module file paths
    std::vector<CockpitNote> notes_;
    std::string last_failure_;
};

} // namespace bench
