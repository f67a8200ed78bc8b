#!/usr/bin/env bash
# Builds the launcher and runs its main job.
set -euo pipefail
cd "$(dirname "$0")"

araclar/paketler.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build
echo "== baslangic"
build/oskan baslangic
echo "== katalog_al"
build/oskan katalog_al
