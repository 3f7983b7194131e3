// The live cockpit: a layout's modules running tick by tick, flown, clicked and reloaded.
#pragma once
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "bench/aircraft/checklist.h"
#include "bench/aircraft/flight_file.h"
#include "bench/aircraft/flight_model.h"
#include "bench/aircraft/systems.h"
#include "bench/draw/layout.h"
#include "bench/draw/panel_mouse.h"
#include "bench/draw/render.h"
#include "bench/draw/scene.h"
#include "bench/serve/recorder.h"

namespace bench {

struct CockpitOptions {
    std::string layout_path;
    std::string module_dir;
    std::optional<std::string> flight_path;                // none: the flight model flies
    std::optional<std::string> record_path = std::nullopt; // a recording from the start, into this file
    std::optional<std::string> trace_path = std::nullopt;  // every host variable after every tick
};

// Something that happened in the cockpit, for the live view's list: a key event sent or a sound
// played (with the sound file's name when it is one of the shipped ones), a module reloaded or
// stopped, a recording started or ended.
struct CockpitNote {
    enum Kind { Event, Sound, Module, Record } kind;
    std::string text;
    std::string sound; // a file name of the sound folder, or empty
    double time_s;
    uint32_t event_id = 0; // an event's
    // The same event again within one press of the mouse (a lever dragged): it takes the place of
    // the note before, so that one drag is one line.
    bool again = false;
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
    std::string label;   // what a click does, as `render --mouse` labels it
    std::string purpose; // the same for a pilot: the event's name, or how the mouse function is used
};

// A gauge where the panel draws it: panel pixels.
struct PanelGauge {
    std::string name;
    int x, y, w, h;
};

// Not thread-safe: one thread drives the cockpit, and it is the thread that calls into modules.
//
// Every input the cockpit takes goes into its session's record as it comes, in the flight file's
// lines (FlightInput), with what the flight model and the engine model write each tick: a
// recording of it replays bit for bit (FlightPlayer), without a flight model.
class Cockpit {
public:
    // Reads the layout and the flight and starts the panel, and the recording if the options name
    // a file; throws BenchError naming what is wrong.
    explicit Cockpit(CockpitOptions options);
    // Ends the recording, saying that the live bench stopped.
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
    // How the live view runs the clock and shows the panel: kept in the recording, for a replay to
    // show what the pilot saw.
    void clock(const FlightClock& change);
    void view(const FlightView& change);
    // The view and clock as a replayed recording leaves them at this tick, or null when the
    // cockpit follows no recording.
    const ReplayedView* replayed() const;

    // Starts writing the session into a file, from the panel's start: `exclusive` makes a new file
    // (for a name the bench chose), otherwise the file is written anew. Throws BenchError naming
    // the file when it cannot be.
    void start_recording(const std::string& path, bool exclusive);
    void stop_recording(const std::string& why);
    // The file being written, or empty.
    std::string recording() const;
    // A note about the recording for the live view's list.
    void notice(const std::string& text) { note(CockpitNote::Record, text); }

    // Reloads every module whose file changed on disk and has stayed unchanged since the last
    // look, keeping the host variables; a module that does not load is noted, and the panel as it
    // was runs on. Returns whether the panel was rebuilt.
    bool reload_changed();

    // The panel drawn into a picture the cockpit keeps, good until the next draw.
    const Image& draw(bool night, bool outlines);
    // The panel's scene and what it shows now by day or by night (bench/draw/scene.h): a panel
    // that a reload left without modules is its colour alone.
    Scene scene() const;
    SceneState scene_state(Scene& scene, bool night) const;
    bool scene_fits(const Scene& scene) const;
    // The panel's loads so far: a reload makes another panel, whose scene is another.
    int loads() const { return loads_; }
    int width_px() const { return layout_.width_px; }
    int height_px() const { return layout_.height_px; }
    double time_s() const;
    long ticks() const { return ticks_; }
    const std::string& layout_path() const { return layout_.path; }
    bool flown_by_model() const { return !flight_; }

    // Every variable of the host now, by token; the same with every one its gauges read (0 until
    // set), as the live view lists them; and the names the flight and the model give them.
    std::vector<std::pair<uint32_t, double>> variables() const;
    std::vector<std::pair<uint32_t, double>> panel_variables() const;
    const std::map<uint32_t, std::string>& names() const { return names_; }
    std::vector<PanelArea> areas() const;
    // Every gauge of the layout, in its order, whether or not its panel window is open.
    std::vector<PanelGauge> gauges() const;
    const std::vector<LayoutWindow>& windows() const { return layout_.windows; }
    // What happened since the last call.
    std::vector<CockpitNote> take_notes();
    // The sound files a module may play: file names in the modules' sound folder.
    const std::map<std::string, std::filesystem::path>& sound_files() const { return sound_files_; }
    // The cold-and-dark start's steps as the aircraft stands now, and why the start switches
    // last refused a press ("" once a step is done after it).
    std::vector<ChecklistStep> checklist() const { return checklist_.steps(*host_, systems()); }
    const std::string& refused() const { return checklist_.refused(); }
    // The panel running now, or null while a reload left none.
    const Panel* panel() const { return panel_ ? &*panel_ : nullptr; }

private:
    struct Watched {
        std::filesystem::file_time_type written;
        uintmax_t size;
        bool pending; // changed since loaded, waiting to stay unchanged for a look
    };

    // The bytes of every module file the layout names, by path, as read now (a file that cannot be
    // read is left out, for the panel to name as it opens).
    using ModuleBytes = std::map<std::string, std::vector<uint8_t>>;
    ModuleBytes read_modules() const;
    // Opens the panel in `host` from those bytes; a module that does not load is named by its file,
    // after the layout's line that names it when `at_lines`.
    Panel open_panel_from(Host& host, const ModuleBytes& modules, bool at_lines) const;
    void open(const ModuleBytes& modules);
    void collect();
    // The aircraft's systems: the flight player's while a flight plays, else the cockpit's own.
    const Systems& systems() const { return player_ ? player_->systems() : systems_; }
    void note(CockpitNote::Kind kind, const std::string& text, const std::string& sound = "");
    void guarded(const std::function<void()>& body);
    bool probe(const ModuleBytes& modules, std::string& why) const;
    void watch_modules();
    // The session's record: an input at the tick it precedes or ends, and its other lines.
    void begin_session(const std::map<uint32_t, double>& first_values, const ModuleBytes& modules);
    void record(long tick, const FlightInputKind& input);
    void record_line(const std::string& text, bool comment = false);
    void record_windows(long tick);
    void record_model_output(const std::vector<std::pair<uint32_t, double>>& before);
    void write_typed();
    void take_player_warnings();
    void end_session();
    std::string recording_header() const;

    CockpitOptions options_;
    Layout layout_;
    std::optional<Flight> flight_;
    std::string flight_text_; // the flight's file as read
    std::map<uint32_t, std::string> names_;
    std::map<std::string, std::filesystem::path> sound_files_;
    // The host is made anew in the same place when modules reload, so the flight player's
    // reference to it stays good.
    std::optional<Host> host_;
    std::optional<FlightPlayer> player_;
    FlightModel model_;
    EngineModel engine_{EngineSetup{}};
    Systems systems_; // the aircraft's, when no flight (whose player has its own) flies it
    std::optional<Panel> panel_;
    int loads_ = 0; // the panels opened so far
    std::unique_ptr<Renderer> renderer_;
    Image frame_;
    std::vector<std::pair<uint32_t, double>> typed_;
    PanelMouse mouse_;
    bool stick_[4] = {false, false, false, false};
    long ticks_ = 0;
    Checklist checklist_;
    bool pressed_ = false;     // the mouse button is down on the panel
    uint32_t press_event_ = 0; // the last event its press raised, or 0
    FlightRecorder recorder_;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> trace_{nullptr, std::fclose};
    TokenNames recorded_names_;           // the names the session's lines write tokens by
    std::map<std::string, bool> windows_; // each panel window as the record last saw it
    std::set<long> flight_input_ticks_;   // the ticks at which a replayed recording has inputs
    long last_line_tick_ = 0;
    bool model_failed_ = false;
    std::time_t started_ = 0;
    std::map<std::string, Watched> watched_; // module file paths
    std::vector<CockpitNote> notes_;
    std::string last_failure_;
};

} // namespace bench
