# selfdoc: `make run` builds and starts the reader, `make test` builds and runs every test.
BUILD_DIR ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# `make install`: where the files go (PREFIX), and a staging root in front of it (DESTDIR).
PREFIX ?= /usr/local
DESTDIR ?=
# WERROR=ON turns compiler warnings into errors (CI sets it).
WERROR ?= OFF

.PHONY: all build run test bench clean install package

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
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release -DSELFDOC_TESTS=ON -DSELFDOC_WERROR=$(WERROR)
	cmake --build $(BUILD_DIR) -j $(JOBS)
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

bench:
	@scripts/ensure-packages.sh bench
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release -DSELFDOC_TESTS=ON
	cmake --build $(BUILD_DIR) -j $(JOBS)
	$(BUILD_DIR)/bench/selfdoc_bench

install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD_DIR) --prefix "$(PREFIX)"

# The Debian package, build/selfdoc_VERSION_ARCH.deb.
package: build
	@scripts/ensure-packages.sh package
	cd $(BUILD_DIR) && cpack -G DEB

clean:
	rm -rf $(BUILD_DIR)
