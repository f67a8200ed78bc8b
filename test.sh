#!/usr/bin/env bash
# Builds everything and runs every test: the native suites through ctest, the page tests in
# Chromium, then the native suite in two second builds (sanitizers; clang with libc++).
# Installs what it needs first. Prints how long each step took at the end.
set -euo pipefail
cd "$(dirname "$0")"

sureler=()
adim() {  # adim AD KOMUT...: runs one step and notes its wall time
  local ad=$1 bas=$SECONDS
  shift
  "$@"
  sureler+=("$(printf '%-34s %5d s' "$ad" $((SECONDS - bas)))")
}
ozet() { printf '\nSüreler:\n'; printf '  %s\n' "${sureler[@]}"; }
trap ozet EXIT

adim "paketler" araclar/betikler/paketler.sh
adim "derleme" bash -c 'cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo &&
  cmake --build build'
adim "ctest" ctest --test-dir build --output-on-failure -j2
if [[ -x tests/sayfa/calistir.sh ]]; then
  adim "sayfa testleri" tests/sayfa/calistir.sh
fi
# The native suite again: under AddressSanitizer and UndefinedBehaviorSanitizer, then built by
# clang with libc++ under ThreadSanitizer.
adim "adres denetimli derleme ve test" araclar/betikler/denetimli_test.sh adres
adim "clang derlemesi ve test" araclar/betikler/denetimli_test.sh clang
