#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing
# (clang and its fuzzer runtime for the fuzz build, which a test compiles).
set -euo pipefail
pkgs=(build-essential cmake pkg-config ninja-build lld
      libsdl2-dev libsdl2-image-dev libphysfs-dev libtinyxml-dev
      libgtest-dev libgmock-dev libbenchmark-dev
      libfreetype-dev fonts-dejavu-core librsvg2-bin
      sox libsox-fmt-all libvorbis-dev libogg-dev zip python3
      clang libclang-rt-dev)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  # Another install running at the same time holds the lock: wait for it.
  lock=(-o DPkg::Lock::Timeout=600)
  $sudo_cmd apt-get "${lock[@]}" update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get "${lock[@]}" install -y -qq "${missing[@]}"
fi
