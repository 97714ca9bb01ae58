#!/usr/bin/env bash
# Builds the reader with debug information and binds a document into it: the block marker must
# occur once in the reader's file whatever the build type.
#   debug_build_check.sh SOURCE_DIR WORK_DIR SELFDOC_BIND
set -euo pipefail
source_dir=$1 work_dir=$2 bind=$3
cmake -S "$source_dir" -B "$work_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSELFDOC_TESTS=OFF >/dev/null
cmake --build "$work_dir" --target selfdoc -j "$(nproc 2>/dev/null || echo 2)" >/dev/null
reader="$work_dir/selfdoc"
count=$(grep -c -a -o ZZZZZ "$reader" || true)
if [[ "$count" != 1 ]]; then
  echo "the block marker occurs $count times in the debug build of the reader" >&2
  exit 1
fi
printf 'Bound into a reader built with debug information.\n' >"$work_dir/doc.txt"
rm -f "$work_dir/bound"
"$bind" --viewer "$reader" "$work_dir/doc.txt" "$work_dir/bound"
"$work_dir/bound" | grep -q 'Bound into a reader built with debug information.'
echo "ok: one marker, bound and read back"
