#!/usr/bin/env bash
# `make install` into a staging folder: the two programs, the manual pages (gzipped), the sample
# reader, and the documentation with the copyright and changelog, with their modes, nothing else;
# the installed selfdoc-bind finds the installed reader beside it.
#   install_layout_test.sh BUILD_DIR TERMINFO_LINKED_IN (1 or 0)
set -euo pipefail
build=$1
terminfo_linked_in=$2
stage=$(mktemp -d "${TMPDIR:-/tmp}/selfdoc-install-XXXXXX")
trap 'rm -rf "$stage"' EXIT

DESTDIR="$stage/root" cmake --install "$build" --prefix /usr/local > /dev/null
prefix="$stage/root/usr/local"

expected='644 usr/local/share/doc/selfdoc/README.md
644 usr/local/share/doc/selfdoc/changelog.gz
644 usr/local/share/doc/selfdoc/copyright
644 usr/local/share/doc/selfdoc/selfdoc-sample.txt
644 usr/local/share/man/man1/selfdoc-bind.1.gz
644 usr/local/share/man/man1/selfdoc.1.gz
755 usr/local/bin/selfdoc
755 usr/local/bin/selfdoc-bind
755 usr/local/libexec/selfdoc/selfdoc-sample'
# The package's note to lintian (there with the terminfo library linked in) is the package's
# alone: a plain install never puts it under the prefix.
actual=$(find "$stage/root" -type f -printf '%m %P\n' | LC_ALL=C sort)
if [[ "$actual" != "$expected" ]]; then
  echo "FAIL: the installed files differ:"
  diff <(echo "$expected") <(echo "$actual") || true
  exit 1
fi

cmp -s "$build/selfdoc-sample" "$prefix/libexec/selfdoc/selfdoc-sample" ||
  { echo "FAIL: the installed sample is not the one the build bound"; exit 1; }

# Without --viewer, the installed tool copies the installed reader.
printf 'Installed and bound\n' > "$stage/doc.txt"
"$prefix/bin/selfdoc-bind" "$stage/doc.txt" "$stage/doc"
shown=$("$stage/doc" | cat)
[[ "$shown" == "Installed and bound" ]] || { echo "FAIL: the bound copy shows: $shown"; exit 1; }
echo "PASS: the installed layout under DESTDIR and PREFIX"
