# selfdoc: `make run` builds and starts the reader, `make test` builds and runs every test.
# `make sanitize` runs the tests built with ASan and UBSan; `make fuzz` builds the fuzz targets and
# `make fuzz-smoke` runs each for FUZZ_SECONDS.
BUILD_DIR ?= build
SANITIZE_DIR ?= build-sanitize
FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 60
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

# Every finding ends the process that made it: UBSan's are fatal already (-fno-sanitize-recover).
SANITIZER_ENV = ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:strict_string_checks=1 \
                UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

.PHONY: all build run test bench sanitize fuzz fuzz-smoke clean

all: build

build:
	@scripts/ensure-packages.sh build
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release -DSELFDOC_TESTS=OFF
	cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	$(BUILD_DIR)/selfdoc

test:
	@scripts/ensure-packages.sh test
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release -DSELFDOC_TESTS=ON
	cmake --build $(BUILD_DIR) -j $(JOBS)
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

bench:
	@scripts/ensure-packages.sh bench
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release -DSELFDOC_TESTS=ON
	cmake --build $(BUILD_DIR) -j $(JOBS)
	$(BUILD_DIR)/bench/selfdoc_bench

sanitize:
	@scripts/ensure-packages.sh sanitize
	cmake -S . -B $(SANITIZE_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSELFDOC_TESTS=ON -DSELFDOC_SANITIZE=ON
	cmake --build $(SANITIZE_DIR) -j $(JOBS)
	cd $(SANITIZE_DIR) && $(SANITIZER_ENV) ctest --output-on-failure -j $(JOBS)

fuzz:
	@scripts/ensure-packages.sh fuzz
	cmake -S . -B $(FUZZ_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 -DSELFDOC_FUZZ=ON
	cmake --build $(FUZZ_DIR) -j $(JOBS)

fuzz-smoke: fuzz
	fuzz/run_fuzzers.sh $(FUZZ_DIR) $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR) $(FUZZ_DIR)
