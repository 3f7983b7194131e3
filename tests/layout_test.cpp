// Panel layouts and flights: what they hold, how their faults are named, and render over them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "bench/tools/cli.h"
#include "bench/aircraft/flight_file.h"
#include "bench/draw/layout.h"
#include "support.h"

namespace {

// The temporary stream closes at the end of its statement, so the whole text is on disk before the
// path goes back to a caller that opens it. Binary mode keeps each "\n" a single byte on every
// platform, and a file left from an earlier run is replaced.
std::string write_file(const std::string& name, const std::string& text) {
    const std::string path = std::string(GAUGE_FIXTURE_DIR) + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

TEST(Layout, PlacesGaugesByModuleAndName) {
    const bench::Layout layout = bench::parse_layout(R"(# two gauges
panel 400 300
colour 0x102030
gauge fixture_strip "Fixture Strip" at 10 20          # at its own width
gauge Zarek_AOA "Zarek AOA Gauge" at 130 5 width 200
)",
                                                     "two.layout");
    EXPECT_EQ(layout.width_px, 400);
    EXPECT_EQ(layout.height_px, 300);
    EXPECT_EQ(layout.colour, bench::opaque(0x102030));
    ASSERT_EQ(layout.gauges.size(), 2u);
    EXPECT_EQ(layout.gauges[0].module, "fixture_strip");
    EXPECT_EQ(layout.gauges[0].gauge, "Fixture Strip");
    EXPECT_EQ(layout.gauges[0].x_px, 10);
    // A gauge line without a width is held as 0, which marks that the gauge keeps its own width;
    // the parser loads no module here and so cannot fill in a number.
    EXPECT_EQ(layout.gauges[0].width_px, 0);
    EXPECT_EQ(layout.gauges[1].gauge, "Zarek AOA Gauge");
    EXPECT_EQ(layout.gauges[1].width_px, 200);
    // Lines count from 1 and comment lines count too: "# two gauges" is 1, the panel 2, the colour
    // 3 and the gauges 4 and 5.
    EXPECT_EQ(layout.gauges[1].line, 5);
}

TEST(Layout, FaultsNameTheFileAndLine) {
    const struct {
        const char* text;
        const char* fault;
    } cases[] = {
        {"gauge m \"g\" at 0 0\n", "two.layout:1: the panel's size"},
        {"panel 100\n", "two.layout:1: the panel height is missing"},
        {"panel 100 x\n", "two.layout:1: the panel height \"x\" is not a whole number"},
        {"panel 100 100\n\nplace m \"g\" at 0 0\n", "two.layout:3: unknown statement \"place\""},
        {"panel 100 100\ngauge m \"g at 0 0\n", "two.layout:2: a quoted text is not closed"},
        {"panel 100 100\ngauge m \"g\" 0 0\n", "two.layout:2: expected: gauge MODULE"},
        {"panel 100 100\ngauge m \"g\" at 0 0 width 0\n", "two.layout:2: the width \"0\""},
        {"panel 100 100\ngauge m \"g\" at 0 0\ngauge m \"g\" at 5 5\n",
         "two.layout:3: gauge \"g\" of m is already placed on line 2"},
        {"colour red\n", "two.layout:1: expected: colour 0xRRGGBB"},
        {"# nothing\n", "two.layout: the layout gives no panel size"},
    };
    // The fault is searched for as a part of the message, so a case may give only its beginning.
    // The text after << is evaluated only when the check fails, and then parses the layout once
    // more to show what came out.
    for (const auto& c : cases)
        EXPECT_NE(test::fault_of([&] { bench::parse_layout(c.text, "two.layout"); }).find(c.fault),
                  std::string::npos)
            << c.text << " gave: " << test::fault_of([&] { bench::parse_layout(c.text, "two.layout"); });
}

// These layouts parse without fault; the faults come up only when open_panel matches them against
// the modules. The gauge that does not fit would end at 250 + 120 = 370 on a panel 300 wide.
TEST(Layout, MissingModuleOrGaugeIsNamedWithItsLine) {
    const struct {
        const char* gauge_line;
        const char* fault;
    } cases[] = {
        {"gauge No_Such_Module \"X\" at 0 0", "panel.layout:3: no module No_Such_Module"},
        {"gauge fixture_strip \"Fixture Stripe\" at 0 0",
         "panel.layout:3: module fixture_strip has no gauge named \"Fixture Stripe\" (it has \"Fixture "
         "Strip\")"},
        {"gauge fixture_strip \"Fixture Strip\" at 250 0",
         "panel.layout:3: gauge \"Fixture Strip\" drawn 120x100 at (250, 0) does not fit"},
        {"gauge fixture_unbalanced \"Fixture Gauge\" at 0 0", "panel.layout:3: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gauge_line);
        const bench::Layout layout = bench::parse_layout(
            std::string("panel 300 300\n# the gauge\n") + c.gauge_line + "\n", "panel.layout");
        // A new host for each case keeps the modules loaded for one out of the next.
        bench::Host host;
        const std::string fault = test::fault_of([&] { bench::open_panel(host, layout, GAUGE_FIXTURE_DIR); });
        EXPECT_NE(fault.find(c.fault), std::string::npos) << fault;
        // The message has to stay on one line even when the cause comes from loading the module,
        // as in the last case, where only the beginning of the text is fixed.
        EXPECT_EQ(fault.find('\n'), std::string::npos) << fault;
    }
}

// Each gauge drawn at its place, at 1:1 and scaled, into a picture that can be drawn over again.
TEST(Layout, PanelDrawsEachGaugeAtItsPlace) {
    const bench::Layout layout = bench::parse_layout(
        "panel 300 200\ncolour 0x000040\ngauge fixture_strip \"Fixture Strip\" at 100 50 width 60\n",
        "small.layout");
    bench::Host host;
    const bench::Panel panel = bench::open_panel(host, layout, GAUGE_FIXTURE_DIR);
    // The value is set before the tick runs, so that the gauge has taken it up by the time the
    // panel is drawn.
    host.set(600, 2);
    host.run_ticks(1);
    bench::Renderer renderer;
    // At half size the window's centre (55, 45) lands at (100 + 27, 50 + 22), showing cell 2; at
    // a quarter, at (50 + 14, 25 + 11). Left of the gauge the panel's colour shows.
    const struct {
        // The left point lies one pixel outside the gauge's edge: 99 beside 100 at full size, 49
        // beside 50 at half. The tolerance doubles at the smaller scale, where the centre's colour
        // may stray further.
        double scale;
        int width, height, left_x, left_y, centre_x, centre_y, tolerance;
    } cases[] = {{1.0, 300, 200, 99, 50, 127, 72, 12}, {0.5, 150, 100, 49, 25, 64, 36, 24}};
    // One image serves all four drawings. The second pass finds it already at the right size and
    // filled, and the change of scale finds it at the wrong size, so render_panel has to set both
    // size and content itself.
    bench::Image image;
    for (const auto& c : cases)
        for (int pass = 0; pass < 2; ++pass) {
            SCOPED_TRACE(c.scale);
            bench::render_panel(renderer, panel, {}, image, false, c.scale);
            ASSERT_EQ(image.width(), c.width);
            ASSERT_EQ(image.height(), c.height);
            // This match is exact: a scaled gauge may not spill even a faint edge into the pixel
            // beside it.
            EXPECT_EQ(image.at(c.left_x, c.left_y), bench::opaque(0x000040));
            const bench::Rgba centre = image.at(c.centre_x, c.centre_y);
            // The differences of the three channels are added up. A centre of (50, 45, 220)
            // against (48, 48, 224) gives 2 + 3 + 4 = 9, which passes at either scale.
            EXPECT_LT(std::abs(centre.r - 0x30) + std::abs(centre.g - 0x30) + std::abs(centre.b - 0xe0),
                      c.tolerance);
        }
}

// The layouts we ship open with the built modules, their gauges apart from one another, and
// the whole panel holds every gauge of every module.
TEST(Layout, ShippedLayoutsOpenAndThePanelHoldsEveryGauge) {
    std::vector<std::string> layouts;
    for (const auto& entry : std::filesystem::directory_iterator(GAUGE_LAYOUT_DIR))
        if (entry.path().extension() == ".layout")
            layouts.push_back(entry.path().string());
    // With no layout found the loop below would check nothing and still pass, so an empty folder
    // stops the test here.
    ASSERT_FALSE(layouts.empty());
    for (const std::string& path : layouts) {
        SCOPED_TRACE(path);
        bench::Host host;
        const bench::Panel panel = bench::open_panel(host, bench::read_layout(path), GAUGE_MODULE_DIR);
        // Starting j after i takes each pair once and never sets a gauge against itself. The index
        // is used for both panel.gauges and layout.gauges, which must therefore run in the same
        // order.
        for (size_t i = 0; i < panel.gauges.size(); ++i)
            for (size_t j = i + 1; j < panel.gauges.size(); ++j) {
                const bench::LayoutGauge &a = panel.layout.gauges[i], &b = panel.layout.gauges[j];
                // Two rectangles are apart when one ends at or before the other's start, across or
                // down. Touching edges count as apart: a gauge at 0 drawn 100 wide and one at 100
                // give 100 <= 100. The drawn size is used because the layout's own width may be 0.
                const bool apart = a.x_px + panel.gauges[i]->drawn_width() <= b.x_px ||
                                   b.x_px + panel.gauges[j]->drawn_width() <= a.x_px ||
                                   a.y_px + panel.gauges[i]->drawn_height() <= b.y_px ||
                                   b.y_px + panel.gauges[j]->drawn_height() <= a.y_px;
                EXPECT_TRUE(apart) << "lines " << a.line << " and " << b.line << " overlap";
            }
    }
    const bench::Layout whole = bench::read_layout(std::string(GAUGE_LAYOUT_DIR) + "/panel.layout");
    for (const std::string& module_path : test::shipped_modules()) {
        bench::Host host;
        const bench::Module& module = host.load(module_path);
        for (const bench::GaugeInfo& info : module.gauges()) {
            // Module and gauge name must both match, so a gauge of the same name from another
            // module does not count as this one placed.
            const bool placed = std::any_of(whole.gauges.begin(), whole.gauges.end(), [&](const auto& g) {
                return g.module == module.file().stem() && g.gauge == info.name;
            });
            EXPECT_TRUE(placed) << module.file().stem() << " \"" << info.name << "\" is not on the panel";
        }
    }
}

// The speed ramp at 15 s is halfway, 100 + 100 * 5 / 10 = 150, and its end value holds until the
// next change. A set counts from its own instant, so 25 s already gives 50. Token 0x56 has no
// earlier value and ramps from 0: at 17.5 s it is 90 * 2.5 / 5 = 45.
TEST(Flight, SetsAndRampsTokenValues) {
    const bench::Flight flight = bench::parse_flight(R"(name speed 61
duration 30
at 0  set  speed 100
at 10 ramp speed 200 over 10   # 100 to 200 from 10 s to 20 s
at 15 ramp 0x56 90 over 5
at 25 set  speed 50
)",
                                                     "f.flight");
    EXPECT_EQ(flight.duration_s, 30);
    const struct {
        double t_s;
        uint32_t token;
        double value;
    } cases[] = {{0, 61, 100},  {5, 61, 100}, {10, 61, 100},    {15, 61, 150}, {20, 61, 200},
                 {24, 61, 200}, {25, 61, 50}, {17.5, 0x56, 45}, {30, 0x56, 90}};
    for (const auto& c : cases) {
        const auto values = flight.values_at(c.t_s);
        // The check stops the test when the token is absent, since at() on the next line would
        // throw.
        ASSERT_TRUE(values.count(c.token)) << c.t_s;
        EXPECT_DOUBLE_EQ(values.at(c.token), c.value) << "token " << c.token << " at " << c.t_s << " s";
    }
    // A token is left out of the map before its first change, not given as 0, so a caller can tell
    // the two apart.
    EXPECT_FALSE(flight.values_at(14).count(0x56)) << "untouched until its first change";
}

TEST(Flight, RampThatInterruptsARampStartsWhereItWas) {
    const bench::Flight flight =
        bench::parse_flight("at 0 ramp 7 100 over 10\nat 5 ramp 7 0 over 5\n", "f.flight");
    // The first ramp has reached 100 * 5 / 10 = 50 when the second takes over. That one falls from
    // 50 to 0 in 5 s, so at 7.5 s it stands at 25.
    EXPECT_DOUBLE_EQ(flight.values_at(5).at(7), 50);
    EXPECT_DOUBLE_EQ(flight.values_at(7.5).at(7), 25);
    // The last change ends when its ramp does, at 5 + 5 = 10 s, not when it begins.
    EXPECT_EQ(flight.duration_s, 10) << "without a duration the flight ends with its last change";
}

// The second case uses "speed" with no name line before it, so the word stands for no token. In
// the duration case the fault is put on the change that comes after the end, not on the duration
// line.
TEST(Flight, FaultsNameTheFileAndLine) {
    const struct {
        const char* text;
        const char* fault;
    } cases[] = {
        {"at 0 set 1 5\n", "f.flight:1: token 1 is the tick counter"},
        {"at 0 set speed 5\n", "f.flight:1: \"speed\" is neither a token number nor a name"},
        {"\nat 0 ramp 61 5\n", "f.flight:2: expected: at TIME ramp TOKEN VALUE over SECONDS"},
        {"at -1 set 61 5\n", "f.flight:1: the time -1 is not a time"},
        {"at 0 jump 61 5\n", "f.flight:1: unknown change \"jump\""},
        {"at 0 set 61 fast\n", "f.flight:1: the value \"fast\" is not a number"},
        {"name a 61\nname a 62\n", "f.flight:2: the name \"a\" is already given"},
        {"duration 10\nat 20 set 61 1\n", "f.flight:2: the change at 20"},
        {"fly 61\n", "f.flight:1: unknown statement \"fly\""},
    };
    for (const auto& c : cases)
        EXPECT_NE(test::fault_of([&] { bench::parse_flight(c.text, "f.flight"); }).find(c.fault),
                  std::string::npos)
            << c.text << " gave: " << test::fault_of([&] { bench::parse_flight(c.text, "f.flight"); });
}

// Width and height from a PNG file's header, or zeros when it is not one.
std::pair<uint32_t, uint32_t> png_size(const std::string& path) {
    // A PNG opens with an 8-byte signature, then a chunk's 4-byte length and its type, "IHDR", at
    // byte 12. The width follows at 16 and the height at 20, so 24 bytes are enough. A shorter
    // file fails the read and gives zeros.
    std::ifstream in(path, std::ios::binary);
    unsigned char head[24] = {};
    in.read(reinterpret_cast<char*>(head), sizeof head);
    if (!in || std::memcmp(head, "\x89PNG\r\n\x1a\n", 8) != 0 || std::memcmp(head + 12, "IHDR", 4) != 0)
        return {0, 0};
    // PNG numbers put the highest byte first: 00 00 00 8c is 140. Each byte is widened to unsigned
    // before its shift, because a byte of 0x80 or more moved up 24 bits as an int would run into
    // the sign.
    auto be32 = [&](int at) {
        return uint32_t(head[at]) << 24 | uint32_t(head[at + 1]) << 16 | uint32_t(head[at + 2]) << 8 |
               head[at + 3];
    };
    return {be32(16), be32(20)};
}

class RenderCommand : public ::testing::Test {
protected:
    // Both streams are emptied first, so the checks after a run see that run's text alone. The
    // command runs inside the test process and its exit status is the return value.
    int run(std::vector<std::string> args) {
        out.str(""), err.str("");
        return bench::run_cli(args, out, err);
    }
    std::ostringstream out, err;
};

TEST_F(RenderCommand, LayoutAndFlightToPictures) {
    // The gauge is 120x100 at its own size, so at (10, 10) it fits this panel with a margin of 10
    // all round.
    const std::string layout =
        write_file("cli.layout", "panel 140 120\ngauge fixture_strip \"Fixture Strip\" at 10 10\n");
    const std::string flight = write_file("cli.flight", "at 0 set 600 0\nat 1 ramp 600 9 over 3\n");
    const std::string one = std::string(GAUGE_FIXTURE_DIR) + "/cli_one.png";
    // A picture left by an earlier run would satisfy the size check below even if this run wrote
    // none.
    std::filesystem::remove(one);
    EXPECT_EQ(
        run({"render", layout, "--flight", flight, "--at", "2", "--modules", GAUGE_FIXTURE_DIR, "-o", one}),
        0)
        << err.str();
    EXPECT_EQ(png_size(one), (std::pair<uint32_t, uint32_t>{140, 120}));
    EXPECT_EQ(run({"render", layout, "--flight", flight, "--scale", "1.5", "--modules", GAUGE_FIXTURE_DIR,
                   "-o", one}),
              0)
        << err.str();
    // The scale applies to the whole panel, 140 * 1.5 by 120 * 1.5. As the same file held 140x120
    // before, the new size also shows that it was written again.
    EXPECT_EQ(png_size(one), (std::pair<uint32_t, uint32_t>{210, 180}));

    const std::string frames = std::string(GAUGE_FIXTURE_DIR) + "/cli_frames";
    // Frames of an earlier run must go, or an old frame_00010.png would fail the last check on
    // this folder.
    std::filesystem::remove_all(frames);
    EXPECT_EQ(run({"render", layout, "--flight", flight, "--frames", "2", "--night", "--mouse", "--modules",
                   GAUGE_FIXTURE_DIR, "-o", frames}),
              0)
        << err.str();
    EXPECT_TRUE(std::filesystem::exists(frames + "/frame_00001.png"));
    // The ramp ends at 1 + 3 = 4 s, and so does the flight. Both ends are drawn, 4 * 2 + 1 = 9
    // frames numbered from 1; a tenth would fall at 4.5 s.
    EXPECT_TRUE(std::filesystem::exists(frames + "/frame_00009.png")) << "4 s at 2 frames a second, from 0";
    EXPECT_FALSE(std::filesystem::exists(frames + "/frame_00010.png"));

    // Here the input is a module in place of a layout. Several times make several pictures, so -o
    // names a folder and each file carries its time.
    EXPECT_EQ(run({"render", test::fixture_path("fixture_panel"), "--at", "1,2", "-o",
                   std::string(GAUGE_FIXTURE_DIR) + "/cli_module"}),
              0)
        << err.str();
    EXPECT_TRUE(std::filesystem::exists(std::string(GAUGE_FIXTURE_DIR) + "/cli_module/t0002.0.png"));
}

// Status 1 stands for a fault in what the files hold or in opening them, status 2 for a command
// line that is wrong in itself.
TEST_F(RenderCommand, FaultsAreOneLineAndNonZero) {
    const std::string good =
        write_file("ok.layout", "panel 140 120\ngauge fixture_strip \"Fixture Strip\" at 10 10\n");
    const std::string bad =
        write_file("bad.layout", "panel 140 120\ngauge fixture_strip \"Nothing\" at 10 10\n");
    const std::string legs = write_file("legs.flight", "at 0 set 600 1\nleg heading 90 speed 250 for 60\n");
    const struct {
        std::vector<std::string> args;
        int status;
        std::string fault;
    } cases[] = {
        {{"render", bad, "--modules", GAUGE_FIXTURE_DIR},
         1,
         "bad.layout:2: module fixture_strip has no gauge"},
        {{"render", good, "--flight", legs, "--modules", GAUGE_FIXTURE_DIR},
         1,
         "legs.flight:2: a leg flies on from a start"},
        {{"render", good, "--flight", "no_such.flight"}, 1, "no_such.flight: cannot open"},
        {{"render", good, "--at", "soon"}, 2, "--at takes times"},
        {{"render", good, "--at", "1e12"}, 2, "--at takes times in seconds from 0 to 86400"},
        {{"render", good, "--at", "1,2", "-o", "x.png"}, 2, "several pictures go into a folder"},
        {{"sheet", test::fixture_path("fixture_no_bitmap")}, 1, "needs bitmap 999"},
        {{"list"}, 2, "list takes one module"},
        {{"frobnicate"}, 2, "unknown command"},
        {{"render", good, "--colour", "red"}, 2, "unknown option --colour"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0] + " " + (c.args.size() > 1 ? c.args[1] : ""));
        EXPECT_EQ(run(c.args), c.status) << err.str();
        EXPECT_NE(err.str().find(c.fault), std::string::npos) << err.str();
        // The first line break must be the last character. Empty text would pass as well, since 0
        // - 1 equals npos, so it is the check above that demands a message.
        EXPECT_EQ(err.str().find('\n'), err.str().size() - 1) << "one line: " << err.str();
    }
}

TEST_F(RenderCommand, HelpDocumentsEveryCommand) {
    EXPECT_EQ(run({"--help"}), 0);
    for (const char* word : {"list", "check", "render", "sheet", "--flight", "--at", "--frames", "--night",
                             "--mouse", "demo-flight", "at T click MODULE \"GAUGE NAME\" X Y",
                             "window NAME at X Y size W H event ID [closed]"})
        EXPECT_NE(out.str().find(word), std::string::npos) << word;
    // The whole output is compared, so with --names nothing but the gauge's name and a line break
    // may be printed.
    EXPECT_EQ(run({"list", test::fixture_path("fixture_panel"), "--names"}), 0);
    EXPECT_EQ(out.str(), "Fixture Panel\n");
}

// COMMAND --help (or -h, among its other words) prints that command's own part of the help and
// runs nothing.
TEST_F(RenderCommand, EachCommandHasItsOwnHelp) {
    // The second case has a port that is no number, yet expects status 0: a help word anywhere
    // among the arguments is acted on before the others are judged.
    const struct {
        std::vector<std::string> args;
        const char* begins;
        const char* holds;
    } cases[] = {
        {{"serve", "--help"}, "usage: bench serve LAYOUT [--flight FILE]", "--port 0 takes any free port"},
        {{"serve", "panel.layout", "--port", "x", "-h"}, "usage: bench serve LAYOUT", "fly with the arrow keys"},
        {{"render", "--help"}, "usage: bench render INPUT [options]", "--frames FPS"},
        {{"demo-flight", "--help"}, "usage: bench demo-flight\n", "built-in demo flight"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[0]);
        ASSERT_EQ(run(c.args), 0) << err.str();
        // Searching backwards from position 0 can match only at the very start, so this asks
        // whether the output begins with the text.
        EXPECT_EQ(out.str().rfind(c.begins, 0), 0u) << out.str();
        EXPECT_NE(out.str().find(c.holds), std::string::npos) << out.str();
        EXPECT_EQ(out.str().find("\n\n"), std::string::npos) << "one command's part alone";
    }
    // Asking for help does not excuse an unknown command: it stays a usage fault, reported on the
    // error stream.
    EXPECT_EQ(run({"frobnicate", "--help"}), 2);
    EXPECT_NE(err.str().find("unknown command"), std::string::npos);
}

} // namespace
