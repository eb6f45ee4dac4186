#!/usr/bin/env bash
# Installs the Debian packages the program and its tests need.
set -euo pipefail
pkgs=(g++ cmake make ninja-build pkg-config qt6-base-dev libqt6sql6-sqlite qt6-translations-l10n libsqlite3-dev liblhasa-dev lhasa
      libbenchmark-dev fonts-ipafont xvfb xauth poppler-utils xdotool fuse3 libfuse3-dev)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends "${missing[@]}"
fi

