#!/usr/bin/env bash
# The static reader is linked statically: no program interpreter to load it and no dynamic
# section, so it needs no shared library of the system it runs on.
#   static_check.sh READER
set -euo pipefail
reader=$1
headers=$(readelf --program-headers --wide "$reader")
if grep -q 'INTERP' <<<"$headers"; then
  echo "$reader names a program interpreter:" >&2
  grep -A1 'INTERP' <<<"$headers" >&2
  exit 1
fi
if grep -q 'DYNAMIC' <<<"$headers"; then
  echo "$reader has a dynamic section:" >&2
  readelf --dynamic "$reader" >&2
  exit 1
fi
echo "ok: $reader is statically linked"
