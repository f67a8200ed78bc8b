#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in a folder of their own and runs each one for a
# bounded time, starting from the seed corpus in tests/fuzz/tohum/<target>/.
#   tests/fuzz/calistir.sh [SECONDS] [TARGET...]
#     SECONDS  time per target (default 20); TARGET among: manifest imza guvenli_yol ayarlar
#              kayitlar plan adres hiz (default all)
#   OSKAN_FUZZ_KLASORU  the clang build folder (default build-fuzz in the source tree)
# Inputs may grow to 300,000 bytes (libFuzzer's default stops at 4096), so deep nesting and
# size blow-ups are within reach. New inputs go to <folder>/korpus/<target>/ (the committed seeds stay as they are); a crash
# leaves its input in <folder>/bulgular/. Exit 0 when nothing was found, 1 when a target
# crashed, 77 when clang or its libFuzzer runtime is missing (ctest counts that as skipped).
set -euo pipefail

kok=$(cd "$(dirname "$0")/../.." && pwd)
sure=${1:-20}
(($# > 0)) && shift
hedefler=("$@")
((${#hedefler[@]})) || hedefler=(manifest imza guvenli_yol ayarlar kayitlar plan adres hiz)
klasor=${OSKAN_FUZZ_KLASORU:-$kok/build-fuzz}

if ! command -v clang >/dev/null || ! command -v clang++ >/dev/null; then
  echo "clang yok: bulanıklaştırma atlandı (araclar/betikler/paketler.sh kurar)"
  exit 77
fi
deneme=$(mktemp -d)
trap 'rm -rf "$deneme"' EXIT
echo 'extern "C" int LLVMFuzzerTestOneInput(const char*, unsigned long) { return 0; }' >"$deneme/d.cpp"
if ! clang++ -fsanitize=fuzzer,address "$deneme/d.cpp" -o "$deneme/d" 2>"$deneme/hata"; then
  echo "libFuzzer çalışma kitaplığı yok (libclang-rt-14-dev): bulanıklaştırma atlandı"
  exit 77
fi

cmake -S "$kok" -B "$klasor" -G Ninja -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOSKAN_FUZZ=ON -DOSKAN_KABUK=OFF >/dev/null
cmake --build "$klasor" --target "${hedefler[@]/%/_fuzz}"

mkdir -p "$klasor/bulgular"
sonuc=0
for h in "${hedefler[@]}"; do
  mkdir -p "$klasor/korpus/$h"
  if ! "$klasor/tests/fuzz/${h}_fuzz" -max_total_time="$sure" -timeout=10 -rss_limit_mb=2048 \
      -max_len=300000 \
      -dict="$kok/tests/fuzz/json.dict" -print_final_stats=1 \
      -artifact_prefix="$klasor/bulgular/$h-" \
      "$klasor/korpus/$h" "$kok/tests/fuzz/tohum/$h" >"$klasor/$h.log" 2>&1; then
    echo "$h: BULGU (ayrıntı: $klasor/$h.log)"
    grep -E "BULGU|ERROR|SUMMARY" "$klasor/$h.log" | head -5 || true
    sonuc=1
  else
    calisma=$(grep -oP 'stat::number_of_executed_units:\s*\K[0-9]+' "$klasor/$h.log" || echo "?")
    echo "$h: ${sure} s, $calisma çalıştırma, bulgu yok"
  fi
done
exit $sonuc
