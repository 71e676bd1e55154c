#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, skipping those already there.
# With TAVRIN_DRY_RUN=1 it only says which it would install.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config ccache git zip unzip
  clang clang-format libclang-rt-14-dev
  libsdl2-dev libgles-dev libegl-dev libgl1-mesa-dri
  libopenal-dev libsndfile1-dev libpng-dev zlib1g-dev libminizip-dev libcurl4-openssl-dev
  ca-certificates nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev python3 openssl
  libfreetype-dev libcairo2-dev fonts-dejavu-core fonts-wqy-microhei
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ] && [ "${TAVRIN_DRY_RUN:-}" = 1 ]; then
  echo "setup: would install ${missing[*]}"
elif [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
  "${sudo_cmd[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi
