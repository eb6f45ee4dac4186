#!/usr/bin/env bash
# Installs what is needed, builds, and starts the program. Its data folder
# is "data/" beside the executable (build/src/shell/data/), created on the
# first start.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
tools/build.sh
exec build/src/shell/ozk "$@"
