#!/usr/bin/env bash
# Runs every fuzz target for SECONDS seconds, from its seed corpus (fuzz/corpus/TARGET) and the
# inputs earlier runs kept (BUILD_DIR/fuzz-corpus/TARGET). A finding ends the script with a failure,
# the input that made it saved in BUILD_DIR/fuzz-findings/.
#   run_fuzzers.sh BUILD_DIR SECONDS
set -euo pipefail
build_dir=$(cd "$1" && pwd) seconds=$2
source_dir=$(cd "$(dirname "$0")" && pwd)

# Longest inputs: a document of up to 9,999 bytes with keys after it; a block is 10,100 bytes.
declare -A max_len=([reader]=12000 [key_decoder]=4096 [text_encoding]=12000 [block_image]=10100 [bind_tool]=12000
  [markdown_layout]=16000)
export UBSAN_OPTIONS=print_stacktrace=1
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1

mkdir -p "$build_dir/fuzz-findings" "$build_dir/fuzz-logs"
for target in reader key_decoder text_encoding block_image bind_tool markdown_layout; do
  corpus="$build_dir/fuzz-corpus/$target"
  log="$build_dir/fuzz-logs/$target.log"
  mkdir -p "$corpus"
  echo "== $target: $seconds s"
  status=0
  "$build_dir/fuzz/${target}_fuzzer" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=2048 -len_control=0 \
      -max_len="${max_len[$target]}" -print_final_stats=1 \
      -artifact_prefix="$build_dir/fuzz-findings/$target-" \
      "$corpus" "$source_dir/corpus/$target" >"$log" 2>&1 || status=$?
  # What libFuzzer reached: the last status line (executions, coverage, features, corpus).
  grep -E '^#[0-9]+' "$log" | tail -n 1 || true
  grep -E '^Done [0-9]+ runs' "$log" || true
  if [[ $status -ne 0 ]]; then
    echo "$target found a fault (exit $status); its report:" >&2
    grep -v -E '^#[0-9]+' "$log" | tail -n 60 >&2
    exit 1
  fi
done
