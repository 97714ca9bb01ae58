#!/usr/bin/env bash
# The Windows files as they are handed out: stripped, with a version resource and an application
# manifest, importing only system DLLs, the reader with its block marker once; then selfdoc-bind.exe
# under Wine binds a Windows and a Linux reader into the same bytes as the Linux selfdoc-bind, and
# a document bound into the stripped reader shows its text.
#   windows_files_check.sh WINE64 WINDOWS_BUILD_DIR NATIVE_BUILD_DIR VERSION
set -euo pipefail
wine=$1 windows=$2 native=$3 version=$4
objdump=x86_64-w64-mingw32-objdump
windres=x86_64-w64-mingw32-windres
status=0
fail() { echo "FAIL: $*"; status=1; }

# The DLLs every Windows has; a static build needs nothing else.
system_dlls='^(KERNEL32|msvcrt|bcrypt|USER32|ADVAPI32)\.dll$'

for program in selfdoc selfdoc-bind; do
  exe="$windows/$program.exe"
  [[ "$($objdump -t "$exe")" == *"no symbols"* ]] || fail "$program.exe has a symbol table (not stripped)"
  if $objdump -h "$exe" | grep -q '\.debug'; then fail "$program.exe has debug sections"; fi

  resources=$($windres -i "$exe" -O rc)
  for field in "ProductName\", \"selfdoc\"" "FileVersion\", \"$version\"" \
               "ProductVersion\", \"$version\"" "OriginalFilename\", \"$program.exe\"" \
               "FileDescription\", \"$program"; do
    grep -qF "VALUE \"$field" <<< "$resources" || fail "$program.exe: no version field $field"
  done
  grep -q '^1 24 /\* RT_MANIFEST \*/' <<< "$resources" || fail "$program.exe: no application manifest"
  grep -qF '<activeCodePage xmlns=""http://schemas.microsoft.com/SMI/2019/WindowsSettings"">UTF-8</activeCodePage>' <<< "$resources" ||
    fail "$program.exe: the manifest does not ask for the UTF-8 code page"
  grep -qF '<supportedOS Id=""{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}""/>' <<< "$resources" ||
    fail "$program.exe: the manifest does not name Windows 10 and 11"

  while read -r dll; do
    [[ "$dll" =~ $system_dlls ]] || fail "$program.exe imports $dll, which is no system DLL"
  done < <($objdump -p "$exe" | awk '/DLL Name:/ {print $3}')
done

markers=$(grep -a -o ZZZZZ "$windows/selfdoc.exe" | wc -l)
[[ "$markers" == 1 ]] || fail "the block marker occurs $markers times in selfdoc.exe"

work=$(mktemp -d "${TMPDIR:-/tmp}/selfdoc-windows-files-XXXXXX")
trap 'rm -rf "$work"' EXIT
cp "$windows/selfdoc.exe" "$windows/selfdoc-bind.exe" "$native/selfdoc" "$work/"
printf 'f\xc3\xa9 Shipped\nBox \xe2\x95\x94\xe2\x95\x90\xe2\x95\x97, 1{link end}\n{anchor end}{b}the end{/b}\n' > "$work/doc.txt"
cd "$work"
for reader in selfdoc.exe selfdoc; do
  "$native/selfdoc-bind" --viewer "$reader" doc.txt "linux-bound-$reader"
  "$wine" selfdoc-bind.exe --viewer "$reader" doc.txt "wine-bound-$reader" 2> wine.err ||
    { cat wine.err; fail "selfdoc-bind.exe cannot bind $reader"; continue; }
  cmp -s "linux-bound-$reader" "wine-bound-$reader" ||
    fail "selfdoc-bind.exe binds $reader into other bytes than the Linux selfdoc-bind"
done
# The Windows tool reads no Markdown: it says where to bind it and writes nothing.
printf '# Guide\n\nText.\n' > guide.md
if "$wine" selfdoc-bind.exe guide.md guide.exe 2> markdown.err; then
  fail "selfdoc-bind.exe bound Markdown it cannot read"
fi
grep -q 'bind the Markdown with selfdoc-bind on Linux' markdown.err ||
  fail "selfdoc-bind.exe refuses Markdown without saying where to bind it: $(cat markdown.err)"
[[ ! -e guide.exe ]] || fail "selfdoc-bind.exe left guide.exe behind after refusing Markdown"
# The guide, bound from Markdown by the Linux tool at build time, is a reader of its own.
[[ -f "$windows/selfdoc-guide.exe" ]] || fail "the build made no selfdoc-guide.exe"
"$native/selfdoc-bind" --show "$windows/selfdoc-guide.exe" | grep -qx 'Title: The selfdoc guide' ||
  fail "selfdoc-guide.exe does not carry the guide"

shown=$("$wine" linux-bound-selfdoc.exe | tr -d '\r')
[[ "$shown" == $'Box ╔═╗, 1\nthe end' ]] || fail "the stripped reader, bound, shows: $shown"

[[ $status -eq 0 ]] && echo "PASS: stripped, versioned, manifested files that bind alike"
exit $status
