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

.PHONY: all setup configure build play test bench install sanitize release fuzz-nrbf clean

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

# The record reader's libFuzzer target, built with clang in build-fuzz, run for FUZZ_SECONDS.
FUZZ_SECONDS ?= 600
fuzz-nrbf: setup
	@CXX=clang++ cmake -S fuzz -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build build-fuzz -j $(JOBS)
	@mkdir -p build-fuzz/corpus-nrbf
	@build-fuzz/fuzz-nrbf -max_total_time=$(FUZZ_SECONDS) -max_len=4096 -dict=fuzz/nrbf/nrbf.dict \
		-artifact_prefix=build-fuzz/ build-fuzz/corpus-nrbf tests/packages/nrbf/records fuzz/nrbf/corpus

clean:
	rm -rf $(BUILD) build-sanitize build-release build-fuzz
