// The host against broken modules and files: checks before loading, contained faults, bounded records.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "bench/draw/layout.h"
#include "bench/draw/render.h"
#include "bench/host/breadcrumb.h"
#include "bench/host/elf_file.h"
#include "bench/host/files.h"
#include "bench/host/guard.h"
#include "bench/host/pe_file.h"
#include "bench/host/picture.h"
#include "bench/host/watch.h"
#include "bench/tools/cli.h"
#include "bench/tools/exercise.h"
#include "support.h"

#include <unistd.h>

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

namespace {

// Feeds the bench broken modules, damaged files and odd input, and checks that each ends in a
// refusal or a message, not a crash. The containment tests load a module into a host, let its code
// fault or spin, then look at three places: the error thrown, the gauge's running state and the
// failure kept on the module. The file tests need no host: they hand paths or bytes straight to
// the checks and compare the text that comes back, where an empty string means no problem. The
// last test goes through the exercise routine and the command line to show the same fault reported
// there.
std::string corpus_path(const std::string& name) {
    return std::string(GAUGE_CORPUS_DIR) + "/" + name + GAUGE_MODULE_SUFFIX;
}

// A name in the temporary folder of this process's own: the suite's configurations, and runs of
// one, go side by side.
std::string scratch(const std::string& name) {
    // The process id comes last and callers add any suffix after it, so a module copy and the
    // folder named after it share one stem.
    return testing::TempDir() + name + "_" + std::to_string(getpid());
}

// Turns a thrown BenchError into its text, with an empty string for a run that threw nothing.
// Other exception types pass through and fail the test.
std::string error_of(const std::function<void()>& run) {
    try {
        run();
    } catch (const bench::BenchError& e) {
        return e.what();
    }
    return "";
}

// A fault in a module's own code stops that module, not the host: its gauges stop, a later call
// says why, and another module loaded beside it goes on.
TEST(Containment, AFaultStopsItsModuleAndTheHostGoesOn) {
    // Each module has two rows because its message holds a code offset that varies by build: the
    // text is matched in pieces on either side of it.
    const struct {
        const char* module;
        const char* fault;
    } cases[] = {
        {"Zarek_AOA_callback_faults", "element 1 (Needle): its value callback (at +0x"},
        {"Zarek_AOA_callback_faults", ": memory fault reading 0x0 in code at Zarek_AOA_callback_faults"},
        {"Zarek_AOA_callback_spins", "its value callback (at +0x"},
        {"Zarek_AOA_callback_spins", "did not return within 0.3 s"},
    };
    bench::set_runaway_limit(0.3);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.module);
        bench::Host host;
        // Loaded and started first, so this gauge is already live in the host when its neighbour
        // faults.
        const bench::Module& good = host.load(test::module_path("Zarek_AOA"));
        bench::Gauge& steady = host.start(good, "Zarek AOA Gauge");
        const bench::Module& broken = host.load(corpus_path(c.module));
        bench::Gauge& gauge = host.start(broken, "Zarek AOA Gauge");
        const std::string first = error_of([&] { host.update(gauge); });
        EXPECT_NE(first.find(c.fault), std::string::npos) << first;
        EXPECT_NE(first.find(std::string(c.module) + GAUGE_MODULE_SUFFIX + ": gauge \"Zarek AOA Gauge\": "),
                  std::string::npos)
            << first;
        EXPECT_FALSE(gauge.running());
        EXPECT_NE(broken.failure().find(c.fault), std::string::npos);
        EXPECT_NE(error_of([&] { host.update(gauge); }).find("stopped before: "), std::string::npos);
        // The broken gauge is still in the host here, so the ticks must pass over it without an
        // error. The steady gauge's value reaching 12000 proves it was really updated after the
        // fault.
        host.set(349, 12000);
        EXPECT_EQ(error_of([&] { host.run_ticks(3); }), "");
        EXPECT_TRUE(steady.running());
        EXPECT_EQ(steady.element(1)->value[0], 12000);
    }
    // The limit belongs to no host, so 0.3 s would otherwise stay in force for later tests in this
    // process.
    bench::set_runaway_limit(0);
}

// Where the byte at `rva` (from the module's start) lies in its file: by program headers or sections.
size_t file_offset(const std::vector<uint8_t>& bytes, uint32_t rva) {
    auto u32 = [&](size_t at) {
        return uint32_t(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | uint32_t(bytes[at + 3]) << 24);
    };
    auto u16 = [&](size_t at) { return uint32_t(bytes[at] | bytes[at + 1] << 8); };
    if (bytes[0] == 0x7f) {
        for (uint32_t i = 0; i < u16(44); ++i) {
            const size_t h = u32(28) + 32 * i;
            if (u32(h) == 1 && rva >= u32(h + 8) && rva < u32(h + 8) + u32(h + 16))
                return u32(h + 4) + rva - u32(h + 8);
        }
        return 0;
    }
    const size_t nt = u32(0x3c), table = nt + 24 + u16(nt + 20);
    for (uint32_t i = 0; i < u16(nt + 6); ++i) {
        const size_t s = table + 40 * i;
        if (rva >= u32(s + 12) && rva < u32(s + 12) + u32(s + 16))
            return u32(s + 20) + rva - u32(s + 12);
    }
    return 0;
}

TEST(Containment, AFaultingMouseFunctionIsNamedWithItsArea) {
    const std::string copy = scratch("mouse_faults") + GAUGE_MODULE_SUFFIX;
    uint32_t function_rva = 0;
    {
        bench::Host host;
        const bench::Module& module = host.load(test::fixture_path("fixture_good"));
        bench::Gauge& gauge = host.start(module, module.gauges()[0].name);
        for (bench::MouseAreaView area{gauge.mouse_areas()}; area.kind() != bench::AreaEnd;
             area = area.next())
            if (area.function())
                function_rva = area.function() - module.file().range().begin;
    }
    ASSERT_NE(function_rva, 0u);
    std::vector<uint8_t> bytes =
        bench::read_regular_file(test::fixture_path("fixture_good"), bench::kMaxModuleFileBytes);
    const size_t at = file_offset(bytes, function_rva);
    ASSERT_NE(at, 0u);
    const uint8_t read_null[] = {0x8b, 0x05, 0, 0, 0, 0};
    std::copy(std::begin(read_null), std::end(read_null), bytes.begin() + static_cast<long>(at));
    {
        std::ofstream out(copy, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
#if !defined(_WIN32)
    // The Linux module's bitmaps, in a folder named after it.
    std::filesystem::remove_all(scratch("mouse_faults"));
    std::filesystem::copy(std::string(GAUGE_FIXTURE_DIR) + "/fixture_good", scratch("mouse_faults"));
#endif
    bench::Host host;
    const bench::Module& module = host.load(copy);
    bench::Gauge& gauge = host.start(module, module.gauges()[0].name);
    std::string stopped;
    for (const bench::MouseBox& box : bench::mouse_boxes(gauge))
        if (box.function && stopped.empty())
            stopped = error_of([&] { host.click(gauge, int(box.x + box.w / 2), int(box.y + box.h / 2)); });
    EXPECT_NE(stopped.find(": mouse area "), std::string::npos) << stopped;
    EXPECT_NE(stopped.find(": its mouse function (at +0x"), std::string::npos) << stopped;
    EXPECT_NE(stopped.find(": memory fault reading 0x0 in code at mouse_faults"), std::string::npos)
        << stopped;
    EXPECT_FALSE(gauge.running());
    std::filesystem::remove_all(scratch("mouse_faults"));
}

TEST(Containment, ARoutineGivenTheWrongArgumentsLeavesTheBenchsStackAsItWas) {
    // A stdcall routine pops what it takes: called with three arguments it takes none of, a
    // thousand times over, the stack must still be where it was.
    bench::Host host;
    const bench::Module& module = host.load(test::module_path("Zarek_AOA"));
    const bench::GaugeInfo& info = module.gauges()[0];
    const uint32_t args[3] = {1, 2, 3};
    // Volatile, so the final check reads the stack again. Three unpopped arguments a call would
    // drift 12 bytes, or 12,000 over the loop.
    volatile uint32_t marker = 0x5eed;
    const std::string stopped = bench::contain("calling", [&] {
        for (int i = 0; i < 1000; ++i)
            bench::call_module(info.header.routine(bench::Draw), args, 3);
    });
    EXPECT_EQ(stopped, "");
    EXPECT_EQ(marker, 0x5eedu);
    // Shows the routine really ran as far as calling the host, not that the calls were skipped.
    EXPECT_EQ(host.calls().back().service, "draw_elements");
}

// Every prefix of a built module is refused before the system loader would see it.
TEST(ModuleFiles, EveryCutShortCopyIsRefused) {
    for (const std::string& path : test::shipped_modules()) {
        SCOPED_TRACE(path);
        const std::vector<uint8_t> whole = bench::read_regular_file(path, bench::kMaxModuleFileBytes);
        auto problem = [](const std::vector<uint8_t>& bytes) {
#if defined(_WIN32)
            return bench::check_pe_image(bytes);
#else
            return bench::check_elf_image(bytes);
#endif
        };
        EXPECT_EQ(problem(whole), "");
        // Past the bytes the loader maps there is nothing it needs (section tables, debug data).
        size_t needed = whole.size();
        // Shrinks while a prefix one byte shorter still passes, in steps of 1/64: 64,000 bytes
        // drop by 1,000. A step can overshoot the shortest accepted prefix a little, which only
        // narrows the range tried below.
        while (needed > 0 && problem(std::vector<uint8_t>(whole.begin(), whole.begin() + needed - 1)).empty())
            needed -= std::max<size_t>(1, needed / 64);
        // Tries every length up to 16, then strides of about a sixteenth (160 is followed by 171),
        // so the headers are covered densely and large files stay quick.
        for (size_t n = 0; n + 1 < needed; n += 1 + n / 16)
            EXPECT_NE(problem(std::vector<uint8_t>(whole.begin(), whole.begin() + n)), "") << n << " bytes";
    }
}

// The bench runs a private copy of what it read and checked: a build writing over a loaded
// module's file in place (as cp and linkers do), cutting it short or filling it with garbage
// reaches none of the code that runs, which draws what the module as loaded draws; and the file
// may be written at all (Windows lets no one write the file of a loaded DLL).
TEST(ModuleFiles, WhatIsDoneToALoadedModulesFileReachesNothingThatRuns) {
    namespace fs = std::filesystem;
    const fs::path folder = scratch("overwritten");
    fs::remove_all(folder);
    fs::create_directories(folder);
    const fs::path file = folder / ("Zarek_AOA" GAUGE_MODULE_SUFFIX);
    const fs::path art = fs::path(GAUGE_MODULE_DIR) / "Zarek_AOA"; // the Linux modules' bitmaps
    if (fs::is_directory(art))
        fs::copy(art, folder / "Zarek_AOA", fs::copy_options::recursive);
    const std::vector<uint8_t> whole =
        bench::read_regular_file(test::module_path("Zarek_AOA"), bench::kMaxModuleFileBytes);
    const std::string original(whole.begin(), whole.end());
    const struct {
        const char* what;
        std::string bytes;
    } rewrites[] = {
        {"garbage of the same size", std::string(original.size(), '\x5a')},
        {"a larger module", original + std::string(1 << 16, '\0')},
        {"cut short", original.substr(0, original.size() / 10)},
        {"emptied", ""},
    };
    constexpr uint32_t kAoaToken = 349;
    constexpr int kUpdates = 50;
    auto value_at = [](int update) { return 24000.0 - 400 * (update % 30); };
    // The needle as the module draws it, in a host of its own (one host serves its modules at a time).
    std::vector<double> shipped_deg;
    {
        bench::Host reference;
        bench::Gauge& shipped =
            reference.start(reference.load(test::module_path("Zarek_AOA")), "Zarek AOA Gauge");
        for (int update = 0; update < kUpdates; ++update) {
            reference.set(kAoaToken, value_at(update));
            reference.update(shipped);
            shipped_deg.push_back(shipped.element(1)->needle_deg);
        }
    }
    for (const auto& rewrite : rewrites) {
        SCOPED_TRACE(rewrite.what);
        std::ofstream(file, std::ios::binary | std::ios::trunc) << original;
        bench::Host host;
        bench::Gauge& gauge = host.start(host.load(file.string()), "Zarek AOA Gauge");
        {
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            out << rewrite.bytes;
            EXPECT_TRUE(out.flush().good()) << "the module's file cannot be written";
        }
        for (int update = 0; update < kUpdates; ++update) {
            host.set(kAoaToken, value_at(update));
            host.update(gauge);
            EXPECT_EQ(gauge.element(1)->needle_deg, shipped_deg[update]) << update;
        }
        EXPECT_EQ(gauge.module().failure(), "");
    }
    fs::remove_all(folder);
}

TEST(Files, OnlyRegularFilesAreRead) {
    const std::string folder = scratch("reliability_folder");
    std::filesystem::create_directories(folder);
    EXPECT_EQ(bench::regular_file_problem(folder, 100), "is a folder, not a file");
    EXPECT_EQ(bench::regular_file_problem(folder + "/none", 100), "cannot open the file");
    EXPECT_EQ(bench::regular_file_problem(test::module_path("Zarek_AOA"), 100),
              "is larger than the 100 bytes the bench reads");
#if !defined(_WIN32)
    EXPECT_EQ(bench::regular_file_problem("/dev/zero", 100), "is not a regular file");
    const std::string fifo = folder + "/fifo";
    // mkfifo fails if the name exists, so a leftover from an earlier run goes first.
    std::filesystem::remove(fifo);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Nothing holds the other end of the pipe, so a plain blocking open for reading would hang
    // here instead of returning.
    EXPECT_EQ(bench::regular_file_problem(fifo, 100), "is not a regular file");
#endif
}

TEST(Files, MessagesShowInputAsPrintableText) {
    // The expected side holds literal backslashes. The "evil" literals are split because a hex
    // escape takes in every hex digit after it, and "e" is one.
    const struct {
        std::string in, out;
    } cases[] = {
        {"plain text", "plain text"},
        {"a\rb\nc\td", "a\\x0db\\x0ac\\x09d"},
        {"H\xc3\xb6he 3\xc2\xb0", "H\xc3\xb6he 3\xc2\xb0"}, // UTF-8 letters stay
        {"\x1b[2Jcleared", "\\x1b[2Jcleared"},              // a terminal escape does not
        {"\xc2\x85next", "\\xc2\\x85next"},                 // nor a C1 control
        {"\xe2\x80\xae"
         "evil",
         "\\xe2\\x80\\xae"
         "evil"},                   // nor a mark that reverses the line
        {"\xff\xc3", "\\xff\\xc3"}, // nor bytes that are not UTF-8
    };
    for (const auto& c : cases)
        EXPECT_EQ(bench::printable(c.in), c.out);
}

TEST(Bitmaps, ImpossibleHeightsAreRefused) {
    // As signed numbers: the lowest int, which has no positive counterpart; zero; the highest int,
    // whose 4-byte rows overflow 32 bits; and -16385, a top-down picture.
    for (const uint32_t height : {0x80000000u, 0u, 0x7fffffffu, 0xffffbfffu}) {
        // Room for a 40-byte header, 256 palette entries of 4 bytes and one padded row. With width
        // 1, one plane and 8 bits a pixel filled in, the height is the field under test.
        uint8_t dib[40 + 1024 + 4] = {40};
        std::memcpy(dib + 4, "\x01\x00\x00\x00", 4);
        std::memcpy(dib + 8, &height, 4);
        dib[12] = 1;
        dib[14] = 8;
        std::string error;
        EXPECT_FALSE(bench::parse_dib(dib, sizeof dib, error));
        EXPECT_NE(error.find("is not valid"), std::string::npos) << error;
    }
}

// A breadcrumb as a child of the bench leaves it for its parent: module "m.so" at 0x10000, its
// gauge "G", and the calls under way, innermost last.
struct Crumb {
    std::unique_ptr<bench::Breadcrumb> block = std::make_unique<bench::Breadcrumb>();
    bench::Breadcrumb& b = *block;

    Crumb() {
        b.magic = bench::kBreadcrumbMagic;
        b.self = bench::address_of(block.get());
        b.nonce[0] = 7;
        b.nonce[1] = 9;
        b.memory_limit_bytes = 100u << 20;
        b.modules[0].used = 1;
        b.modules[0].begin = 0x10000;
        b.modules[0].end = 0x20000;
        std::strcpy(b.modules[0].path, "m.so");
        b.gauges[0].used = 1;
        b.gauges[0].module = 1;
        std::strcpy(b.gauges[0].name, "G");
        std::strcpy(b.activity, "updating the gauge");
        b.stretch_module = b.stretch_gauge = 1;
    }
    // Puts a call under way: a site of the gauge's (in its slot) or one of the bench's services.
    void call(const bench::Site& site) {
        bench::Site& kept = b.gauges[0].sites[bench::kFirstElementSite + b.depth];
        kept = site;
        b.stack[b.depth++] = bench::address_of(&kept);
    }
};

constexpr bench::Site kValueCallback = {1, 1, 1, -1, bench::What::ValueCallback, 1, 0, 0x10010};

// The parent takes output, and the end of the command, from the child it started alone: from its
// process, with its words, in whole frames however the bytes arrive.
TEST(Watch, TheParentTakesTheWordOfItsOwnChildAlone) {
    constexpr uint32_t kChild = 4000, kOther = 4001;
    auto frame = [](uint32_t pid, uint16_t kind, const std::string& payload, uint32_t nonce = 7,
                    uint16_t length = 0xffff) {
        const bench::FrameHeader header = {
            {nonce, 9}, pid, kind, length == 0xffff ? static_cast<uint16_t>(payload.size()) : length};
        return std::string(reinterpret_cast<const char*>(&header), sizeof header) + payload;
    };
    const std::string done = frame(kChild, bench::kFrameDone, std::string("\x02\0\0\0", 4));
    const struct {
        const char* name;
        std::string bytes;
        bool byte_by_byte;
        std::string out;
        bool done;
        uint32_t second;
        bool garbage;
    } cases[] = {
        {"its report, then its end", frame(kChild, bench::kFrameOut, "check: x\n") + done, false,
         "check: x\n", true, 0, false},
        {"a byte at a time", frame(kChild, bench::kFrameOut, "check: x\n") + done, true, "check: x\n", true,
         0, false},
        {"another process's report and end",
         frame(kOther, bench::kFrameOut, "check: x\n") +
             frame(kOther, bench::kFrameDone, std::string("\0\0\0\0", 4)),
         false, "", false, kOther, false},
        {"the child's own after another's", frame(kOther, bench::kFrameOut, "twice\n") + done, false, "",
         true, kOther, false},
        {"other words", frame(kChild, bench::kFrameOut, "x", 8) + done, false, "", false, 0, true},
        {"a frame longer than frames are", frame(kChild, bench::kFrameOut, "x", 7, 0xfff0), false, "", false,
         0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Crumb crumb;
        FILE* out = std::tmpfile();
        ASSERT_NE(out, nullptr);
        bench::FrameReader reader(crumb.b, kChild, out, out);
        bench::ChildEnd end;
        if (c.byte_by_byte)
            for (char byte : c.bytes)
                reader.take(&byte, 1, end);
        else
            reader.take(c.bytes.data(), c.bytes.size(), end);
        std::rewind(out);
        char text[64] = {};
        std::string printed(text, std::fread(text, 1, sizeof text, out));
        std::fclose(out);
        EXPECT_EQ(printed, c.out);
        EXPECT_EQ(end.done, c.done);
        EXPECT_EQ(end.status, c.done ? 2 : 0);
        EXPECT_EQ(end.second_pid, c.second);
        EXPECT_EQ(end.garbage, c.garbage);
        EXPECT_EQ(bench::finished(end), c.done && !c.second && !c.garbage);
    }
}

// Every end of a child but its own word is one line: the module, the call it was in, what
// happened, what the command was doing, and what its code printed.
TEST(Watch, EveryOtherEndIsOneLineNamingTheModuleAndWhere) {
    const std::string where = "m.so: gauge \"G\": element 1 (Needle): its value callback (at +0x10): ";
    auto ended = [](auto change) {
        bench::ChildEnd end;
        change(end);
        return end;
    };
    const struct {
        const char* name;
        bench::ChildEnd end;
        std::string line;
    } cases[] = {
        {"exit(0)", ended([](auto& e) { e.exited = true; }),
         where + "it ended the bench's process (exit status 0) before the command finished"},
        {"exit(3)", ended([](auto& e) { e.exited = true, e.exit_status = 3; }),
         where + "it ended the bench's process (exit status 3) before the command finished"},
        {"no heartbeat", ended([](auto& e) { e.runaway = true; }),
         where + bench::runaway_text() + ", and could not be interrupted: the bench ended its process"},
        {"a fork", ended([](auto& e) { e.started_process = 42; }),
         where + "it started a second process (42), which would run on as the bench"},
        {"another answer", ended([](auto& e) { e.second_pid = 43; }),
         where + "a second process (43) answered in the bench's place"},
        {"a closed channel", ended([](auto& e) { e.channel_closed = true; }),
         where + "it closed the bench's channel to its parent"},
        {"what it printed", ended([](auto& e) { e.exited = true, e.printed = "oops\nagain\n"; }),
         where + "it ended the bench's process (exit status 0) before the command finished (it printed: oops "
                 "again)"},
        {"the memory", ended([](auto& e) {
             e.out_of_memory = true, e.peak_kb = 99 << 10, e.memory_module = "n.so",
             e.memory_where = "gauge \"H\"";
         }),
         "n.so: gauge \"H\": it took the bench's memory to its limit (99 MB of 100 MB): the bench ended its "
         "process"},
        {"its memory used up as it died", ended([](auto& e) { e.exited = true, e.peak_kb = 95 << 10; }),
         where + "it ended the bench's process (exit status 0) before the command finished (with the bench's "
                 "memory "
                 "used up: 95 MB against its limit of 100 MB)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Crumb crumb;
        crumb.call(kValueCallback);
        EXPECT_EQ(bench::failure_line(crumb.b, c.end), c.line);
        EXPECT_FALSE(bench::finished(c.end));
    }

    Crumb crumb;
    bench::ChildEnd end;
    end.exited = true;
    // In a service of the bench that the module called, what the command was doing said too.
    crumb.call({1, 1, -1, -1, bench::What::UpdateRoutine, 0, 0, 0x10020});
    crumb.call({0, 0, -1, -1, bench::What::UpdateElements, 0, 0, 0});
    std::strcpy(crumb.b.doing, "exercise: update 3");
    EXPECT_EQ(
        bench::failure_line(crumb.b, end),
        "m.so: gauge \"G\": its update routine (at +0x20), in the bench's update_elements: it ended the "
        "bench's process (exit status 0) before the command finished (exercise: update 3)");
    // Between calls, the stretch; with calls that the module's code made nonsense of, no more.
    crumb.b.depth = 0;
    crumb.b.doing[0] = 0;
    EXPECT_EQ(
        bench::failure_line(crumb.b, end),
        "m.so: gauge \"G\": updating the gauge: it ended the bench's process (exit status 0) before the "
        "command finished");
    crumb.b.depth = 3;
    crumb.b.stack[0] = 0x10;
    crumb.b.stack[1] = crumb.b.self + 3;
    crumb.b.stack[2] = crumb.b.self + sizeof(bench::Breadcrumb);
    EXPECT_NE(bench::failure_line(crumb.b, end).find("m.so: gauge \"G\": "), std::string::npos);
    // A stop the child recorded, whether or not its word came.
    crumb.b.depth = 0;
    crumb.b.stopped.stop = 3;
    std::strcpy(crumb.b.stopped.text, "it called exit, which would end the bench");
    EXPECT_EQ(bench::failure_line(crumb.b, end),
              "m.so: gauge \"G\": updating the gauge: it called exit, which would end the bench");
}

// What a failed child leaves the next: the units done, the counts, the modules that failed, once.
TEST(Watch, AFreshChildTakesUpAfterTheUnitThatFailed) {
    Crumb crumb;
    crumb.call(kValueCallback);
    crumb.b.resume = {1, 5, bench::kNoUnit, 0, {2, 1}, {}, 0, {}};
    bench::Resume next{};
    bench::carry_resume(crumb.b, "m.so: it failed", next);
    EXPECT_EQ(next.after, 5u);
    EXPECT_EQ(next.failed, 1u);
    EXPECT_EQ(next.unit, bench::kNoUnit);
    EXPECT_STREQ(next.failure, "m.so: it failed");
    EXPECT_EQ(next.words[0], 2u);
    EXPECT_EQ(next.words[1], 1u);
    ASSERT_EQ(next.failed_modules, 1u);
    EXPECT_STREQ(next.failed_module[0], "m.so");
    crumb.b.resume = next;
    crumb.b.resume.unit = 9;
    bench::carry_resume(crumb.b, "m.so: again", next);
    EXPECT_EQ(next.after, 9u);
    EXPECT_EQ(next.failed_modules, 1u) << "a module is listed once";
}

// Pieces of input that messages repeat are cut short, where a character ends.
TEST(Files, MessagesRepeatInputBoundedly) {
    const std::string long_word(100, 'x');
    const struct {
        std::string in, out;
    } cases[] = {
        {"word", "word"},
        {long_word, std::string(64, 'x') + "... (36 bytes more)"},
        {std::string(63, 'x') + "\xc3\xb6" + "abc", std::string(63, 'x') + "... (5 bytes more)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(bench::echo(c.in), c.out);
    std::ostringstream out, err;
    EXPECT_EQ(bench::run_cli({"list", "--" + std::string(100000, 'q')}, out, err), 2);
    EXPECT_LT(err.str().size(), 200u) << err.str().substr(0, 200);
    EXPECT_THROW(
        try {
            bench::parse_layout("panel 100 100\n" + std::string(100000, 'z') + "\n", "l.layout");
        } catch (const bench::BenchError& e) {
            EXPECT_LT(std::string(e.what()).size(), 200u);
            throw;
        },
        bench::BenchError);
}

// Every window a gauge meets holds it whole; the first of them in the layout's order shows and
// hides it; a gauge partly in one is named with the first such window, however many there are.
TEST(Layout, WindowsHoldTheirGaugesWhole) {
    const std::string gauge = "gauge Zarek_AOA \"Zarek AOA Gauge\" at 10 10 width 100\n";
    auto window = [](int i, int x, int y, int w, int h, bool closed = false) {
        return "window w" + std::to_string(i) + " at " + std::to_string(x) + " " + std::to_string(y) +
               " size " + std::to_string(w) + " " + std::to_string(h) + " event 0x10173" +
               (closed ? " closed\n" : "\n");
    };
    std::string many;
    for (int i = 0; i < 3000; ++i)
        many += window(i, 120 + i % 50 * 7, 120 + i / 50 * 7, 5, 5);
    const struct {
        const char* name;
        std::string windows;
        int window; // the gauge's, or -1
        bool shown;
        std::string fault; // the fault's text, or ""
    } cases[] = {
        {"in no window", window(0, 200, 200, 50, 50), -1, true, ""},
        {"touching a window's edge", window(0, 110, 10, 50, 50) + window(1, 10, 110, 50, 50), -1, true, ""},
        {"in two, the first open", window(0, 0, 0, 200, 200) + window(1, 5, 5, 150, 150, true), 0, true, ""},
        {"in two, the first closed", window(0, 5, 5, 150, 150, true) + window(1, 0, 0, 200, 200), 0, false,
         ""},
        {"among many, in one", many + window(3000, 0, 0, 115, 115, true), 3000, false, ""},
        {"partly in one", window(0, 0, 0, 200, 200) + window(1, 50, 50, 100, 100) + window(2, 60, 60, 90, 90),
         -1, true,
         "p.layout:" + std::to_string(5) +
             ": gauge \"Zarek AOA Gauge\" lies partly in window \"w1\" (line 3)"},
        {"a name given twice", window(0, 200, 200, 5, 5) + window(0, 300, 300, 5, 5), -1, true,
         "p.layout:3: window \"w0\" is already given on line 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = "panel 600 600\n" + c.windows + gauge;
        bench::Host host;
        try {
            const bench::Layout layout = bench::parse_layout(text, "p.layout");
            const bench::Panel panel = bench::open_panel(host, layout, GAUGE_MODULE_DIR);
            EXPECT_EQ(c.fault, "");
            ASSERT_EQ(panel.window_of.size(), 1u);
            EXPECT_EQ(panel.window_of[0], c.window);
            EXPECT_EQ(panel.shown(0), c.shown);
        } catch (const bench::BenchError& e) {
            EXPECT_NE(c.fault, "") << e.what();
            EXPECT_EQ(std::string(e.what()).find(c.fault), 0u) << e.what();
        }
    }
}

TEST(Exercise, ReportsTheFaultWithTheInputsOrThatTheGaugeCameThrough) {
    bench::ExerciseOptions options;
    options.updates = 200;
    bench::CheckReport sound{"", {}};
    bench::exercise_module(test::module_path("Zarek_AOA"), options, sound);
    ASSERT_EQ(sound.findings.size(), 1u);
    EXPECT_EQ(sound.findings[0].level, bench::Level::Ok);
    EXPECT_NE(sound.findings[0].text.find("exercise: 200 updates with 1 variable(s) set at random"),
              std::string::npos)
        << sound.findings[0].text;

    bench::CheckReport broken{"", {}};
    bench::exercise_module(corpus_path("Zarek_AOA_callback_faults"), options, broken);
    // Fatal on a mismatch, as the next line reads the first finding.
    ASSERT_EQ(broken.problems(), 1);
    EXPECT_NE(broken.findings[0].text.find("exercise: starting it: "), std::string::npos)
        << broken.findings[0].text;

    std::ostringstream out, err;
    // The same fault through the command line: exit code 1, with the report on the output stream.
    EXPECT_EQ(
        bench::run_cli({"check", "--exercise", "--updates", "50", corpus_path("Zarek_AOA_callback_faults")},
                       out, err),
        1);
    EXPECT_NE(out.str().find("memory fault reading 0x0"), std::string::npos) << out.str();
}

} // namespace
