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
arka=""
ozet() {
  # A step that failed leaves no build behind it running.
  if [[ -n "$arka" ]] && kill -0 "$arka" 2>/dev/null; then kill -- -"$arka" 2>/dev/null || true; fi
  printf '\nSüreler:\n'
  printf '  %s\n' "${sureler[@]}"
}
trap ozet EXIT

adim "paketler" araclar/betikler/paketler.sh
adim "derleme" bash -c 'cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo &&
  cmake --build build'
# The sanitizer build compiles at the lowest priority while the ordinary and page tests run:
# they leave much of the machine idle (waiting on servers, the browser, timers) and take it
# back whenever they need it.
mkdir -p build
rm -f build/adres-derleme.durum
setsid bash -c 'nice -n 19 araclar/betikler/denetimli_test.sh adres derle >build/adres-derleme.log 2>&1
  echo $? >build/adres-derleme.durum' &
arka=$!
adim "ctest" ctest --test-dir build --output-on-failure -j2
if [[ -x tests/sayfa/calistir.sh ]]; then
  adim "sayfa testleri" tests/sayfa/calistir.sh
fi
# The native suite again: under AddressSanitizer and UndefinedBehaviorSanitizer, then built by
# clang with libc++ under ThreadSanitizer.
adim "adres derlemesinin kalanı" wait "$arka"
tail -n 3 build/adres-derleme.log
if [[ "$(cat build/adres-derleme.durum)" != 0 ]]; then
  cat build/adres-derleme.log
  exit 1
fi
adim "adres denetimli testler" araclar/betikler/denetimli_test.sh adres sina
adim "clang derlemesi ve test" araclar/betikler/denetimli_test.sh clang
