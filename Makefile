# selfdoc: `make run` builds and starts the reader, `make test` builds and runs every test.
# `make windows` cross-builds the Windows reader and tool, `make windows-test` tests them under Wine.
# `make web` builds the reader as one web page, `make web-test` tests it in headless Chromium.
# `make sanitize` runs the tests built with ASan and UBSan (it builds neither the benchmark nor the
# Windows end-to-end tests, which it does not run); `make fuzz` builds the fuzz targets and
# `make fuzz-smoke` runs each for FUZZ_SECONDS.
BUILD_DIR ?= build
SANITIZE_DIR ?= build-sanitize
FUZZ_DIR ?= build-fuzz
FUZZ_SECONDS ?= 60
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# `make install`: where the files go (PREFIX), and a staging root in front of it (DESTDIR).
PREFIX ?= /usr/local
DESTDIR ?=
# WERROR=ON turns compiler warnings into errors (CI sets it).
WERROR ?= OFF

# The Windows build (cross-compiled; its tests run under wine64).
WINDOWS_BUILD_DIR ?= build-windows
# The toolchain file is read once, when the folder is first configured; naming it again would only
# make CMake warn that it is unused.
WINDOWS_CONFIGURE = cmake -S . -B $(WINDOWS_BUILD_DIR) \
	$(if $(wildcard $(WINDOWS_BUILD_DIR)/CMakeCache.txt),,-DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake) \
	-DCMAKE_BUILD_TYPE=Release -DSELFDOC_WERROR=$(WERROR) \
	-DSELFDOC_HOST_BLOCK_TOOL=$(abspath $(BUILD_DIR))/make_block_source


# Every finding ends the process that made it: UBSan's are fatal already (-fno-sanitize-recover).
SANITIZER_ENV = ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:strict_string_checks=1 \
                UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
                LSAN_OPTIONS=suppressions=$(abspath scripts/lsan.supp)

.PHONY: all build run test bench sanitize fuzz fuzz-smoke clean install uninstall package windows windows-test
.PHONY: web web-test web-bench

# The web page reader (emscripten); the native build supplies its block and page tools.
WEB_BUILD_DIR ?= build-web
WEB_CONFIGURE = scripts/emscripten-env.sh $(WEB_BUILD_DIR) emcmake cmake -S . -B $(WEB_BUILD_DIR) \
	-DCMAKE_BUILD_TYPE=Release -DSELFDOC_TESTS=OFF -DSELFDOC_WERROR=$(WERROR) \
	-DSELFDOC_HOST_BLOCK_TOOL=$(abspath $(BUILD_DIR))/make_block_source \
	-DSELFDOC_HOST_PAGE_TOOL=$(abspath $(BUILD_DIR))/make_web_page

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

# `make install` keeps the list of what it put where (the packaging and the tests write CMake's own
# install_manifest.txt as well), so `make uninstall` with the same PREFIX and DESTDIR removes just
# those files and then the folders of selfdoc's own that are left empty.
INSTALLED_LIST = $(BUILD_DIR)/installed-files.txt
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD_DIR) --prefix "$(PREFIX)"
	cp $(BUILD_DIR)/install_manifest.txt $(INSTALLED_LIST)

uninstall:
	@test -f $(INSTALLED_LIST) || { echo "make uninstall: nothing installed from $(BUILD_DIR) (no $(INSTALLED_LIST))" >&2; exit 1; }
	while IFS= read -r file || [ -n "$$file" ]; do rm -f "$(DESTDIR)$$file"; done < $(INSTALLED_LIST)
	for folder in share/doc/selfdoc libexec/selfdoc; do \
	  if [ -d "$(DESTDIR)$(PREFIX)/$$folder" ]; then rmdir --ignore-fail-on-non-empty "$(DESTDIR)$(PREFIX)/$$folder"; fi; \
	done
	rm -f $(INSTALLED_LIST)

# The Debian package, build/selfdoc_VERSION_ARCH.deb.
package: build
	@scripts/ensure-packages.sh package
	cd $(BUILD_DIR) && cpack -G DEB

# The native build supplies the block generator and selfdoc-bind, which binds documents into the
# Windows reader (and, for the tests, the end-to-end harness); it is configured only if it is not
# already.
windows:
	@scripts/ensure-packages.sh windows
	test -f $(BUILD_DIR)/CMakeCache.txt || cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release -DSELFDOC_TESTS=OFF
	cmake --build $(BUILD_DIR) -j $(JOBS) --target make_block_source selfdoc-bind
	$(WINDOWS_CONFIGURE) -DSELFDOC_TESTS=OFF
	cmake --build $(WINDOWS_BUILD_DIR) -j $(JOBS)

windows-test:
	@scripts/ensure-packages.sh windows-test
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release -DSELFDOC_TESTS=ON -DSELFDOC_WERROR=$(WERROR)
	cmake --build $(BUILD_DIR) -j $(JOBS) --target make_block_source windows_e2e_tests
	$(WINDOWS_CONFIGURE) -DSELFDOC_TESTS=ON -DSELFDOC_HOST_BUILD_DIR=$(abspath $(BUILD_DIR))
	cmake --build $(WINDOWS_BUILD_DIR) -j $(JOBS)
	cd $(WINDOWS_BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

web:
	@scripts/ensure-packages.sh web
	test -f $(BUILD_DIR)/CMakeCache.txt || cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release -DSELFDOC_TESTS=OFF
	cmake --build $(BUILD_DIR) -j $(JOBS) --target make_block_source make_web_page selfdoc-bind
	$(WEB_CONFIGURE)
	scripts/emscripten-env.sh $(WEB_BUILD_DIR) cmake --build $(WEB_BUILD_DIR) -j $(JOBS)

# The page's tests compare it with the Linux reader: the native build's reader, selfdoc-bind
# and the screen reference come first.
web-test: web
	@scripts/ensure-packages.sh web-test
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release -DSELFDOC_TESTS=ON -DSELFDOC_WERROR=$(WERROR)
	cmake --build $(BUILD_DIR) -j $(JOBS) --target selfdoc selfdoc-bind web_reference_screens
	/usr/bin/python3 tests/web/web_page_test.py --page $(WEB_BUILD_DIR)/selfdoc.html --build $(BUILD_DIR)
	$(MAKE) --no-print-directory web-firefox-test

# The same key and screen tests in Firefox ESR over WebDriver BiDi (puppeteer-core from npm, in a
# folder of the build's, installed again only when the lock file changes).
FIREFOX_TEST_DIR = $(BUILD_DIR)/web-firefox
.PHONY: web-firefox-test
web-firefox-test:
	mkdir -p $(FIREFOX_TEST_DIR)
	cp tests/web/firefox/firefox_page_test.mjs tests/web/firefox/package.json $(FIREFOX_TEST_DIR)/
	cmp -s tests/web/firefox/package-lock.json $(FIREFOX_TEST_DIR)/package-lock.json && test -d $(FIREFOX_TEST_DIR)/node_modules || \
	  { cp tests/web/firefox/package-lock.json $(FIREFOX_TEST_DIR)/ && \
	    cd $(FIREFOX_TEST_DIR) && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --ignore-scripts --no-audit --no-fund; }
	node $(FIREFOX_TEST_DIR)/firefox_page_test.mjs --page $(WEB_BUILD_DIR)/selfdoc.html --build $(BUILD_DIR) --source .

# The page's size, first frame, time per key and idle CPU in headless Chromium, beside the Linux
# reader's (bench/web_bench.py).
web-bench: web
	@scripts/ensure-packages.sh web-test
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release -DSELFDOC_TESTS=ON
	cmake --build $(BUILD_DIR) -j $(JOBS) --target selfdoc selfdoc-bind selfdoc_bench
	/usr/bin/python3 bench/web_bench.py --page $(WEB_BUILD_DIR)/selfdoc.html --build $(BUILD_DIR)

sanitize:
	@scripts/ensure-packages.sh sanitize
	cmake -S . -B $(SANITIZE_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSELFDOC_TESTS=ON -DSELFDOC_SANITIZE=ON \
	  -DSELFDOC_BENCH=OFF -DSELFDOC_WINDOWS_E2E=OFF
	cmake --build $(SANITIZE_DIR) -j $(JOBS)
	cd $(SANITIZE_DIR) && $(SANITIZER_ENV) ctest --output-on-failure -j $(JOBS)

fuzz:
	@scripts/ensure-packages.sh fuzz
	cmake -S . -B $(FUZZ_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 -DSELFDOC_FUZZ=ON
	cmake --build $(FUZZ_DIR) -j $(JOBS)

fuzz-smoke: fuzz
	fuzz/run_fuzzers.sh $(FUZZ_DIR) $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD_DIR) $(WINDOWS_BUILD_DIR) $(WEB_BUILD_DIR) $(SANITIZE_DIR) $(FUZZ_DIR)
