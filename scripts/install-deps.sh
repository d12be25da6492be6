#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and ./run need. Idempotent:
# it only touches apt when a package is actually missing.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config ccache
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev clang-format-14
  qt6-base-dev qt6-base-dev-tools libgl-dev
  xvfb xauth xdotool x11-utils imagemagick fonts-dejavu-core
  qt6-svg-dev librsvg2-bin
  dpkg-dev file desktop-file-utils shared-mime-info
  man-db groff-base lintian
  ser2net
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q '^install ok installed$'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]} == 0)); then
  exit 0
fi

echo "Installing missing packages: ${missing[*]}" >&2
SUDO=""
if [[ $(id -u) -ne 0 ]]; then SUDO="sudo"; fi
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
