#!/usr/bin/env bash
# Checks for the Debian packages a make target needs and installs the missing ones with apt-get
# when run as root; otherwise prints the exact apt-get line to run and fails.
#   ensure-packages.sh build|test|bench|package|windows|windows-test|web|web-test|sanitize|fuzz
set -euo pipefail

# libcmark-gfm: the Markdown parser selfdoc-bind reads Markdown with.
build=(g++ cmake make pkg-config libncurses-dev ncurses-base libcmark-gfm-dev libcmark-gfm-extensions-dev)
# xvfb, xterm, xdotool, imagemagick and xclip: the real xterm the reader is tried in; lintian:
# the package's check. The terminal profiles bring their own descriptions.
test=(libgtest-dev libvterm-dev ncurses-base man-db groff-base dpkg-dev file
      xvfb xterm xdotool imagemagick xclip lintian)
bench=(less libvterm-dev valgrind strace)
# cpack's Debian generator works out the dependencies with dpkg-shlibdeps and file.
package=(dpkg-dev file)
windows=(g++-mingw-w64-x86-64-posix wine64)
windows_test=(googletest)
# The web page reader: Debian's emscripten (with its node and node modules); its tests drive
# Chromium through its WebDriver from Python.
web=(emscripten)
# Firefox ESR is the second engine, driven by puppeteer-core from npm (node and npm: Debian's,
# where the machine has none of its own).
web_test=(libgtest-dev libvterm-dev ncurses-base chromium chromium-driver python3-selenium firefox-esr)
# g++'s sanitizer runtimes; clang 14 with libFuzzer, and the terminal descriptions the key
# decoder's fuzzer reads.
sanitize=(libasan8 libubsan1)
fuzz=(clang-14 libclang-rt-14-dev ncurses-base)

case "${1:-build}" in
  build) wanted=("${build[@]}") ;;
  test) wanted=("${build[@]}" "${test[@]}") ;;
  bench) wanted=("${build[@]}" "${test[@]}" "${bench[@]}") ;;
  package) wanted=("${build[@]}" "${package[@]}") ;;
  windows) wanted=("${build[@]}" "${windows[@]}") ;;
  windows-test) wanted=("${build[@]}" "${test[@]}" "${windows[@]}" "${windows_test[@]}") ;;
  web) wanted=("${build[@]}" "${web[@]}") ;;
  web-test) wanted=("${build[@]}" "${web[@]}" "${web_test[@]}") ;;
  sanitize) wanted=("${build[@]}" "${test[@]}" "${sanitize[@]}") ;;
  fuzz) wanted=("${build[@]}" "${fuzz[@]}") ;;
  *) echo "ensure-packages.sh: unknown target '$1' (build, test, bench, package, windows, windows-test, web, web-test, sanitize or fuzz)" >&2; exit 2 ;;
esac

missing=()
if [[ "${1:-build}" == web-test ]] && ! command -v npm > /dev/null; then
  wanted+=(nodejs npm)
fi
for package in "${wanted[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

if [[ $(id -u) -eq 0 ]]; then
  echo "Installing missing packages: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "Missing Debian packages. Install them with:" >&2
  echo "  sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
