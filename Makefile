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

# Builds the parsers' libFuzzer targets with clang and runs each for a minute.
fuzz: setup
	@test -f build/fuzz/build.ninja || cmake -S . -B build/fuzz $(GEN) -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMB_FUZZ=ON -DMB_BENCH=OFF
	@cmake --build build/fuzz -j $(JOBS) --target fuzz_pictures fuzz_data_files
	mkdir -p build/fuzz/corpus/pictures build/fuzz/corpus/data && cp data/*.json build/fuzz/corpus/data/
	build/fuzz/fuzz/fuzz_pictures -max_total_time=60 -rss_limit_mb=4096 build/fuzz/corpus/pictures
	build/fuzz/fuzz/fuzz_data_files -max_total_time=60 build/fuzz/corpus/data

clean:
	rm -rf build
