#!/usr/bin/env bash
# Builds everything and runs every test: the native suites through ctest, the page tests in
# Chromium, then the native suite in two second builds (sanitizers; clang with libc++).
# Installs what it needs first.
set -euo pipefail
cd "$(dirname "$0")"

araclar/betikler/paketler.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build
ctest --test-dir build --output-on-failure -j2
if [[ -x tests/sayfa/calistir.sh ]]; then
  tests/sayfa/calistir.sh
fi
# The native suite again: under AddressSanitizer and UndefinedBehaviorSanitizer, then built by
# clang with libc++ under ThreadSanitizer.
araclar/betikler/denetimli_test.sh adres
araclar/betikler/denetimli_test.sh clang
