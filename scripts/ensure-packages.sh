#!/usr/bin/env bash
# Checks for the Debian packages a make target needs and installs the missing ones with apt-get
# when run as root; otherwise prints the exact apt-get line to run and fails.
#   ensure-packages.sh build|test|bench
set -euo pipefail

build=(g++ cmake make pkg-config libncurses-dev)
test=(libgtest-dev libvterm-dev ncurses-base)
bench=(less libvterm-dev valgrind strace)

case "${1:-build}" in
  build) wanted=("${build[@]}") ;;
  test) wanted=("${build[@]}" "${test[@]}") ;;
  bench) wanted=("${build[@]}" "${test[@]}" "${bench[@]}") ;;
  *) echo "ensure-packages.sh: unknown target '$1' (build, test or bench)" >&2; exit 2 ;;
esac

missing=()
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
