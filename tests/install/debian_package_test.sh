#!/usr/bin/env bash
# The Debian package that `cpack -G DEB` makes: its files, modes and fields. With --install it
# also installs the package with dpkg -i, runs what it installed, removes it with dpkg -r and
# checks that nothing is left. That part changes the machine, so it runs only as root and when
# SELFDOC_DEB_INSTALL_TEST=1, and never over a selfdoc that is already there; otherwise it is
# skipped (exit code 77).
#   debian_package_test.sh BUILD_DIR [--install]
set -euo pipefail
build=$1
install=${2:-}

skip() { echo "SKIP: $*"; exit 77; }
if [[ "$install" == --install ]]; then
  [[ "${SELFDOC_DEB_INSTALL_TEST:-}" == 1 ]] || skip "set SELFDOC_DEB_INSTALL_TEST=1 to install the package and remove it again"
  [[ $(id -u) -eq 0 ]] || skip "dpkg -i needs root"
  status=$(dpkg-query -W -f='${db:Status-Status}' selfdoc 2>/dev/null || true)
  [[ -z "$status" || "$status" == not-installed ]] || skip "a selfdoc package is already on this machine ($status)"
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/selfdoc-deb-XXXXXX")
installed=0
cleanup() {
  if [[ $installed -eq 1 ]]; then dpkg -r selfdoc > /dev/null 2>&1 || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" > "$work/cpack.log" 2>&1; then
  cat "$work/cpack.log"
  echo "FAIL: cpack -G DEB"
  exit 1
fi
deb=$(ls "$work"/*.deb)

expected='-rw-r--r-- root/root ./usr/share/doc/selfdoc/README.md
-rw-r--r-- root/root ./usr/share/doc/selfdoc/selfdoc-sample.txt
-rw-r--r-- root/root ./usr/share/man/man1/selfdoc-bind.1
-rw-r--r-- root/root ./usr/share/man/man1/selfdoc.1
-rwxr-xr-x root/root ./usr/bin/selfdoc
-rwxr-xr-x root/root ./usr/bin/selfdoc-bind
-rwxr-xr-x root/root ./usr/share/doc/selfdoc/selfdoc-sample'
actual=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $1, $2, $6}' | LC_ALL=C sort)
if [[ "$actual" != "$expected" ]]; then
  echo "FAIL: the package's files differ:"
  diff <(echo "$expected") <(echo "$actual") || true
  exit 1
fi
version=$("$build/selfdoc-bind" --version)
[[ "$(dpkg-deb -f "$deb" Package)" == selfdoc ]] || { echo "FAIL: the package is not named selfdoc"; exit 1; }
[[ "selfdoc-bind $(dpkg-deb -f "$deb" Version)" == "$version" ]] ||
  { echo "FAIL: package version $(dpkg-deb -f "$deb" Version), tool: $version"; exit 1; }
[[ -n "$(dpkg-deb -f "$deb" Depends)" ]] || { echo "FAIL: the package names no dependencies"; exit 1; }
echo "PASS: the package's files and fields"
[[ "$install" == --install ]] || exit 0

dpkg -i "$deb" > "$work/dpkg-i.log" 2>&1 || { cat "$work/dpkg-i.log"; echo "FAIL: dpkg -i"; exit 1; }
installed=1
dpkg -L selfdoc > "$work/paths"
[[ "$(/usr/bin/selfdoc-bind --version)" == "$version" ]] || { echo "FAIL: the installed selfdoc-bind"; exit 1; }
printf 'From the package\n' > "$work/doc.txt"
/usr/bin/selfdoc-bind "$work/doc.txt" "$work/doc"
[[ "$("$work/doc" | cat)" == "From the package" ]] || { echo "FAIL: a copy of the installed reader"; exit 1; }

dpkg -r selfdoc > "$work/dpkg-r.log" 2>&1 || { cat "$work/dpkg-r.log"; echo "FAIL: dpkg -r"; exit 1; }
installed=0
status=$(dpkg-query -W -f='${db:Status-Status}' selfdoc 2>/dev/null || true)
[[ -z "$status" || "$status" == not-installed ]] || { echo "FAIL: after dpkg -r the package is $status"; exit 1; }
left=0
while read -r path; do
  # Folders the package shares with the system stay; its own must go.
  if [[ -f "$path" || ( -d "$path" && "$path" == */selfdoc ) ]]; then echo "left behind: $path"; left=1; fi
done < "$work/paths"
[[ $left -eq 0 ]] || { echo "FAIL: dpkg -r left files behind"; exit 1; }
echo "PASS: dpkg -i and dpkg -r leave nothing behind"
