#!/usr/bin/env bash
# The reader loads no shared library it could do without: the C++ runtime is linked in and the
# maths library is not used, as each would map hundreds of KiB into every running reader.
#   shared_libraries_check.sh READER
set -euo pipefail
reader=$1
needed=$(readelf --dynamic --wide "$reader" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
unwanted=$(grep -E '^(libm|libstdc\+\+|libgcc_s)\.so' <<<"$needed" || true)
if [[ -n "$unwanted" ]]; then
  echo "$reader needs $(tr '\n' ' ' <<<"$unwanted")" >&2
  exit 1
fi
echo "ok: $reader needs $(tr '\n' ' ' <<<"$needed")"
