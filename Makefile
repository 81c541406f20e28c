# Two entry points: `make play` and `make test`. Both install what is missing,
# configure and build as needed.
JOBS ?= $(shell nproc)
RELEASE := build/release
ASAN := build/asan
GEN := -G Ninja

.PHONY: setup build build-asan play test bench fuzz clean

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

test: build build-asan
	cd $(RELEASE) && ctest --output-on-failure -j $(JOBS)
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
