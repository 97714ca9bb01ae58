#!/usr/bin/env bash
# Runs a command (emcmake, cmake --build) with the settings Debian's emscripten needs here:
#   emscripten-env.sh BUILD_DIR COMMAND...
# A configuration of its own in BUILD_DIR, whose cache (the system libraries emcc builds on its
# first run) is writable and not shared; NODE_PATH naming Debian's node modules, which emcc's
# scripts need and which a node that is not Debian's would not find.
set -euo pipefail
build_dir=$(mkdir -p "$1" && cd "$1" && pwd)
shift
config="$build_dir/emscripten.config"
if [[ ! -f "$config" ]]; then
  node=$(command -v nodejs || command -v node)
  cat >"$config" <<CONFIG
EMSCRIPTEN_ROOT = '/usr/share/emscripten'
LLVM_ROOT = '/usr/bin'
BINARYEN_ROOT = '/usr'
NODE_JS = '$node'
CACHE = '$build_dir/emscripten-cache'
FROZEN_CACHE = False
LLVM_ADD_VERSION = '14'
CLANG_ADD_VERSION = '14'
CONFIG
fi
modules=$(dirname "$(dpkg -L node-acorn | grep -m1 '/acorn$')")
export EM_CONFIG="$config" NODE_PATH="$modules${NODE_PATH:+:$NODE_PATH}" EMSDK_PYTHON=/usr/bin/python3
exec "$@"
