# Two entry points: `make play` and `make test`. Both install what is missing,
# configure and build as needed.
JOBS ?= $(shell nproc)
RELEASE := build/release
ASAN := build/asan
GEN := -G Ninja

.PHONY: setup build build-asan play test test-release test-asan bench fuzz clean web serve test-web bench-web

setup:
	@scripts/setup.sh

build: setup
	@test -f $(RELEASE)/build.ninja || cmake -S . -B $(RELEASE) $(GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMB_WERROR=ON
	@cmake --build $(RELEASE) -j $(JOBS)

build-asan: setup
	@test -f $(ASAN)/build.ninja || cmake -S . -B $(ASAN) $(GEN) -DCMAKE_BUILD_TYPE=Debug -DMB_WERROR=ON -DMB_SANITIZE=ON -DMB_BENCH=OFF
	@cmake --build $(ASAN) -j $(JOBS)

play: build
	@scripts/play.sh $(RELEASE)/merge-battle

# Every test, on three paths at once: the web libraries, web build and browser
# tests (the longest path from a clean clone, first), the normal build and its
# tests, and the ASan/UBSan build and its tests. Each path's output goes to
# build/test-logs/ and is printed whole when all have ended; the run fails if
# any path fails.
test: setup
	+@MAKE="$(MAKE)" scripts/test_paths.sh test-web test-release test-asan

test-release: build
	cd $(RELEASE) && ctest --output-on-failure -j $(JOBS)

test-asan: build-asan
	cd $(ASAN) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

# The speed and frame-time goals, one table (the window rows under Xvfb when
# there is no display). BENCH_CPUS=0-3 and LP_NUM_THREADS=4 match a 4-core machine.
bench: build
	@scripts/bench_table.py $(RELEASE)/bench/mb_bench

# Builds every parser's libFuzzer target with clang and runs each for
# FUZZ_SECONDS (default 60); prints executions and coverage per target.
fuzz: setup
	@JOBS=$(JOBS) scripts/fuzz.sh

clean:
	rm -rf build

# --- web build ---------------------------------------------------------------
# The game for a phone's browser in build/web: the libraries are built once from
# Debian's sources into a cache outside the checkout (scripts/web_libs.sh, in
# ~/.cache/merge-battle), then emscripten builds the game. `make serve` shows it
# on this machine.
WEB_CMAKE := build/web-cmake
PORT ?= 8000
export NODE_PATH ?= /usr/share/nodejs

web: setup
	@prefix=$$(JOBS=$(JOBS) scripts/web_libs.sh) && \
	  emcmake cmake -S . -B $(WEB_CMAKE) $(GEN) -DCMAKE_BUILD_TYPE=Release -DMB_WEB_LIBS="$$prefix" >/dev/null
	@cmake --build $(WEB_CMAKE) -j $(JOBS)

serve: web
	@echo "serving build/web at http://127.0.0.1:$(PORT)/ (Ctrl-C stops)"
	@python3 scripts/serve.py --port $(PORT) --bind 127.0.0.1 --directory build/web

# Installs tests/web's packages from its lock file unless they are there already.
NPM_CI = cd tests/web && { node -e "process.exit(require('./node_modules/playwright-core/package.json').version === \
  require('./package.json').devDependencies['playwright-core'] ? 0 : 1)" 2>/dev/null || \
  npm ci --no-audit --no-fund --loglevel=error; }

# The browser tests: Playwright (tests/web, pinned by its lock file) drives
# Debian's Chromium as a phone through the web build.
test-web: web
	@$(NPM_CI)
	cd tests/web && node --test --test-concurrency=1 game.test.mjs

# Speed figures of the web build (size, load time, battle frame times).
bench-web: web
	@$(NPM_CI)
	cd tests/web && node bench.mjs
