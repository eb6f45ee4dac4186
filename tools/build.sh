#!/usr/bin/env bash
# Configures and builds into ./build.
# A new build folder is made for Ninja when it is installed (its no-op and
# dependency checks cost next to nothing, where make's cost minutes of CPU);
# an existing build folder keeps the generator it was made with.
set -euo pipefail
cd "$(dirname "$0")/.."
generator=()
if [ ! -f build/CMakeCache.txt ] && command -v ninja >/dev/null; then
  generator=(-G Ninja)
fi
cmake -S . -B build "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"
