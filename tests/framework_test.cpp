// The framework's lifecycle as the host sees it, and the host's handling of broken modules.
#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "support.h"

namespace {

// Gives the recorded names oldest first, repeats included. The tests compare whole lists, so a
// missing, extra or misplaced call fails them.
std::vector<std::string> services_called(const bench::Host& host) {
    std::vector<std::string> names;
    for (const auto& call : host.calls())
        names.emplace_back(call.service);
    return names;
}

// Each test gets a new host and loads the module into it, so no call records carry over from
// another test.
class Lifecycle : public ::testing::Test {
protected:
    void SetUp() override { module = &host.load(test::module_path("Zarek_AOA")); }
    bench::Host host;
    // A pointer because load() returns a reference only once SetUp runs, too late to bind a
    // reference member. It must not be used before then.
    const bench::Module* module = nullptr;
};

TEST_F(Lifecycle, InstallAndKillCallInOrder) {
    bench::Gauge& g = host.start(*module, "Zarek AOA Gauge", {.install_parameter = 0xabcd});
    const bench::Address root = g.info().header.root();
    const std::vector<std::string> start = {"query_elements",      "install_elements",     "prepare_mouse_areas",
                                            "register_mouse_areas", "initialize_elements"};
    EXPECT_EQ(services_called(host), start);
    // The indices follow the list above: 1 is install_elements, 2 is prepare_mouse_areas and 3 is
    // register_mouse_areas.
    EXPECT_EQ(host.calls()[1].args[0], root);
    EXPECT_EQ(host.calls()[1].args[1], 0xabcdu) << "install passes its parameter on unchanged";
    // The outermost mouse area takes the size the host gave the background's image.
    const bench::Address image = bench::StaticImageView{{root}}.image();
    EXPECT_EQ(host.calls()[2].args[1], g.info().header.at);
    EXPECT_EQ(host.calls()[2].args[2], image + 4);
    // The size is two 32-bit integers at offsets 4 and 8 of the image, and prepare_mouse_areas
    // gets the address of the first.
    EXPECT_EQ(bench::read_i32(image + 4), 276);
    EXPECT_EQ(bench::read_i32(image + 8), 276);
    // The mouse list that was prepared must be the same one that is registered.
    EXPECT_EQ(host.calls()[3].args[0], host.calls()[2].args[0]);
    EXPECT_TRUE(g.mouse_registered());

    // Drops the five calls made by start(), so the next comparison sees only what kill() causes.
    host.clear_records();
    host.kill(g);
    EXPECT_EQ(services_called(host), (std::vector<std::string>{"withdraw_mouse_areas", "release_elements"}));
    EXPECT_FALSE(g.mouse_registered());
}

TEST_F(Lifecycle, QueryReturnsWhatTheHostReturned) {
    bench::Gauge& g = host.start(*module, "Zarek AOA Gauge");
    EXPECT_EQ(g.query_result(), 2u) << "the bench answers query_elements with the element count";
}

TEST_F(Lifecycle, UpdateGenerateDraw) {
    bench::Gauge& g = host.start(*module, "Zarek AOA Gauge", {.generate_parameter = 77});
    // Makes update_elements the first record, which puts generate_elements at index 1 below.
    host.clear_records();
    host.update(g);
    EXPECT_EQ(services_called(host),
              (std::vector<std::string>{"update_elements", "generate_elements", "draw_elements"}));
    EXPECT_EQ(host.calls()[1].args[1], 77u) << "generate passes its parameter on unchanged";
}

// Swaps the root pointer in the module's memory while the gauge runs. Update, generate and draw
// must each pass the new root, which fails if a routine keeps the root it saw at install.
TEST(RootPointer, RoutinesReadItWhenCalled) {
    bench::Host host;
    const bench::Module& module = host.load(test::fixture_path("fixture_good"));
    bench::Gauge& g = host.start(module, "Fixture Gauge");
    ASSERT_EQ(g.elements().size(), 2u);
    const bench::Address root_pointer = g.info().header.root_pointer();
    const bench::Address dial = bench::read_u32(root_pointer);
    const bench::Address spare = module.file().symbol("FixtureSpareRoot");
    ASSERT_NE(spare, 0u);
    // The first root was saved in dial before this write, since the pointer is the only place it
    // is read from.
    bench::write_u32(root_pointer, spare);
    host.clear_records();
    host.update(g);
    EXPECT_EQ(host.calls()[0].args[0], spare);
    EXPECT_EQ(host.calls()[1].args[0], spare);
    EXPECT_EQ(host.calls()[2].args[0], spare);
    EXPECT_EQ(g.elements().size(), 1u) << "the host now shows the new root's chain";
    // The write changed the loaded module's own memory, so the first root goes back before the
    // host is destroyed.
    bench::write_u32(root_pointer, dial);
}

TEST(HostRejects, BrokenModulesWithTheirFault) {
    const struct {
        const char* fixture;
        const char* fault;
    } cases[] = {
        {"fixture_no_linkage", "no Linkage export"},
        {"fixture_bad_signature", "Linkage begins with 0x14"},
        {"fixture_loop", "chain loops"},
        {"fixture_no_bitmap", "needs bitmap 999"},
    };
    for (const auto& c : cases) {
        // A new host for each fixture, so a failed load cannot affect the next case.
        bench::Host host;
        try {
            host.load(test::fixture_path(c.fixture));
            ADD_FAILURE() << c.fixture << " was accepted";
        } catch (const bench::BenchError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find(c.fault), std::string::npos) << what;
            // The message has to carry both the fault and the file's name, so that it can be
            // understood when several modules are loaded.
            EXPECT_NE(what.find(c.fixture), std::string::npos) << "names the file: " << what;
            EXPECT_EQ(what.find('\n'), std::string::npos) << "one line: " << what;
        }
    }
}

TEST(HostRejects, UnbalancedMouseListWhenTheGaugeInstallsIt) {
    bench::Host host;
    // Outside the try on purpose in effect: this module has to load, and an error here would fail
    // the test. The unbalanced list only comes to light when the gauge installs it in start().
    const bench::Module& module = host.load(test::fixture_path("fixture_unbalanced"));
    try {
        host.start(module, "Fixture Gauge");
        ADD_FAILURE() << "an unbalanced mouse list was accepted";
    } catch (const bench::BenchError& e) {
        EXPECT_NE(std::string(e.what()).find("left open"), std::string::npos) << e.what();
    }
}

TEST(HostRejects, FilesThatAreNotModules) {
    const std::string text_file = std::string(GAUGE_FIXTURE_DIR) + "/not_a_module" GAUGE_MODULE_SUFFIX;
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // load() opens the file.
    std::ofstream(text_file) << "these are not the bytes of a module\n";
    for (const std::string& path : {text_file, test::fixture_path("no_such_module")}) {
        bench::Host host;
        EXPECT_THROW(host.load(path), bench::BenchError) << path;
    }
    bench::Host host;
    const bench::Module& aoa = host.load(test::module_path("Zarek_AOA"));
    // Here the module is good and only the gauge's name is unknown, so the error must come from
    // start() and not from load().
    EXPECT_THROW(host.start(aoa, "No Such Gauge"), bench::BenchError);
}

class MouseRouting : public ::testing::Test {
protected:
    void SetUp() override {
        module = &host.load(test::fixture_path("fixture_good"));
        gauge = &host.start(*module, "Fixture Gauge");
        // Removes what loading and starting recorded, so the tests see only their own clicks.
        host.clear_records();
    }
    bench::Host host;
    const bench::Module* module = nullptr;
    bench::Gauge* gauge = nullptr;
};

TEST_F(MouseRouting, ClickGoesToTheInnermostChildHoldingIt) {
    // The nested child spans x 10 to 59: pixel 59 is still inside, and 60 belongs to its
    // neighbour. The mouse function sends its point as x * 1000 + y, measured from its area's
    // corner at (60, 10), so a click at (75, 33) gives (15, 23) and 15023.
    const struct {
        int x, y;
        std::vector<bench::KeyEvent> events;
    } cases[] = {
        {10, 10, {{0x1234, 0}}},                          // nested child, its top-left corner
        {59, 59, {{0x1234, 0}}},                          // its last pixel
        {60, 10, {{0x4321, 0}, {0x4322, 0x20000000}}},    // mouse function, point (0, 0) and its flags
        {75, 33, {{0x4321, 15023}, {0x4322, 0x20000000}}},
        {40, 100, {}},                                    // inside the nested parent, in no child
        {200, 200, {{0x99, 0}}},                          // a child of the outermost area
        {5, 5, {}},
        {275, 275, {}},
    };
    for (const auto& c : cases) {
        // Key events pile up until cleared, and without this each case would also see those of the
        // cases before it.
        host.clear_records();
        host.click(*gauge, c.x, c.y);
        EXPECT_EQ(host.key_events(), c.events) << "click at (" << c.x << ", " << c.y << ")";
    }
}

TEST_F(MouseRouting, NoClicksAfterKill) {
    host.kill(*gauge);
    // This point lies in the nested child, which answers with 0x1234 while the gauge is alive.
    host.click(*gauge, 20, 20);
    EXPECT_TRUE(host.key_events().empty());
}

TEST(MouseScaling, BoxesFollowTheDrawnSize) {
    bench::Host host;
    const bench::Module& module = host.load(test::fixture_path("fixture_good"));
    // Only the width is asked for, and the height follows it. 552 is twice 276, so the boxes
    // double: the mouse function's corner moves from (60, 10) to (120, 20).
    bench::Gauge& g = host.start(module, "Fixture Gauge", {.width_px = 552});
    EXPECT_EQ(g.drawn_width(), 552);
    EXPECT_EQ(g.drawn_height(), 552);
    host.click(g, 400, 400);
    // The point handed to the mouse function is in drawn pixels, not scaled back: 150 - 120 = 30
    // and 20 - 20 = 0 give 30000, where image pixels would give 15000.
    host.click(g, 150, 20);
    EXPECT_EQ(host.key_events(), (std::vector<bench::KeyEvent>{{0x99, 0}, {0x4321, 30000}, {0x4322, 0x20000000}}));
}

TEST(HostVariables, NeedleWithoutCallbackShowsItsVariable) {
    bench::Host host;
    const bench::Module& module = host.load(test::fixture_path("fixture_good"));
    bench::Gauge& g = host.start(module, "Fixture Gauge");
    // The scale runs evenly from 0 to 100 over 90 degrees, so 50 gives 45. Beyond its ends the
    // needle stays at the limit, 90 for 150 and 0 for -20, while the element's value is kept as
    // the host gave it.
    const struct {
        double value, angle_deg;
    } cases[] = {{0, 0}, {50, 45}, {100, 90}, {150, 90}, {-20, 0}};
    for (const auto& c : cases) {
        host.set(500, c.value);
        host.update(g);
        EXPECT_EQ(g.element(1)->value[0], c.value);
        EXPECT_NEAR(g.element(1)->needle_deg, c.angle_deg, 1e-9) << "value " << c.value;
    }
}

// The record of service calls is a ring: the latest calls kept, every call counted.
TEST(Records, TheCallRecordKeepsTheLatestCallsAndCountsAll) {
    bench::Host host;
    const bench::Module& module = host.load(test::module_path("Zarek_AOA"));
    host.start(module, "Zarek AOA Gauge");
    // The total already includes the calls made by start(), so only its growth is compared below.
    const uint64_t before = host.calls().total();
    // One update a tick makes three times as many calls as the ring holds, so the oldest are
    // overwritten and size() stays at the limit.
    host.run_ticks(static_cast<int>(bench::Host::kRecentCalls)); // three calls an update
    EXPECT_EQ(host.calls().size(), bench::Host::kRecentCalls);
    EXPECT_EQ(host.calls().total() - before, 3 * bench::Host::kRecentCalls);
    EXPECT_EQ(host.calls().back().service, "draw_elements");
    // The last three records are one whole update, so the third from the end is its first call.
    EXPECT_EQ(host.calls()[host.calls().size() - 3].service, "update_elements");
}

TEST(Records, TheRingKeepsTheLatestInOrderAndStartsAgainWhenCleared) {
    // Room for 3 is rounded up to 4, so after six pushes 1 and 2 are gone and 3 to 6 remain.
    bench::RecentLog<int> log(3);
    EXPECT_EQ(log.capacity(), 4u) << "the next power of two";
    for (int i = 1; i <= 6; ++i)
        log.push(i);
    EXPECT_EQ(log.to_vector(), (std::vector<int>{3, 4, 5, 6}));
    log.clear();
    EXPECT_TRUE(log.empty());
    log.push(7);
    EXPECT_EQ(log.to_vector(), (std::vector<int>{7}));
    // clear() empties the ring but not the count: six pushes before it and one after make 7.
    EXPECT_EQ(log.total(), 7u);
}

// The host keeps what it checked of each element from update to update; a module that changes a
// callback or a strip's picture since is checked again, and changing it back works again.
TEST(Records, ACallbackOrPictureChangedSinceIsCheckedAgain) {
    bench::Host host;
    const bench::Module& aoa = host.load(test::module_path("Zarek_AOA"));
    bench::Gauge& needle_gauge = host.start(aoa, "Zarek AOA Gauge");
    // This first update passes with the original callback, so the later fault can only come from
    // the change.
    host.update(needle_gauge);
    const bench::AxisLayout& axis = bench::NeedleView::kAxis;
    // Where the callback's address lies in the record depends on the module's version: one layout
    // has a callback for the element, the other has it with the variable.
    const bench::Address slot =
        needle_gauge.element(1)->record +
        (needle_gauge.info().version == bench::kVersion2bc ? axis.element_callback : axis.variable_callback);
    const uint32_t callback = bench::read_u32(slot);
    // Linkage's address is in the same module but is not the callback that was checked, so being
    // inside the module is not enough to pass.
    bench::write_u32(slot, aoa.linkage());
    EXPECT_NE(test::fault_of([&] {
                  host.update(needle_gauge);
              }).find("element 1: its value callback now points at"),
              std::string::npos);
    bench::write_u32(slot, callback);
    // fault_of() gives "(accepted)" when nothing is thrown. The rejected update must leave the
    // gauge usable once the old callback is back.
    EXPECT_EQ(test::fault_of([&] { host.update(needle_gauge); }), "(accepted)");

    const bench::Module& airspeed = host.load(test::module_path("pellan_airspeed"));
    bench::Gauge& strip_gauge = host.start(airspeed, "Pellan Airspeed Indicator");
    host.update(strip_gauge);
    const bench::ElementState* strip = nullptr;
    // Takes the first moving image: once strip is set, the test on it skips the rest.
    for (const bench::ElementState& e : strip_gauge.elements())
        if (!strip && e.kind == bench::Kind::MovingImage)
            strip = &e;
    ASSERT_NE(strip, nullptr);
    // The strip's bitmap number is at offset 4 of its record. It is read first so that it can be
    // put back after 9999, a number the module has no bitmap for.
    const bench::Address bitmap_at = strip->record + 4;
    const uint32_t bitmap = bench::read_u32(bitmap_at);
    bench::write_u32(bitmap_at, 9999);
    EXPECT_NE(test::fault_of([&] {
                  host.update(strip_gauge);
              }).find("now names bitmap 9999, which the module lacks"),
              std::string::npos);
    bench::write_u32(bitmap_at, bitmap);
    EXPECT_EQ(test::fault_of([&] { host.update(strip_gauge); }), "(accepted)");
}

} // namespace
