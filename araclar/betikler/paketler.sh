#!/usr/bin/env bash
# Installs the Debian packages the launcher needs to build and to test, only the missing ones.
#   araclar/betikler/paketler.sh          build and test dependencies
set -euo pipefail

paketler=(
  cmake ninja-build g++ pkg-config ca-certificates
  libcurl4-openssl-dev libssl-dev libzstd-dev nlohmann-json3-dev libasio-dev libicu-dev
  libcli11-dev libgtest-dev zstd openssl
  libwebkit2gtk-4.1-dev libgtk-3-dev xvfb xauth dbus-x11 xdg-utils imagemagick xdotool
  nginx
  python3-fusepy fuse3
  dpkg-dev file lintian
  libspdlog-dev
  clang libclang-rt-14-dev googletest
  clang-19 libclang-rt-19-dev libc++-19-dev libc++abi-19-dev
)

eksik=()
for p in "${paketler[@]}"; do
  durum=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$durum" == "install ok installed" ]] || eksik+=("$p")
done
# Node.js and npm for the page tests; any installed node will do.
command -v node >/dev/null 2>&1 || eksik+=(nodejs)
command -v npm >/dev/null 2>&1 || eksik+=(npm)

if ((${#eksik[@]})); then
  echo "Eksik paketler kuruluyor: ${eksik[*]}"
  SUDO=""
  [[ $(id -u) -eq 0 ]] || SUDO=sudo
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get -o DPkg::Lock::Timeout=300 update -qq
  $SUDO apt-get -o DPkg::Lock::Timeout=300 install -y -qq --no-install-recommends "${eksik[@]}"
fi
