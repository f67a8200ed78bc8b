#!/usr/bin/env bash
# Builds the native suite a second way, in a folder of its own, and runs it there:
#   araclar/betikler/denetimli_test.sh adres   g++ with AddressSanitizer and UndefinedBehaviorSanitizer;
#                                     every native test (build-adres)
#   araclar/betikler/denetimli_test.sh clang   clang with libc++, the toolchain of macOS, warnings as
#                                     errors, and ThreadSanitizer; every native test but the
#                                     publisher's (build-clang)
# A second argument does one half: "derle" only builds, "sina" only runs the tests of a folder
# already built (./test.sh builds one while the ordinary tests run).
# A sanitizer's report stops the program that made it and so fails its test. The window tests
# stay with the ordinary build: WebKit's own processes and GTK's loaders are not built with the
# sanitizers, and the window is not part of the core that the macOS port shares. ccache is used
# when it is there.
set -euo pipefail

kok=$(cd "$(dirname "$0")/../.." && pwd)
tur=${1:?"kullanım: $0 adres|clang [derle|sina]"}
yarim=${2:-}
case "$yarim" in
  "" | derle | sina) ;;
  *) echo "bilinmeyen adım: $yarim (derle ya da sina)" >&2; exit 2 ;;
esac
ayar=(-G Ninja -DOSKAN_KABUK=OFF
  # Line tables are enough for a report's stack; full debug information doubles the build.
  -DCMAKE_BUILD_TYPE=None -DCMAKE_CXX_FLAGS_INIT="-O1 -g1")
secim=()
case "$tur" in
  adres)
    klasor=$kok/build-adres
    ayar+=(-DOSKAN_DENETLEYICI=adres)
    ;;
  clang)
    klasor=$kok/build-clang
    # clang 19 or later: the earlier ones inline a coroutine's await_suspend into the coroutine
    # and may keep its locals in the coroutine's frame, which the operation's completion on
    # another thread can free while await_suspend still runs (fixed in LLVM 19).
    ayar+=(-DCMAKE_C_COMPILER=clang-19 -DCMAKE_CXX_COMPILER=clang++-19 -DOSKAN_DENETLEYICI=is_parcacigi -DOSKAN_UYARI_HATA=ON
      -DCMAKE_CXX_FLAGS_INIT="-O1 -gline-tables-only -stdlib=libc++"
      -DCMAKE_EXE_LINKER_FLAGS_INIT="-stdlib=libc++"
      -DOSKAN_GTEST_KAYNAGI=/usr/src/googletest)
    # The publisher's tests check the maker's tool, not the launcher's concurrency; under
    # ThreadSanitizer its chunking of many megabytes would take most of the run.
    secim=(-E '^YayinTest')
    ;;
  *) echo "bilinmeyen derleme: $tur (adres ya da clang)" >&2; exit 2 ;;
esac
command -v ccache >/dev/null && ayar+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)

if [[ "$yarim" != sina ]]; then
  cmake -S "$kok" -B "$klasor" "${ayar[@]}" >/dev/null
  bas=$SECONDS
  cmake --build "$klasor"
  echo "== $tur derlemesi: $((SECONDS - bas)) s"
fi
[[ "$yarim" == derle ]] && exit 0

# Suppressions, for third-party code only, each with its reason, in tests/denetleyici/.
bastir() { [[ -f $kok/tests/denetleyici/$1 ]] && echo ":suppressions=$kok/tests/denetleyici/$1"; true; }
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1$(bastir adres.supp)
export LSAN_OPTIONS=print_suppressions=0$(bastir sizinti.supp)
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1$(bastir tanimsiz.supp)
# The suppressions match function names, which a report has only through llvm-symbolizer: it
# is named by its path, as clang 19's runtime does not take the one Debian puts on the PATH
# (that of clang 14) by itself, and its reports then carry bare addresses that match nothing.
sembolcu=$(command -v llvm-symbolizer-19 || command -v llvm-symbolizer || true)
[[ -n $sembolcu ]] && sembolcu=":external_symbolizer_path=$(readlink -f "$sembolcu")"
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:print_suppressions=0$(bastir is_parcacigi.supp)$sembolcu

ctest --test-dir "$klasor" --output-on-failure -j2 "${secim[@]}"
