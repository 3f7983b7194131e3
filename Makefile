# Builds everything on a Debian machine (installing what is missing) and runs the whole suite.
BUILD := $(CURDIR)/build
ART := $(BUILD)/art
JOBS := $(shell nproc)
WINE_ENV := WINEPREFIX=$(BUILD)/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" DISPLAY=
CONFIGURE = cmake -S . -B $(BUILD)/$(1) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGAUGE_ART_DIR=$(ART) \
	-DGAUGE_CONFIG_NAME=$(1) -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/$(2).cmake $(3) >/dev/null

.PHONY: all setup art linux32 asan win32 dist preview test benchmark benchmark-drift soak clean

all: preview

setup:
	@sh scripts/setup.sh

art: setup
	@cmake -S art -B $(BUILD)/art-tool -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(BUILD)/art-tool -j $(JOBS)
	@$(BUILD)/art-tool/gauge_art $(ART)

linux32: art
	@$(call CONFIGURE,linux32,linux32,)
	@cmake --build $(BUILD)/linux32 -j $(JOBS)

asan: art
	@$(call CONFIGURE,asan,linux32,-DGAUGE_SANITIZE=ON)
	@cmake --build $(BUILD)/asan -j $(JOBS)

win32: art
	@$(call CONFIGURE,win32,mingw32,)
	@cmake --build $(BUILD)/win32 -j $(JOBS)

dist: linux32 asan win32
	@mkdir -p dist/gauges dist/bin dist/linux/gauges
	@cp $(BUILD)/win32/gauges/*.dll dist/gauges/
	@cp -r $(BUILD)/win32/gauges/sound dist/gauges/
	@cp -r $(BUILD)/linux32/gauges/. dist/linux/gauges/
	@cp $(BUILD)/linux32/bin/bench dist/bin/bench
	@cp $(BUILD)/win32/bin/bench.exe dist/bin/bench.exe
	@echo "built: dist/gauges, dist/linux/gauges, dist/bin"

# Every gauge by day and night, every layout, the demo flight animated, the contact sheets.
preview: dist
	@sh scripts/preview.sh $(CURDIR)/dist/bin/bench $(CURDIR)/dist/linux/gauges $(CURDIR)/layouts \
		$(CURDIR)/dist/preview $(BUILD)/preview-frames

# Not a test: what the whole panel costs per update (callgrind), per frame, per simulated hour,
# and the DLLs it ships; one figure a line, as the README's table keeps them.
benchmark: linux32 win32
	@$(BUILD)/linux32/bin/panel_benchmark layouts/panel.layout $(BUILD)/linux32/gauges $(BUILD)/win32/gauges

# One ctest run over every configuration, so the suite ends with a single summary.
test: dist
	@mkdir -p $(BUILD)/suite
	@printf 'subdirs("%s" "%s" "%s" "%s")\n' $(BUILD)/art-tool $(BUILD)/linux32 $(BUILD)/asan $(BUILD)/win32 \
		> $(BUILD)/suite/CTestTestfile.cmake
	@$(WINE_ENV) wineboot --init >/dev/null 2>&1 || { echo "test: wine cannot start" >&2; exit 1; }
	@$(WINE_ENV) ctest --test-dir $(BUILD)/suite -j $(JOBS) --output-on-failure; status=$$?; \
		$(WINE_ENV) wineserver -k >/dev/null 2>&1; exit $$status

# How well the drift meter tells the truth, and how fast the bench flies.
benchmark-drift: linux32
	@$(BUILD)/linux32/bin/drift_benchmark

# Not a test: a day of simulated flight of the whole panel, its memory printed each hour.
soak: linux32
	@$(BUILD)/linux32/bin/soak_benchmark layouts/panel.layout $(BUILD)/linux32/gauges

clean:
	rm -rf $(BUILD) dist
