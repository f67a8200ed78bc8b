#!/usr/bin/env bash
# The install engine against its peers, in one run on this machine:
#   - fresh install: `oskan kur` against a naive pipeline of standard tools (bench/saf_kurulum.sh)
#     and against `casync extract` from a casync store with 1 MiB average chunks;
#   - update: wall time and bytes fetched, against casync extract with the old tree as seed,
#     and the driver's download total at its first download event against the bytes fetched;
#   - repair (`kur` with "onar": true) against sha256sum of the same files;
#   - the peak resident memory of each, and the machine's limits as the ceiling: SHA-256, zstd,
#     writing the game's files with a flush after each, by one, two and four writers side by
#     side, curl fetching every chunk, and reading the installed files (repair's ceiling);
#   - the goals, each printed as met or NOT met with its figures.
# The sample game comes from a fixed seed (build/oskan-ornek-oyun), is published with
# oskan-yayinla and served by nginx on 127.0.0.1 (own config and prefix, stopped at the end),
# over HTTPS with HTTP/2 by default, as players fetch it: the certificate is signed by a local
# authority the bench makes once, which the launcher trusts through OSKAN_EK_KOK_SERTIFIKA,
# curl through CURL_CA_BUNDLE, and casync (which has no option for it) through a copy of the
# system's trust store with the authority added, mounted over the system's one in a mount
# namespace of casync's own (nothing outside it changes). Each run's protocol and the number of
# connections nginx saw for it are printed beside its figures.
#   bench/calistir.sh [baglanti]
# With "baglanti" (or OSKAN_BENCH_BAGLANTI=1) it also runs the fresh install and the update
# through a link simulator (bench/baglanti.cpp: a round-trip delay and a rate cap in front of
# nginx), ours beside casync, each against the link's rate and the bound six requests in
# flight allow, and a table of the publisher's chunk settings (the array `ayarlar` below), each
# published into a server tree of its own.
# Environment (all optional):
#   OSKAN_BUILD              build folder (default: build); configured and built when missing
#   OSKAN_BENCH_KLASOR       work folder (default: /tmp/oskan-bench), about 8 GB for 1 GiB, 12
#                            in link mode (each chunk setting has its own server tree)
#   OSKAN_BENCH_MIB          game size in MiB (default: 1024)
#   OSKAN_BENCH_DOSYA        number of small files of the first shape (default: 1300)
#   OSKAN_BENCH_TOHUM        seed of the first shape (default: 9)
#   OSKAN_BENCH_SEKIL        game shape: 1 (default; small files as above, clustered edits), 2
#                            (three times the small files, another seed, edits spread over every
#                            file above 1 MiB), 3 (three quarters of the bytes in 12 big files,
#                            another seed, clustered edits) or a list such as "1,2,3" (one after
#                            the other)
#   OSKAN_BENCH_PORT         nginx port on 127.0.0.1 (default: 18787); the simulator takes the next
#   OSKAN_BENCH_TEKRAR       runs of each fresh install and repair, the fastest kept (default: 4)
#   OSKAN_BENCH_BAGLANTI=1   link mode, as the argument "baglanti"
#   OSKAN_BENCH_RTT_MS       the simulated link's round trip in ms (default: 40)
#   OSKAN_BENCH_MBIT         the simulated link's rate in Mbit/s, each way (default: 500)
#   OSKAN_BENCH_YENIDEN=1    makes the game, the trees and the casync store again
#   OSKAN_BENCH_PROTOKOL     https (default), http (plain HTTP/1.1) or "https,http" (both, one
#                            after the other)
set -euo pipefail

# The publisher's chunk settings of the link mode's table, one row each; a setting the
# publisher refuses is printed as "desteklenmiyor".
ayarlar=(
  "--seviye 3"
  "--ortalama 1M"
  "--ortalama 2M --en-cok 8M"
  "--ortalama 4M --en-cok 16M"
  "--hedef 2M"
)

kok=$(cd "$(dirname "$0")/.." && pwd)
baglanti_kipi=${OSKAN_BENCH_BAGLANTI:-0}
case "${1:-}" in
  "") ;;
  baglanti) baglanti_kipi=1 ;;
  *) echo "kullanım: bench/calistir.sh [baglanti]" >&2; exit 2 ;;
esac
protokol=${OSKAN_BENCH_PROTOKOL:-https}
if [[ "$protokol" == *,* ]]; then
  durum=0
  for p in ${protokol//,/ }; do
    OSKAN_BENCH_PROTOKOL=$p OSKAN_BENCH_BAGLANTI=$baglanti_kipi bash "$0" || durum=1
  done
  exit $durum
fi
case "$protokol" in
  https | http) ;;
  *) echo "OSKAN_BENCH_PROTOKOL https, http ya da https,http olmalı: $protokol" >&2; exit 2 ;;
esac
sekil=${OSKAN_BENCH_SEKIL:-1}
if [[ "$sekil" == *,* ]]; then
  durum=0
  for s in ${sekil//,/ }; do
    OSKAN_BENCH_SEKIL=$s OSKAN_BENCH_BAGLANTI=$baglanti_kipi OSKAN_BENCH_PROTOKOL=$protokol \
      bash "$0" || durum=1
  done
  exit $durum
fi

build=$(realpath -m "${OSKAN_BUILD:-$kok/build}")
is=$(realpath -m "${OSKAN_BENCH_KLASOR:-/tmp/oskan-bench}")
mib=${OSKAN_BENCH_MIB:-1024}
dosya_sayisi=${OSKAN_BENCH_DOSYA:-1300}
tohum=${OSKAN_BENCH_TOHUM:-9}
port=${OSKAN_BENCH_PORT:-18787}
tekrar=${OSKAN_BENCH_TEKRAR:-4}
rtt_ms=${OSKAN_BENCH_RTT_MS:-40}
mbit=${OSKAN_BENCH_MBIT:-500}
oyun=oyun

bilgi() { printf '== %s\n' "$*" >&2; }
olumcul() { printf 'bench: %s\n' "$*" >&2; exit 1; }

buyuk=()  # the generator's big-file layout; its three packs by default
case "$sekil" in
  1) ek="" duzenleme=kumeli ;;
  2) ek="-2" duzenleme=daginik dosya_sayisi=$((dosya_sayisi * 3)) tohum=$((tohum + 14)) ;;
  3) ek="-3" duzenleme=kumeli tohum=$((tohum + 27)) buyuk=(--buyuk 12 --buyuk-pay 75) ;;
  *) olumcul "OSKAN_BENCH_SEKIL 1, 2, 3 ya da bunların virgüllü listesi olmalı: $sekil" ;;
esac

# --- Tools ------------------------------------------------------------------------------
eksik=()
command -v casync >/dev/null || eksik+=(casync)
command -v nginx >/dev/null || [[ -x /usr/sbin/nginx ]] || eksik+=(nginx)
[[ -x /usr/bin/time ]] || eksik+=(time)
command -v zstd >/dev/null || eksik+=(zstd)
command -v curl >/dev/null || eksik+=(curl)
command -v jq >/dev/null || eksik+=(jq)
[[ -f /usr/include/asio.hpp ]] || eksik+=(libasio-dev)
if ((${#eksik[@]})); then
  bilgi "kuruluyor: ${eksik[*]}"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${eksik[@]}" >/dev/null
fi

if [[ ! -f "$build/CMakeCache.txt" ]]; then
  bilgi "derleme klasörü kuruluyor: $build"
  cmake -S "$kok" -B "$build" -G Ninja -DOSKAN_KABUK=OFF -DCMAKE_BUILD_TYPE=Release >/dev/null
fi
bilgi "derleniyor: oskan oskan-yayinla oskan-ornek-oyun"
cmake --build "$build" --target oskan oskan-yayinla oskan-ornek-oyun >/dev/null
derleme_turu=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt")
anahtar=$build/gelistirme-anahtari.pem
[[ -f "$anahtar" ]] || olumcul "$build bir yayıncı anahtarıyla derlenmiş; bench geliştirme anahtarını ister"

mkdir -p "$is"
araclar=$is/araclar
mkdir -p "$araclar"
for arac in yazma_tavani baglanti; do
  if [[ ! -x "$araclar/$arac" || "$kok/bench/$arac.cpp" -nt "$araclar/$arac" ]]; then
    g++ -std=c++20 -O2 -pthread -o "$araclar/$arac" "$kok/bench/$arac.cpp"
  fi
done
# The hashing rate, built with the launcher's own SHA instructions code.
cekirdek=$kok/src/kurulum/sha256_cekirdegi.cpp
if [[ ! -x "$araclar/ozet_hizi" || "$kok/bench/ozet_hizi.cpp" -nt "$araclar/ozet_hizi" ||
  "$cekirdek" -nt "$araclar/ozet_hizi" ]]; then
  g++ -std=c++20 -O2 -I"$kok/src" -o "$araclar/ozet_hizi" "$kok/bench/ozet_hizi.cpp" "$cekirdek" -lcrypto
fi

# --- The game, its two versions, the casync store and the server trees ---------------------
veri=$is/veri$ek
agac=$veri/agac
# Made again when the generator or the parameters change (or the layout: "v2").
damga=$(sha256sum <"$build/oskan-ornek-oyun" | cut -c1-16)
damga="v2 $damga $mib $dosya_sayisi $tohum $duzenleme${buyuk[*]:+ ${buyuk[*]}}"
if [[ "${OSKAN_BENCH_YENIDEN:-0}" == 1 || "$(cat "$veri/damga" 2>/dev/null)" != "$damga" ]]; then
  bilgi "örnek oyun yapılıyor: $mib MiB, yaklaşık $dosya_sayisi küçük dosya, tohum $tohum"
  rm -rf "$veri"
  mkdir -p "$veri/kaynak" "$veri/casync"
  "$build/oskan-ornek-oyun" --cikti "$veri/kaynak/1" --boyut "$mib" --tohum "$tohum" \
    --dosya "$dosya_sayisi" --ad "$oyun" "${buyuk[@]}"
  "$build/oskan-ornek-oyun" --cikti "$veri/kaynak/2" --degistir "$veri/kaynak/1" --tohum "$tohum" \
    --duzenleme "$duzenleme" | awk '/^degisen_bayt/ {print $2}' >"$veri/degisen"
  # One fixed time on every entry: casync archives carry times, and the benchmark compares
  # contents, not the moment the generator ran.
  find "$veri/kaynak" -exec touch -h -d @1700000000 {} +
  for s in 1 2; do
    bilgi "casync deposu: sürüm $s"
    casync make --store="$veri/casync/depo.castr" --chunk-size=1048576 --compression=zstd \
      "$veri/casync/$s.caidx" "$veri/kaynak/$s" >/dev/null
  done
  echo "$damga" >"$veri/damga"
fi
degisen=$(cat "$veri/degisen")
boyut1=$(du -sb --apparent-size "$veri/kaynak/1" | cut -f1)
boyut2=$(du -sb --apparent-size "$veri/kaynak/2" | cut -f1)
dosya1=$(find "$veri/kaynak/1" -type f | wc -l)

# agac_yayinla AGAC [OPTION...]: both versions published into server tree AGAC with the
# publisher's options, unless it already holds them from the same game, publisher, key and
# options; fails when the publisher refuses (its message in AGAC.hata).
yayinci_damgasi=$(cat "$build/oskan-yayinla" "$anahtar" | sha256sum | cut -c1-16)
agac_yayinla() {
  local hedef=$1 s
  shift
  local d="$damga $yayinci_damgasi $*"
  [[ "$(cat "$hedef.damga" 2>/dev/null)" == "$d" ]] && return 0
  rm -rf "$hedef" "$hedef.damga"
  mkdir -p "$hedef"
  for s in 1 2; do
    bilgi "yayınlanıyor: sürüm $s $*"
    "$build/oskan-yayinla" yayinla --anahtar "$anahtar" --sunucu "$hedef" --oyun "$oyun" \
      --surum "$s" --kaynak "$veri/kaynak/$s" --calistir "bin/$oyun" "$@" \
      >/dev/null 2>"$hedef.hata" || return 1
    cp "$hedef/katalog.json" "$hedef/katalog-$s.json"
    cp "$hedef/katalog.json.sig" "$hedef/katalog-$s.json.sig"
  done
  echo "$d" >"$hedef.damga"
}
surum_duyur() {  # surum_duyur AGAC SURUM: the catalog of AGAC offers that version
  cp "$1/katalog-$2.json" "$1/katalog.json"
  cp "$1/katalog-$2.json.sig" "$1/katalog.json.sig"
}
agac_yayinla "$agac" || olumcul "yayınlanamadı: $(cat "$agac.hata")"
ln -sfn ../casync "$agac/casync"

# --- The server ---------------------------------------------------------------------------
ng=$is/nginx
erisim=$ng/gunluk/erisim.log
baglanti_pid=""
# Over HTTPS, the same tree is also served over plain http on the port after the link
# simulator's, for the fresh install's comparison of the two.
ng_http=$is/nginx-http
erisim_http=$ng_http/gunluk/erisim.log
temizle() {
  [[ -n "$baglanti_pid" ]] && kill "$baglanti_pid" 2>/dev/null
  "$kok/araclar/demo/sunucu.sh" durdur "$ng"
  "$kok/araclar/demo/sunucu.sh" durdur "$ng_http"
}
"$kok/araclar/demo/sunucu.sh" durdur "$ng" 2>/dev/null || true
"$kok/araclar/demo/sunucu.sh" durdur "$ng_http" 2>/dev/null || true
rm -rf "$ng" "$ng_http"
tls_ortami=() casync=(casync)
if [[ "$protokol" == https ]]; then
  tls=$is/tls
  "$kok/araclar/demo/sertifika.sh" "$tls"
  cat /etc/ssl/certs/ca-certificates.crt "$tls/ca.pem" >"$tls/guven-deposu.crt"
  "$kok/araclar/demo/sunucu.sh" baslat "$ng" "$agac" "$port" "$tls"
  "$kok/araclar/demo/sunucu.sh" baslat "$ng_http" "$agac" $((port + 2))
  tls_ortami=(OSKAN_EK_KOK_SERTIFIKA="$tls/ca.pem" CURL_CA_BUNDLE="$tls/ca.pem")
  casync=(unshare --mount --propagation private bash -c \
    'mount --bind "$1" /etc/ssl/certs/ca-certificates.crt && shift && exec casync "$@"' _ \
    "$tls/guven-deposu.crt")
else
  "$kok/araclar/demo/sunucu.sh" baslat "$ng" "$agac" "$port"
fi
trap temizle EXIT
adres=$protokol://127.0.0.1:$port/launcher/v1/
env "${tls_ortami[@]}" curl -sf "${adres}katalog.json" >/dev/null ||
  olumcul "nginx yanıt vermiyor: $adres"

# --- Measuring ------------------------------------------------------------------------------
olcum=$is/olcum$ek
calisma=$is/calisma$ek
rm -rf "$olcum" "$calisma"
mkdir -p "$olcum" "$calisma"
source "$kok/bench/olcum.sh"
declare -A D  # every other figure of the report, by name

isit "$agac" "$veri/casync"

ev=$calisma/ev
# A HOME and XDG folders of the run's own, so the first install is a fresh one.
ortam=(env HOME="$ev" XDG_DATA_HOME="$ev/veri" XDG_CONFIG_HOME="$ev/ayar" XDG_CACHE_HOME="$ev/onbellek"
  "${tls_ortami[@]}")
kur=("${ortam[@]}" FQ_LAUNCHER_SUNUCU="$adres" "$build/oskan" kur)
kurulum=$ev/veri/com.oskangames.client/Oyunlar/$oyun
taze='{"oyun":"'$oyun'","onar":false}'

surum_duyur "$agac" 1
D[sicak_agac]=$(sicak_oran "$agac" "$veri/casync")
bilgi "taze kurulum: saf boru hattı"
olc saf env "${tls_ortami[@]}" bash "$kok/bench/saf_kurulum.sh" "$adres" "$oyun" 1 "$calisma/saf"
ayni_mi "$veri/kaynak/1" "$calisma/saf"
rm -rf "$calisma/saf"

bilgi "taze kurulum: casync extract ve oskan kur, sırayla $tekrar kez"
for ((i = 1; i <= tekrar; i++)); do
  rm -rf "$calisma/casync1"
  olc casync_taze.$i "${casync[@]}" extract --store="${adres}casync/depo.castr" "${adres}casync/1.caidx" \
    "$calisma/casync1"
  # Over HTTPS, the same install over plain http first: the one of HTTPS stays for the update.
  if [[ "$protokol" == https ]]; then
    rm -rf "$ev"
    erisim=$erisim_http olc oskan_taze_http.$i "${ortam[@]}" \
      FQ_LAUNCHER_SUNUCU="http://127.0.0.1:$((port + 2))/launcher/v1/" "$build/oskan" kur "$taze"
    ayni_mi "$veri/kaynak/1" "$kurulum"
  fi
  rm -rf "$ev"
  olc oskan_taze.$i "${kur[@]}" "$taze"
done
sec casync_taze "$tekrar"
sec oskan_taze "$tekrar"
if [[ "$protokol" == https ]]; then sec oskan_taze_http "$tekrar"; fi
ayni_mi "$veri/kaynak/1" "$calisma/casync1"
ayni_mi "$veri/kaynak/1" "$kurulum"

# The chunks of each version, and those an update needs beyond the old version's.
for s in 1 2; do parcalar "$agac/$oyun/macos/$s.json" >"$olcum/parca-$s"; done
yeniler "$olcum/parca-1" "$olcum/parca-2" >"$olcum/parca-yeni"
read -r "D[parca1]" _ "D[ort_z1]" < <(ozet "$olcum/parca-1")
read -r "D[parca2]" _ "D[ort_z2]" < <(ozet "$olcum/parca-2")

# The fetch alone: curl (the same libcurl as ours) fetching every chunk of the game six at a
# time to /dev/null, fastest of three, its CPU and nginx's beside it; both sides of the
# connection share the cores here. Over HTTPS it runs over plain http too: the difference is
# TLS's own cost on this machine.
getirme=(http)
[[ "$protokol" == https ]] && getirme=(https http)
bilgi "getirme: curl ile aynı parçalar (${getirme[*]}), sırayla 3 kez"
for p in "${getirme[@]}"; do
  if [[ $p == "$protokol" ]]; then taban=$adres; else taban=http://127.0.0.1:$((port + 2))/launcher/v1/; fi
  awk -v t="${taban}$oyun/parca/" '{print "url = \"" t substr($1, 1, 2) "/" $1 ".zst\"\noutput = /dev/null"}' \
    "$olcum/parca-1" >"$olcum/curl-$p.cfg"
done
for i in 1 2 3; do
  for p in "${getirme[@]}"; do
    e=$erisim
    [[ $p != "$protokol" ]] && e=$erisim_http
    erisim=$e olc curl_$p.$i env "${tls_ortami[@]}" curl -sSf -Z --parallel-max 6 -K "$olcum/curl-$p.cfg"
  done
done
for p in "${getirme[@]}"; do sec curl_$p 3; done

surum_duyur "$agac" 2
D[sicak_tohum]=$(sicak_oran "$calisma/casync1" "$kurulum")
bilgi "güncelleme: casync extract --seed"
olc casync_guncelleme "${casync[@]}" extract --store="${adres}casync/depo.castr" \
  --seed="$calisma/casync1" "${adres}casync/2.caidx" "$calisma/casync2"
ayni_mi "$veri/kaynak/2" "$calisma/casync2"
rm -rf "$calisma/casync1" "$calisma/casync2"

bilgi "güncelleme: oskan kur"
olc oskan_guncelleme "${kur[@]}" "$taze"
ayni_mi "$veri/kaynak/2" "$kurulum"

bilgi "onarım: oskan kur (onar) ve sha256sum"
for ((i = 1; i <= tekrar; i++)); do
  olc oskan_onarim.$i "${kur[@]}" '{"oyun":"'$oyun'","onar":true}'
  olc sha256sum.$i bash -c 'find "$1" -type f ! -path "*/.launcher/*" -print0 | sort -z |
    xargs -0 sha256sum >/dev/null' _ "$kurulum"
done
sec oskan_onarim "$tekrar"
sec sha256sum "$tekrar"
ayni_mi "$veri/kaynak/2" "$kurulum"
# What reading the same files from the file cache costs on its own (one cat, its CPU time):
# repair cannot hash a byte without reading it; nor start before it has the signed catalog and
# manifest (curl fetching the four documents in one process, its wall time).
for i in 1 2 3; do
  olc okuma.$i bash -c 'find "$1" -type f ! -path "*/.launcher/*" -print0 | xargs -0 cat >/dev/null' _ "$kurulum"
  olc belgeler.$i env "${tls_ortami[@]}" curl -sSf -o /dev/null -o /dev/null -o /dev/null -o /dev/null \
    "${adres}katalog.json" "${adres}katalog.json.sig" "${adres}$oyun/macos/2.json" "${adres}$oyun/macos/2.json.sig"
done
sec okuma 3
sec belgeler 3
D[sicak_onarim]=$(sicak_oran "$kurulum")

# --- The ceiling ---------------------------------------------------------------------------
bilgi "tavan: openssl speed, ozet_hizi, zstd -b, yazma"
D[sha]=$(openssl speed -seconds 2 -bytes 1048576 -evp sha256 2>/dev/null |
  awk '$1 == "sha256" {sub(/k$/, "", $2); printf "%.0f", $2 / 1000}')
# The launcher hashes a chunk for itself and for its file in one pass of two streams, and
# repair two files at a time per core: their rate, and the bytes of the game's files of more
# than one chunk (a file of one chunk is hashed once, as its chunk).
read -r "D[sha_bir]" "D[sha_iki]" < <("$araclar/ozet_hizi")
# A file's digest is one stream: repair takes at least as long as its largest file alone.
D[en_buyuk2]=$(find "$veri/kaynak/2" -type f -printf '%s\n' | sort -n | tail -1)
D[cok_parcali]=$(jq '[.dosyalar[] | select((.parcalar | length) > 1) | .boyut] | add // 0' \
  "$agac/$oyun/macos/1.json")
en_buyuk=$(find "$veri/kaynak/1" -type f -printf '%s %p\n' | sort -n | tail -1 | cut -d' ' -f2-)
# zstd -b rewrites one line as it goes: "..., C MB/s" while compressing, "..., C MB/s, D MB/s"
# once it has decompressed, and it may end on a line of the first kind: the best decompression
# figure of the lines that carry one.
zstd_cikti=$(zstd -b3 -i2 "$en_buyuk" 2>&1 | tr '\r' '\n' | grep 'MB/s, [0-9.]* MB/s')
D[zstd]=$(awk -F', *' '{d = $NF + 0; if (d > en) en = d} END {print en}' <<<"$zstd_cikti")
D[zstd_oran]=$(grep -o '(x[0-9.]*)' <<<"$zstd_cikti" | tail -1 | tr -d '(x)')
# Through the page cache and past it (as the launcher writes where the disk allows it).
for kip in "" d; do
  for n in 1 2 4; do
    sync
    rm -rf "$calisma/yazma"
    read -r bayt saniye cpu_s < <("$araclar/yazma_tavani" --yazici "$n" ${kip:+--dogrudan} \
      "$veri/kaynak/1" "$calisma/yazma")
    rm -rf "$calisma/yazma"
    D[yazma$kip$n]=$(awk -v b="$bayt" -v s="$saniye" 'BEGIN {printf "%.0f", b / s / 1e6}')
    D[yazma_cpu$kip$n]=$cpu_s
  done
done

# --- Through the simulated link ------------------------------------------------------------
if [[ "$baglanti_kipi" == 1 ]]; then
  source "$kok/bench/baglanti.sh"
  baglanti_calistir
fi

for ad in oskan_taze oskan_guncelleme b_oskan_taze b_oskan_guncelleme; do
  if [[ -n "${secilen[$ad]:-}" ]]; then
    read -r "D[ilk_indirilecek.$ad]" "D[son_indirilen.$ad]" < <(toplamlar "$ad")
  fi
done

# --- The report -------------------------------------------------------------------------------
D[cekirdek]=$(nproc) D[tur]=$derleme_turu D[protokol]=$protokol D[tekrar]=$tekrar D[sekil]=$sekil
D[duzenleme]=$duzenleme D[tohum]=$tohum D[boyut1]=$boyut1 D[boyut2]=$boyut2 D[dosya1]=$dosya1
D[degisen]=${degisen:--}
{
  for k in "${!D[@]}"; do printf '%s\t%s\n' "$k" "${D[$k]}"; done
  for k in "${!sure[@]}"; do
    printf 'sure.%s\t%s\nbellek.%s\t%s\ncpu.%s\t%s\ngetirilen.%s\t%s\nparca_getirilen.%s\t%s\nyuk.%s\t%s\n' \
      "$k" "${sure[$k]}" "$k" "${bellek[$k]}" "$k" "${cpu[$k]}" "$k" "${getirilen[$k]}" \
      "$k" "${parca_getirilen[$k]}" "$k" "${yuk[$k]}"
    printf 'surum.%s\t%s\nbaglanti_sayisi.%s\t%s\n' "$k" "${http_surumu[$k]}" "$k" "${baglanti_sayisi[$k]}"
    printf 'sunucu_cpu.%s\t%s\n' "$k" "${sunucu_cpu[$k]}"
  done
  for i in "${!ayarlar[@]}"; do printf 'ayar.%d.metin\t%s\n' "$i" "${ayarlar[$i]}"; done
} >"$olcum/degerler"
rapor=$is/sonuc$ek-$protokol.txt
{
  awk -f "$kok/bench/rapor.awk" "$olcum/degerler"
  echo
  echo "  every run's wall time (s); the table shows the fastest:"
  for ad in oskan_taze oskan_taze_http casync_taze oskan_onarim sha256sum; do
    [[ -n "${tum_sureler[$ad]:-}" ]] || continue
    printf '  %-26s %s\n' "$ad" "${tum_sureler[$ad]}"
  done
} | tee "$rapor"
bilgi "sonuç: $rapor; ölçümlerin ayrıntısı: $olcum"
