# Builds everything on a Debian machine (installing what is missing) and runs the whole suite.
# Each step prints one line and keeps what its tools print in build/logs/, showing only warnings
# and errors; `make V=1` shows all of it as it comes.
BUILD := $(CURDIR)/build
ART := $(BUILD)/art
LOGS := $(BUILD)/logs
# One job a core, at most 8: a larger machine gains little, and runs a compiler for each at once.
JOBS := $(shell n=$$(nproc); echo $$((n < 8 ? n : 8)))

# Nothing of the user's environment changes what the build makes or how the suite runs: messages and
# numbers in the C locale, times in UTC, no compiler, flags, toolchain, generator or library path from
# it (each configuration names its own), and the suite's tools with their own defaults.
export LC_ALL := C.UTF-8
export TZ := UTC
unexport LANGUAGE CC CXX CFLAGS CXXFLAGS CPPFLAGS LDFLAGS CMAKE_GENERATOR CMAKE_TOOLCHAIN_FILE \
	CMAKE_BUILD_PARALLEL_LEVEL CMAKE_PREFIX_PATH PKG_CONFIG_PATH PKG_CONFIG_LIBDIR PKG_CONFIG_SYSROOT_DIR \
	WINEARCH WINESERVER WINELOADER WINEDLLPATH WAYLAND_DISPLAY NODE_OPTIONS ASAN_OPTIONS UBSAN_OPTIONS \
	BENCH_RUNAWAY_LIMIT GTEST_FILTER GTEST_ALSO_RUN_DISABLED_TESTS GTEST_REPEAT GTEST_SHUFFLE \
	GTEST_RANDOM_SEED GTEST_FAIL_FAST GTEST_BREAK_ON_FAILURE GTEST_TOTAL_SHARDS GTEST_SHARD_INDEX

# The suite runs headless, with a home folder of its own in the build tree: wine links its prefix's
# folders there and writes menus and file types there, chromium its profile and crash reports.
TEST_ENV := WINEPREFIX=$(BUILD)/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" DISPLAY= \
	HOME=$(BUILD)/home XDG_CONFIG_HOME=$(BUILD)/home/.config XDG_CACHE_HOME=$(BUILD)/home/.cache \
	XDG_DATA_HOME=$(BUILD)/home/.local/share XDG_STATE_HOME=$(BUILD)/home/.local/state
STEP = V=$(V) sh scripts/step.sh
CONFIGURE = cmake -S . -B $(BUILD)/$(1) -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	-DGAUGE_ART_DIR=$(ART) -DGAUGE_CONFIG_NAME=$(1) -DGAUGE_WEB_DIR=$(BUILD)/web \
	-DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/$(2).cmake $(3)

.PHONY: all setup art linux32 asan win32 web dist preview test benchmark benchmark-drift soak clean

all: preview

setup:
	@SETUP_LOG=$(if $(filter 1,$(V)),,$(LOGS)/setup.log) sh scripts/setup.sh

art: setup
	@$(STEP) "art: drawing every gauge picture into build/art" $(LOGS)/art.log \
		'cmake -S art -B $(BUILD)/art-tool -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=Release \
		-DCMAKE_CXX_COMPILER=g++ && cmake --build $(BUILD)/art-tool -j $(JOBS) && \
		$(BUILD)/art-tool/gauge_art $(ART)'

linux32: art web
	@$(STEP) "linux32: building the modules, the bench and the tests for 32-bit Linux" $(LOGS)/linux32.log \
		'$(call CONFIGURE,linux32,linux32,) && cmake --build $(BUILD)/linux32 -j $(JOBS)'

asan: art web
	@$(STEP) "asan: building the same with the address and undefined-behaviour sanitizers" $(LOGS)/asan.log \
		'$(call CONFIGURE,asan,linux32,-DGAUGE_SANITIZE=ON) && cmake --build $(BUILD)/asan -j $(JOBS)'

win32: art web
	@$(STEP) "win32: building the DLLs, the Windows bench and its tests" $(LOGS)/win32.log \
		'$(call CONFIGURE,win32,mingw32,) && cmake --build $(BUILD)/win32 -j $(JOBS)'

# The renderer for the browser: the bench's drawing sources built by emscripten into WebAssembly.
web: setup
	@$(STEP) "web: building the renderer for the browser (WebAssembly)" $(LOGS)/web.log \
		'cmake -S bench/web -B $(BUILD)/web -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=Release \
		-DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/emscripten.cmake && cmake --build $(BUILD)/web -j $(JOBS)'

dist: linux32 asan win32 web
	@mkdir -p dist/gauges dist/bin dist/linux/gauges dist/web
	@cp $(BUILD)/win32/gauges/*.dll dist/gauges/
	@cp -r $(BUILD)/win32/gauges/sound dist/gauges/
	@cp -r $(BUILD)/linux32/gauges/. dist/linux/gauges/
	@cp $(BUILD)/linux32/bin/bench dist/bin/bench
	@cp $(BUILD)/win32/bin/bench.exe dist/bin/bench.exe
	@cp $(BUILD)/web/renderer.js $(BUILD)/web/renderer.wasm $(BUILD)/web/panel.mjs $(BUILD)/web/package.json dist/web/
	@[ "$(QUIET_STEPS)" = 1 ] || echo "dist: dist/gauges, dist/linux/gauges, dist/bin, dist/web"

# Every gauge by day and night, every layout, the demo flight animated, the contact sheets.
preview: dist
	@sh scripts/preview.sh $(CURDIR)/dist/bin/bench $(CURDIR)/dist/linux/gauges $(CURDIR)/layouts \
		$(CURDIR)/dist/preview $(BUILD)/preview-frames

# Not a test: what the whole panel costs per update (callgrind), per frame, per simulated hour,
# and the DLLs it ships; one figure a line, as the README's table keeps them.
benchmark: linux32 win32 web
	@$(BUILD)/linux32/bin/panel_benchmark layouts/panel.layout $(BUILD)/linux32/gauges $(BUILD)/win32/gauges
	@node benchmarks/web_benchmark.mjs $(BUILD)/linux32/bin/scene_stream layouts/panel.layout \
		$(BUILD)/linux32/gauges $(BUILD)/web $(BUILD)/web-benchmark

# One ctest run over every configuration, so the suite ends with a single summary. What is built
# already says nothing; a step that has work to do says so.
test: export QUIET_STEPS := 1
test: dist
	@mkdir -p $(BUILD)/suite $(BUILD)/home
	@printf 'subdirs("%s" "%s" "%s" "%s")\n' $(BUILD)/art-tool $(BUILD)/linux32 $(BUILD)/asan $(BUILD)/win32 \
		> $(BUILD)/suite/CTestTestfile.cmake
	@$(TEST_ENV) wineboot --init >/dev/null 2>&1 || { echo "test: wine cannot start" >&2; exit 1; }
	@$(TEST_ENV) ctest --test-dir $(BUILD)/suite -j $(JOBS) --output-on-failure; status=$$?; \
		$(TEST_ENV) wineserver -k >/dev/null 2>&1; exit $$status

# How well the drift meter tells the truth, and how fast the bench flies.
benchmark-drift: linux32
	@$(BUILD)/linux32/bin/drift_benchmark

# Not a test: a day of simulated flight of the whole panel, its memory printed each hour.
soak: linux32
	@$(BUILD)/linux32/bin/soak_benchmark layouts/panel.layout $(BUILD)/linux32/gauges

clean:
	rm -rf $(BUILD) dist
