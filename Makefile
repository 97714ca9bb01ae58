# selfdoc: `make run` builds and starts the reader, `make test` builds and runs every test.
BUILD_DIR ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all build run test bench clean

all: build

build:
	@scripts/ensure-packages.sh build
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release -DSELFDOC_TESTS=OFF
	cmake --build $(BUILD_DIR) -j $(JOBS)

# The reader linked fully statically, with built-in terminal descriptions: build/selfdoc-static.
.PHONY: static
static:
	@scripts/ensure-packages.sh build
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release -DSELFDOC_TESTS=OFF
	cmake --build $(BUILD_DIR) --target selfdoc-static -j $(JOBS)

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

clean:
	rm -rf $(BUILD_DIR)
