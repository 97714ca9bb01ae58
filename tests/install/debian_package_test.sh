#!/usr/bin/env bash
# The Debian package that `cpack -G DEB` makes: its files, modes and fields, lintian's verdict (no
# error, no warning; the informational and pedantic tags are shown), and its stripped reader, which
# selfdoc-bind must still bind. With --install it
# also installs the package with dpkg -i, runs what it installed, removes it with dpkg -r and
# checks that nothing is left. That part changes the machine, so it runs only as root and when
# SELFDOC_DEB_INSTALL_TEST=1, and never over a selfdoc that is already there; otherwise it is
# skipped (exit code 77).
#   debian_package_test.sh BUILD_DIR TERMINFO_LINKED_IN (1 or 0) [--install]
set -euo pipefail
build=$1
terminfo_linked_in=$2
install=${3:-}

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
-rw-r--r-- root/root ./usr/share/doc/selfdoc/changelog.gz
-rw-r--r-- root/root ./usr/share/doc/selfdoc/copyright
-rw-r--r-- root/root ./usr/share/doc/selfdoc/selfdoc-sample.txt
-rw-r--r-- root/root ./usr/share/man/man1/selfdoc-bind.1.gz
-rw-r--r-- root/root ./usr/share/man/man1/selfdoc.1.gz
-rwxr-xr-x root/root ./usr/bin/selfdoc
-rwxr-xr-x root/root ./usr/bin/selfdoc-bind
-rwxr-xr-x root/root ./usr/libexec/selfdoc/selfdoc-sample'
if [[ "$terminfo_linked_in" == 1 ]]; then
  expected+=$'\n-rw-r--r-- root/root ./usr/share/lintian/overrides/selfdoc'
  expected=$(LC_ALL=C sort <<< "$expected")
fi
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

# lintian as a Debian packager runs it. It warns when run as root; that line is not a finding.
lintian_status=0
lintian --fail-on error,warning --display-info --pedantic "$deb" > "$work/lintian.log" 2>&1 ||
  lintian_status=$?
grep -v '^running with root privileges' "$work/lintian.log" || true
[[ $lintian_status -eq 0 ]] || { echo "FAIL: lintian reports errors or warnings (exit $lintian_status)"; exit 1; }
echo "PASS: lintian"

# The packaged programs are stripped, the manual pages are what man reads, and the stripped reader
# still carries its block marker once: the packaged tool binds it, and the copy shows the text.
dpkg-deb -x "$deb" "$work/root"
for program in usr/bin/selfdoc usr/bin/selfdoc-bind usr/libexec/selfdoc/selfdoc-sample; do
  file -b "$work/root/$program" | grep -q ', stripped' || { echo "FAIL: $program is not stripped"; exit 1; }
done
for page in selfdoc selfdoc-bind; do
  zcat "$work/root/usr/share/man/man1/$page.1.gz" | cmp -s - "$(dirname "$0")/../../docs/man/$page.1" ||
    { echo "FAIL: $page.1.gz is not docs/man/$page.1"; exit 1; }
done
printf 'Bound into the packaged reader\n' > "$work/packaged.txt"
"$work/root/usr/bin/selfdoc-bind" --viewer "$work/root/usr/bin/selfdoc" "$work/packaged.txt" "$work/packaged"
[[ "$("$work/packaged" | cat)" == "Bound into the packaged reader" ]] ||
  { echo "FAIL: a copy of the packaged, stripped reader"; exit 1; }
[[ "$("$work/root/usr/libexec/selfdoc/selfdoc-sample" | head -c 1)" != "" ]] ||
  { echo "FAIL: the packaged sample shows nothing"; exit 1; }
echo "PASS: stripped programs that bind and run"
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
