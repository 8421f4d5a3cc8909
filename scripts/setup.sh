#!/usr/bin/env bash
# setup.sh [--main]: installs the Debian packages the build needs; does nothing when they are all present.
# --main installs only what the main job (scripts/main.sh) builds with: the module and talven-render.
set -euo pipefail

main_packages=(
  cmake g++ make ninja-build pkg-config
  libsndfile1-dev libstb-dev libfftw3-dev
  libegl-dev libgl-dev libgl1-mesa-dri libegl-mesa0 fonts-roboto-unhinted
)
packages=(
  "${main_packages[@]}"
  libgtest-dev libgmock-dev libbenchmark-dev
  lv2-dev liblilv-dev lilv-utils
  g++-mingw-w64-x86-64-posix googletest wine wine64
  clang-14 libclang-rt-14-dev
  libglx-dev libx11-dev
  xvfb xdotool x11-utils x11-apps imagemagick jalv jackd2 libsuil-0-0 dpkg-dev file
)
if [ "${1:-}" = "--main" ]; then
  packages=("${main_packages[@]}")
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update
  $SUDO apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends "${missing[@]}"
fi
