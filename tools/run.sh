#!/usr/bin/env bash
# Installs what is needed, builds, and starts the program. Its data folder
# is "data/" beside the executable (build/src/shell/data/); the program sets
# it up on its first start.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
tools/build.sh

# The postal-code database, built once from the fetched postal data. Without
# it the program still starts (its postal buttons say the file is missing).
data=build/src/shell/data
if [ ! -f "$data/yubin.mdb" ]; then
  if tools/yubin/build-yubin.sh build/yubin/yubin.mdb; then
    mkdir -p "$data"
    cp build/yubin/yubin.mdb "$data/yubin.mdb.part" && mv "$data/yubin.mdb.part" "$data/yubin.mdb"
  else
    echo "run.sh: the postal database could not be built; starting without it" >&2
  fi
fi
exec build/src/shell/ozk "$@"
