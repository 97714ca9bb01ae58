#!/usr/bin/env bash
# The manual pages as man reads them: no warnings from `man --warnings`, and every option that
# selfdoc-bind's usage names documented in selfdoc-bind(1).
#   man_pages_test.sh MAN_DIR SELFDOC_BIND
set -euo pipefail
man_dir=$1
bind=$2
status=0

for page in "$man_dir/selfdoc.1" "$man_dir/selfdoc-bind.1"; do
  # man-db sandboxes groff with seccomp, which some containers refuse; the check needs no sandbox.
  if ! warnings=$(MAN_DISABLE_SECCOMP=1 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 > /dev/null); then
    echo "FAIL: man cannot format $page: $warnings"
    status=1
  elif [[ -n "$warnings" ]]; then
    echo "FAIL: man --warnings on $page:"
    echo "$warnings"
    status=1
  fi
done

# In the page's source an option's dashes are written \-.
source_text=$(sed 's/\\-/-/g' "$man_dir/selfdoc-bind.1")
for option in $("$bind" --help | grep -o -- '--[a-z0-9][a-z0-9-]*' | sort -u) -h; do
  if ! grep -q -e "$option" <<< "$source_text"; then
    echo "FAIL: selfdoc-bind.1 does not document $option"
    status=1
  fi
done
[[ $status -eq 0 ]] && echo "PASS: the manual pages"
exit $status
