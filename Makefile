# Every target installs what is missing, configures and builds first.
BUILD ?= build
JOBS ?= $(shell nproc)
DEMO_DATA ?= $(BUILD)/demo-data
PREFIX ?= /usr/local
# DEBUG_INFO=0 builds the same optimised code without debug information: CI's choice, as a
# small machine spends a third of its build time writing it.
DEBUG_INFO ?= 1
ifeq ($(DEBUG_INFO),0)
CONFIGURE_FLAGS = -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG"
else
CONFIGURE_FLAGS = -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g -DNDEBUG"
endif

.PHONY: all setup configure build play test bench soak install sanitize release fuzz fuzz-nrbf fuzz-descriptor fuzz-png clean

all: build

setup:
	@bash scripts/setup.sh

configure: setup
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CONFIGURE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# With a display the game opens in a window; without one it plays the headless demo.
play: build
	@if [ -n "$${DISPLAY:-}$${WAYLAND_DISPLAY:-}" ]; then \
		$(BUILD)/app/pedicab; \
	else \
		echo "no display: the headless demo, the autopilot tapping through the menus into three career deliveries (the log is in $(DEMO_DATA)/pedicab.log)"; \
		$(BUILD)/app/pedicab --headless --autopilot --data-dir $(DEMO_DATA); \
	fi

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: build
	@$(BUILD)/bench/pedicab-bench

# The autopilot's long ride: SOAK_DELIVERIES (100) fares with no restart and no navigation error.
soak: build
	@bash scripts/soak.sh $(BUILD)/app/pedicab

# The game, its desktop entry, AppStream metainfo and icon under PREFIX (/usr/local).
install: build
	@cmake --install $(BUILD) --prefix $(PREFIX)

# Address and undefined-behaviour sanitizers, in a build folder of their own.
sanitize: setup
	@cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPEDICAB_SANITIZE=ON >/dev/null
	@cmake --build build-sanitize -j $(JOBS)
	@cd build-sanitize && ctest --output-on-failure -j $(JOBS)

# The optimised release build (-O3), warnings as errors like every other build.
release: setup
	@cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build build-release -j $(JOBS)

# Every libFuzzer target (see fuzz/README.md), built with clang in build-fuzz, each run for
# FUZZ_SECONDS; FUZZ_TARGETS="prefs script" runs only those.
FUZZ_SECONDS ?= 600
fuzz: setup
	@FUZZ_SECONDS=$(FUZZ_SECONDS) JOBS=$(JOBS) bash scripts/fuzz.sh

fuzz-nrbf: setup
	@FUZZ_SECONDS=$(FUZZ_SECONDS) FUZZ_TARGETS=nrbf JOBS=$(JOBS) bash scripts/fuzz.sh

fuzz-descriptor: setup
	@FUZZ_SECONDS=$(FUZZ_SECONDS) FUZZ_TARGETS=descriptor JOBS=$(JOBS) bash scripts/fuzz.sh

fuzz-png: setup
	@FUZZ_SECONDS=$(FUZZ_SECONDS) FUZZ_TARGETS=png JOBS=$(JOBS) bash scripts/fuzz.sh

clean:
	rm -rf $(BUILD) build-sanitize build-release build-fuzz
