#!/usr/bin/env bash
# Start-up time and memory of the launcher's window, beside the same page alone in Chromium.
#
#   bench/pencere.sh
#
# Serves a small signed content tree (the demo catalog, news and patch notes, a one-file
# FernQuarry 1.0.0 published with oskan-yayinla) with nginx on 127.0.0.1, then, on an X server
# of its own (Xvfb) with a session bus, runs each side OSKAN_BENCH_TEKRAR times (default 3):
# - the launcher (build/oskan-client, a fresh home folder each run): time from its start to
#   the library drawn (the page's first game entry "#oyunlar .oyun" in the document and two
#   frames later, told by the shell's OSKAN_OLCUM_SECICI hook), then, after
#   OSKAN_BENCH_BOSTA seconds idle (default 5), the RSS and PSS (/proc/PID/smaps_rollup) of
#   the launcher and its WebKit processes;
# - Debian's Chromium, in a window of the same size, showing ui/ with the same native answers
#   (recorded from the headless driver `oskan` against the same server): the same two figures
#   for the browser and all its processes.
# Prints each run and the median per side. PSS shares pages that several processes map
# between them, so the PSS sum is the side's real footprint; the RSS sum counts shared
# libraries once per process. Needs xvfb, dbus-x11, nginx, chromium, node and npm (installed
# with apt when missing) and builds oskan-client, oskan and oskan-yayinla in OSKAN_BUILD
# (default build).
set -euo pipefail
kok=$(cd "$(dirname "$0")/.." && pwd)
cd "$kok"
build=$(realpath -m "${OSKAN_BUILD:-build}")
tekrar=${OSKAN_BENCH_TEKRAR:-3}
bosta=${OSKAN_BENCH_BOSTA:-5}
port=${OSKAN_BENCH_PORT:-8797}
secici='#oyunlar .oyun'

if [[ -z "${OSKAN_PENCERE_BENCH_IC:-}" ]]; then
  eksik=()
  command -v xvfb-run >/dev/null || eksik+=(xvfb xauth)
  command -v dbus-run-session >/dev/null || eksik+=(dbus-x11)
  [[ -x /usr/sbin/nginx ]] || command -v nginx >/dev/null || eksik+=(nginx)
  [[ -x "${CHROMIUM:-/usr/bin/chromium}" ]] || eksik+=(chromium)
  command -v node >/dev/null || eksik+=(nodejs)
  command -v npm >/dev/null || eksik+=(npm)
  if ((${#eksik[@]})); then
    apt-get -o DPkg::Lock::Timeout=300 update
    DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300 install -y "${eksik[@]}"
  fi
  [[ -d node_modules/playwright-core ]] || PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund
  [[ -f "$build/build.ninja" ]] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
  cmake --build "$build" --target oskan-client oskan oskan-yayinla
  export NO_AT_BRIDGE=1  # no accessibility bus in the measured processes
  exec env OSKAN_PENCERE_BENCH_IC=1 xvfb-run -a -s "-screen 0 1600x1000x24 -nolisten tcp" \
    dbus-run-session -- "$0" "$@"
fi

is=$(mktemp -d /tmp/oskan-pencere-bench.XXXXXX)
chmod 755 "$is"  # nginx's workers read the content tree
temizle() {
  araclar/demo/sunucu.sh durdur "$is/nginx" >/dev/null 2>&1 || true
  rm -rf "$is"
}
trap temizle EXIT

# The content: the demo's documents and pictures, and a game of one small file.
agac=$is/agac
mkdir -p "$agac/gorseller" "$agac/fernquarry" "$agac/glimmo" "$is/oyun/bin"
cp araclar/demo/katalog.json araclar/demo/surumler/1.0.0/haberler.json "$agac/"
cp araclar/demo/surumler/1.0.0/fernquarry/notlar.json "$agac/fernquarry/"
cp araclar/demo/glimmo/notlar.json "$agac/glimmo/"
cp ui/img/* "$agac/gorseller/"
printf '#!/bin/sh\n' >"$is/oyun/bin/fernquarry"
"$build/oskan-yayinla" yayinla --anahtar "$build/gelistirme-anahtari.pem" --sunucu "$agac" \
  --oyun fernquarry --surum 1.0.0 --kaynak "$is/oyun" --calistir bin/fernquarry >/dev/null
araclar/demo/sunucu.sh baslat "$is/nginx" "$agac" "$port" >/dev/null
export FQ_LAUNCHER_SUNUCU=http://127.0.0.1:$port/launcher/v1/
# Xvfb has no GPU: WebKit's DMA-BUF renderer would show an empty view there.
export WEBKIT_DISABLE_DMABUF_RENDERER=1
curl -fsS -o /dev/null "${FQ_LAUNCHER_SUNUCU}katalog.json" || { echo "içerik sunucusu yanıt vermiyor" >&2; exit 1; }

ms_simdi() { echo $(($(date +%s%N) / 1000000)); }

# The process and all its descendants.
agac_pidleri() {
  local pid=$1 cocuk
  echo "$pid"
  for cocuk in $(cat /proc/"$pid"/task/*/children 2>/dev/null); do agac_pidleri "$cocuk"; done
}

# "RSS_KiB PSS_KiB" summed over the given processes.
bellek() {
  local pid rss=0 pss=0 r p
  for pid in "$@"; do
    read -r r p < <(awk '/^Rss:/ {r=$2} /^Pss:/ {p=$2} END {print r+0, p+0}' \
      /proc/"$pid"/smaps_rollup 2>/dev/null || echo "0 0")
    rss=$((rss + r)) pss=$((pss + p))
  done
  echo "$rss $pss"
}

# What each process is, for the record: "name:PSS_MiB ...".
dokum() {
  local pid
  for pid in "$@"; do
    printf '%s:%s ' "$(cat /proc/"$pid"/comm 2>/dev/null)" \
      "$(awk '/^Pss:/ {printf "%.0f", $2/1024}' /proc/"$pid"/smaps_rollup 2>/dev/null)"
  done
}

sonuclar=$is/sonuclar
: >"$sonuclar"

launcher_olc() {
  local n=$1 ev=$is/ev-$1 fifo=$is/hata-$1 pid t0 t1 satir
  mkdir -p "$ev"
  mkfifo "$fifo"
  t0=$(ms_simdi)
  HOME=$ev XDG_DATA_HOME=$ev/veri XDG_CACHE_HOME=$ev/onbellek XDG_CONFIG_HOME=$ev/ayar \
    OSKAN_OLCUM_SECICI=$secici "$build/oskan-client" 2>"$fifo" &
  pid=$!
  exec 3<"$fifo"
  local cizildi=0
  while IFS= read -r -t 60 -u 3 satir; do
    if [[ $satir == "kütüphane çizildi" ]]; then cizildi=1; break; fi
  done
  t1=$(ms_simdi)
  if ((!cizildi)); then
    kill "$pid"
    echo "oskan-client kütüphaneyi 60 s içinde çizmedi" >&2
    exit 1
  fi
  cat <&3 >/dev/null &
  sleep "$bosta"
  local pidler
  pidler=$(agac_pidleri "$pid")
  # shellcheck disable=SC2086
  read -r rss pss < <(bellek $pidler)
  # shellcheck disable=SC2086
  printf 'oskan-client  #%s  çizim %5s ms  RSS %4s MiB  PSS %4s MiB  (%s)\n' "$n" $((t1 - t0)) \
    $((rss / 1024)) $((pss / 1024)) "$(dokum $pidler)"
  echo "launcher $((t1 - t0)) $rss $pss" >>"$sonuclar"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  exec 3<&-
}

# The native answers the page gets, from the driver against the same server.
cevaplar=$is/cevaplar.json
{
  printf '{"baslangic":%s,' "$(HOME=$is/ev-surucu "$build/oskan" baslangic)"
  printf '"katalog_al":%s,' "$(HOME=$is/ev-surucu "$build/oskan" katalog_al)"
  printf '"kurulumlar_al":%s,' "$(HOME=$is/ev-surucu "$build/oskan" kurulumlar_al)"
  printf '"json_al haberler.json":%s,' \
    "$(HOME=$is/ev-surucu "$build/oskan" json_al '{"yol":"haberler.json"}')"
  printf '"json_al fernquarry/notlar.json":%s,' \
    "$(HOME=$is/ev-surucu "$build/oskan" json_al '{"yol":"fernquarry/notlar.json"}')"
  printf '"json_al glimmo/notlar.json":%s}' \
    "$(HOME=$is/ev-surucu "$build/oskan" json_al '{"yol":"glimmo/notlar.json"}')"
} >"$cevaplar"

chromium_olc() {
  local n=$1 satir sure="" pid=""
  coproc KROM { BENCH_CEVAPLAR=$cevaplar BENCH_SECICI=$secici \
    BENCH_POLITIKA="default-src 'self'; img-src 'self' data: http://127.0.0.1:8787; style-src 'self' 'unsafe-inline'; script-src 'self'; connect-src 'none'" \
    node bench/pencere_chromium.mjs; }
  while IFS= read -r -t 60 -u "${KROM[0]}" satir; do
    case $satir in
      cizildi\ *) sure=${satir#cizildi } ;;
      pid\ *) pid=${satir#pid }; break ;;
    esac
  done
  [[ -n $pid ]] || { echo "chromium kütüphaneyi 60 s içinde çizmedi" >&2; exit 1; }
  sleep "$bosta"
  local pidler
  pidler=$(agac_pidleri "$pid" | grep -vx "$pid")  # the browser's processes, not node's
  # shellcheck disable=SC2086
  read -r rss pss < <(bellek $pidler)
  # shellcheck disable=SC2086
  printf 'chromium      #%s  çizim %5s ms  RSS %4s MiB  PSS %4s MiB  (%s)\n' "$n" "$sure" \
    $((rss / 1024)) $((pss / 1024)) "$(dokum $pidler)"
  echo "chromium $sure $rss $pss" >>"$sonuclar"
  echo bitti >&"${KROM[1]}"
  wait "$KROM_PID" 2>/dev/null || true
}

echo "Yük (1 dk): $(cut -d' ' -f1 /proc/loadavg), çekirdek: $(nproc)"
for ((i = 1; i <= tekrar; i++)); do
  launcher_olc "$i"
  chromium_olc "$i"
done

echo
echo "Ortanca ($tekrar tekrar):"
# The median of column $2 of the side $1's lines.
ortanca() {
  awk -v t="$1" -v k="$2" '$1 == t {print $k}' "$sonuclar" | sort -n |
    awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'
}
for taraf in launcher chromium; do
  printf '  %-9s çizim %5s ms  RSS %4s MiB  PSS %4s MiB\n' "$taraf" "$(ortanca "$taraf" 2)" \
    $(($(ortanca "$taraf" 3) / 1024)) $(($(ortanca "$taraf" 4) / 1024))
done
