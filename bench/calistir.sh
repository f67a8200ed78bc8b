#!/usr/bin/env bash
# The install engine against its peers, in one run on this machine:
#   - fresh install: `oskan kur` against a naive pipeline of standard tools (bench/saf_kurulum.sh)
#     and against `casync extract` from a casync store with 1 MiB average chunks;
#   - update (about 5 % of the bytes changed): wall time and bytes fetched, against casync
#     extract with the old tree as seed;
#   - repair (`kur` with "onar": true) against sha256sum of the same files;
#   - the peak resident memory of each, and the machine's SHA-256, zstd and flushed-write
#     limits as the ceiling.
# The sample game comes from a fixed seed (build/oskan-ornek-oyun), is published with
# oskan-yayinla and served by nginx on 127.0.0.1 (own config and prefix, stopped at the end).
#   bench/calistir.sh
# Environment (all optional):
#   OSKAN_BUILD            build folder (default: build); configured and built when missing
#   OSKAN_BENCH_KLASOR     work folder (default: /tmp/oskan-bench), about 8 GB for 1 GiB
#   OSKAN_BENCH_MIB        game size in MiB (default: 1024)
#   OSKAN_BENCH_DOSYA      number of small files (default: 1300)
#   OSKAN_BENCH_TOHUM      seed (default: 9)
#   OSKAN_BENCH_PORT       nginx port on 127.0.0.1 (default: 18787)
#   OSKAN_BENCH_TEKRAR     runs of each fresh install and repair, the fastest kept (default: 4)
#   OSKAN_BENCH_YENIDEN=1  makes the game, the trees and the casync store again
set -euo pipefail

kok=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${OSKAN_BUILD:-$kok/build}")
is=$(realpath -m "${OSKAN_BENCH_KLASOR:-/tmp/oskan-bench}")
mib=${OSKAN_BENCH_MIB:-1024}
dosya_sayisi=${OSKAN_BENCH_DOSYA:-1300}
tohum=${OSKAN_BENCH_TOHUM:-9}
port=${OSKAN_BENCH_PORT:-18787}
tekrar=${OSKAN_BENCH_TEKRAR:-4}
oyun=oyun

bilgi() { printf '== %s\n' "$*" >&2; }
olumcul() { printf 'bench: %s\n' "$*" >&2; exit 1; }

# --- Tools ------------------------------------------------------------------------------
eksik=()
command -v casync >/dev/null || eksik+=(casync)
command -v nginx >/dev/null || [[ -x /usr/sbin/nginx ]] || eksik+=(nginx)
[[ -x /usr/bin/time ]] || eksik+=(time)
command -v zstd >/dev/null || eksik+=(zstd)
command -v curl >/dev/null || eksik+=(curl)
command -v jq >/dev/null || eksik+=(jq)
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
if [[ ! -x "$araclar/yazma_tavani" || "$kok/bench/yazma_tavani.cpp" -nt "$araclar/yazma_tavani" ]]; then
  g++ -std=c++20 -O2 -o "$araclar/yazma_tavani" "$kok/bench/yazma_tavani.cpp"
fi

# --- The game, its two versions, the server tree and the casync store --------------------
veri=$is/veri
agac=$veri/agac
# Made again when the generator, the key or the parameters change (or the layout: "v1").
damga=$(cat "$build/oskan-ornek-oyun" "$anahtar" | sha256sum | cut -c1-16)
damga="v1 $damga $mib $dosya_sayisi $tohum"
if [[ "${OSKAN_BENCH_YENIDEN:-0}" == 1 || "$(cat "$veri/damga" 2>/dev/null)" != "$damga" ]]; then
  bilgi "örnek oyun yapılıyor: $mib MiB, yaklaşık $dosya_sayisi küçük dosya, tohum $tohum"
  rm -rf "$veri"
  mkdir -p "$veri/kaynak" "$agac/casync"
  "$build/oskan-ornek-oyun" --cikti "$veri/kaynak/1" --boyut "$mib" --tohum "$tohum" \
    --dosya "$dosya_sayisi" --ad "$oyun"
  "$build/oskan-ornek-oyun" --cikti "$veri/kaynak/2" --degistir "$veri/kaynak/1" --tohum "$tohum" \
    --duzenleme kumeli | awk '/^degisen_bayt/ {print $2}' >"$veri/degisen"
  # One fixed time on every entry: casync archives carry times, and the benchmark compares
  # contents, not the moment the generator ran.
  find "$veri/kaynak" -exec touch -h -d @1700000000 {} +
  for s in 1 2; do
    bilgi "yayınlanıyor: sürüm $s"
    "$build/oskan-yayinla" yayinla --anahtar "$anahtar" --sunucu "$agac" --oyun "$oyun" \
      --surum "$s" --kaynak "$veri/kaynak/$s" --calistir "bin/$oyun" >/dev/null
    cp "$agac/katalog.json" "$agac/katalog-$s.json"
    cp "$agac/katalog.json.sig" "$agac/katalog-$s.json.sig"
    bilgi "casync deposu: sürüm $s"
    casync make --store="$agac/casync/depo.castr" --chunk-size=1048576 --compression=zstd \
      "$agac/casync/$s.caidx" "$veri/kaynak/$s" >/dev/null
  done
  echo "$damga" >"$veri/damga"
fi
degisen=$(cat "$veri/degisen")
boyut1=$(du -sb --apparent-size "$veri/kaynak/1" | cut -f1)
boyut2=$(du -sb --apparent-size "$veri/kaynak/2" | cut -f1)
dosya1=$(find "$veri/kaynak/1" -type f | wc -l)

surum_duyur() {
  cp "$agac/katalog-$1.json" "$agac/katalog.json"
  cp "$agac/katalog-$1.json.sig" "$agac/katalog.json.sig"
}

# --- The server ---------------------------------------------------------------------------
ng=$is/nginx
erisim=$ng/gunluk/erisim.log
"$kok/araclar/demo/sunucu.sh" durdur "$ng" 2>/dev/null || true
rm -rf "$ng"
"$kok/araclar/demo/sunucu.sh" baslat "$ng" "$agac" "$port"
trap '"$kok/araclar/demo/sunucu.sh" durdur "$ng"' EXIT
adres=http://127.0.0.1:$port/launcher/v1/
curl -sf "${adres}katalog.json" >/dev/null || olumcul "nginx yanıt vermiyor: $adres"

# --- Measuring ------------------------------------------------------------------------------
olcum=$is/olcum
calisma=$is/calisma
rm -rf "$olcum" "$calisma"
mkdir -p "$olcum" "$calisma"
declare -A sure bellek cpu getirilen yuk

# olc AD KOMUT...: runs the command under /usr/bin/time -v after a sync (nothing left dirty
# by an earlier run competes for the disk) and keeps wall time, peak RSS, CPU time, the bytes
# nginx sent meanwhile and the load average just before.
olc() {
  local ad=$1
  shift
  sync
  local once
  once=$(wc -l <"$erisim")
  yuk[$ad]=$(cut -d' ' -f1 /proc/loadavg)
  if ! /usr/bin/time -v -o "$olcum/$ad.zaman" "$@" >"$olcum/$ad.cikti" 2>"$olcum/$ad.hata"; then
    tail -5 "$olcum/$ad.hata" >&2
    olumcul "$ad başarısız (ayrıntı: $olcum/$ad.*)"
  fi
  sure[$ad]=$(awk -F': ' '/Elapsed \(wall clock\)/ {
      n = split($2, p, ":"); s = 0; for (i = 1; i <= n; i++) s = s * 60 + p[i]; print s }' \
    "$olcum/$ad.zaman")
  bellek[$ad]=$(awk -F': ' '/Maximum resident set size/ {printf "%.1f", $2 / 1024}' "$olcum/$ad.zaman")
  cpu[$ad]=$(awk -F': ' '/User time/ {u = $2} /System time/ {s = $2} END {printf "%.2f", u + s}' \
    "$olcum/$ad.zaman")
  getirilen[$ad]=$(tail -n +$((once + 1)) "$erisim" | awk '{s += $10} END {print s + 0}')
}

# sec AD N: of the runs AD.1 .. AD.N, the fastest one's figures are kept under AD, with the
# highest peak RSS of all of them. The machine is shared: the fastest of a few runs is the one
# least disturbed by others, and runs of ours and of the peer alternate so that both see the
# same spells of load.
sec() {
  local ad=$1 n=$2 i en="" m=0
  for ((i = 1; i <= n; i++)); do
    if [[ -z "$en" ]] || awk -v a="${sure[$ad.$i]}" -v b="${sure[$en]}" 'BEGIN {exit !(a < b)}'; then
      en=$ad.$i
    fi
    m=$(awk -v a="$m" -v b="${bellek[$ad.$i]}" 'BEGIN {print (b > a ? b : a)}')
  done
  sure[$ad]=${sure[$en]} cpu[$ad]=${cpu[$en]} getirilen[$ad]=${getirilen[$en]} yuk[$ad]=${yuk[$en]}
  bellek[$ad]=$m
  tum_sureler[$ad]=$(for ((i = 1; i <= n; i++)); do printf '%s ' "${sure[$ad.$i]}"; done)
}
declare -A tum_sureler

ayni_mi() {  # ayni_mi KAYNAK KURULUM: same files with the same bytes, .launcher aside
  diff -rq --exclude=.launcher "$1" "$2" >/dev/null || olumcul "$2, $1 ile aynı değil"
}

# The file cache cannot be dropped here: every input is read once beforehand instead, so all
# runs start equally warm, and the share resident in memory is printed.
sicak_oran() {
  find "$@" -type f -print0 | xargs -0 fincore -b -n -o RES,SIZE 2>/dev/null |
    awk '{r += ($1 < $2 ? $1 : $2); s += $2} END {printf "%.0f", s ? 100 * r / s : 0}'
}
find "$agac" -type f -print0 | xargs -0 cat >/dev/null

ev=$calisma/ev
# A HOME and XDG folders of the run's own, so the first install is a fresh one.
kur=(env HOME="$ev" XDG_DATA_HOME="$ev/veri" XDG_CONFIG_HOME="$ev/ayar" XDG_CACHE_HOME="$ev/onbellek"
  FQ_LAUNCHER_SUNUCU="$adres" "$build/oskan" kur)
kurulum=$ev/veri/com.oskangames.client/Oyunlar/$oyun

surum_duyur 1
sicak_agac=$(sicak_oran "$agac")
bilgi "taze kurulum: saf boru hattı"
olc saf bash "$kok/bench/saf_kurulum.sh" "$adres" "$oyun" 1 "$calisma/saf"
ayni_mi "$veri/kaynak/1" "$calisma/saf"
rm -rf "$calisma/saf"

bilgi "taze kurulum: casync extract ve oskan kur, sırayla $tekrar kez"
for ((i = 1; i <= tekrar; i++)); do
  rm -rf "$calisma/casync1"
  olc casync_taze.$i casync extract --store="${adres}casync/depo.castr" "${adres}casync/1.caidx" \
    "$calisma/casync1"
  rm -rf "$ev"
  olc oskan_taze.$i "${kur[@]}" "{\"oyun\":\"$oyun\",\"onar\":false}"
done
sec casync_taze "$tekrar"
sec oskan_taze "$tekrar"
ayni_mi "$veri/kaynak/1" "$calisma/casync1"
ayni_mi "$veri/kaynak/1" "$kurulum"

surum_duyur 2
sicak_tohum=$(sicak_oran "$calisma/casync1" "$kurulum")
bilgi "güncelleme: casync extract --seed"
olc casync_guncelleme casync extract --store="${adres}casync/depo.castr" \
  --seed="$calisma/casync1" "${adres}casync/2.caidx" "$calisma/casync2"
ayni_mi "$veri/kaynak/2" "$calisma/casync2"
rm -rf "$calisma/casync1" "$calisma/casync2"

bilgi "güncelleme: oskan kur"
olc oskan_guncelleme "${kur[@]}" "{\"oyun\":\"$oyun\",\"onar\":false}"
ayni_mi "$veri/kaynak/2" "$kurulum"

bilgi "onarım: oskan kur (onar) ve sha256sum"
for ((i = 1; i <= tekrar; i++)); do
  olc oskan_onarim.$i "${kur[@]}" "{\"oyun\":\"$oyun\",\"onar\":true}"
  olc sha256sum.$i bash -c 'find "$1" -type f ! -path "*/.launcher/*" -print0 | sort -z |
    xargs -0 sha256sum >/dev/null' _ "$kurulum"
done
sec oskan_onarim "$tekrar"
sec sha256sum "$tekrar"
ayni_mi "$veri/kaynak/2" "$kurulum"
sicak_onarim=$(sicak_oran "$kurulum")

# --- The ceiling ---------------------------------------------------------------------------
bilgi "tavan: openssl speed, zstd -b, yazma"
sha_mbs=$(openssl speed -seconds 2 -bytes 1048576 -evp sha256 2>/dev/null |
  awk '$1 == "sha256" {sub(/k$/, "", $2); printf "%.0f", $2 / 1000}')
en_buyuk=$(find "$veri/kaynak/1" -type f -printf '%s %p\n' | sort -n | tail -1 | cut -d' ' -f2-)
zstd_cikti=$(zstd -b3 -i2 "$en_buyuk" 2>&1 | tr '\r' '\n' | grep 'MB/s' | tail -1)
zstd_ac_mbs=$(grep -o '[0-9.]* MB/s' <<<"$zstd_cikti" | tail -1 | cut -d' ' -f1)
zstd_oran=$(grep -o '(x[0-9.]*)' <<<"$zstd_cikti" | tr -d '(x)')
sync
rm -rf "$calisma/yazma"
read -r yazma_bayt yazma_sure < <("$araclar/yazma_tavani" "$veri/kaynak/1" "$calisma/yazma")
rm -rf "$calisma/yazma"
yazma_mbs=$(awk -v b="$yazma_bayt" -v s="$yazma_sure" 'BEGIN {printf "%.0f", b / s / 1e6}')
cekirdek=$(nproc)

# --- The table -------------------------------------------------------------------------------
rapor=$is/sonuc.txt
{
  awk -v c="$cekirdek" -v sha="$sha_mbs" -v z="$zstd_ac_mbs" -v y="$yazma_mbs" \
    -v b1="$boyut1" -v b2="$boyut2" -v d1="$dosya1" -v deg="$degisen" \
    -v s_saf="${sure[saf]}" -v s_ct="${sure[casync_taze]}" -v s_ot="${sure[oskan_taze]}" \
    -v s_cg="${sure[casync_guncelleme]}" -v s_og="${sure[oskan_guncelleme]}" \
    -v s_oo="${sure[oskan_onarim]}" -v s_sha="${sure[sha256sum]}" \
    -v m_saf="${bellek[saf]}" -v m_ct="${bellek[casync_taze]}" -v m_ot="${bellek[oskan_taze]}" \
    -v m_cg="${bellek[casync_guncelleme]}" -v m_og="${bellek[oskan_guncelleme]}" \
    -v m_oo="${bellek[oskan_onarim]}" -v m_sha="${bellek[sha256sum]}" \
    -v c_saf="${cpu[saf]}" -v c_ct="${cpu[casync_taze]}" -v c_ot="${cpu[oskan_taze]}" \
    -v c_cg="${cpu[casync_guncelleme]}" -v c_og="${cpu[oskan_guncelleme]}" \
    -v c_oo="${cpu[oskan_onarim]}" -v c_sha="${cpu[sha256sum]}" \
    -v g_saf="${getirilen[saf]}" -v g_ct="${getirilen[casync_taze]}" -v g_ot="${getirilen[oskan_taze]}" \
    -v g_cg="${getirilen[casync_guncelleme]}" -v g_og="${getirilen[oskan_guncelleme]}" \
    -v y_saf="${yuk[saf]}" -v y_ct="${yuk[casync_taze]}" -v y_ot="${yuk[oskan_taze]}" \
    -v y_cg="${yuk[casync_guncelleme]}" -v y_og="${yuk[oskan_guncelleme]}" \
    -v y_oo="${yuk[oskan_onarim]}" -v y_sha="${yuk[sha256sum]}" \
    -v zor="$zstd_oran" -v sa="$sicak_agac" -v st="$sicak_tohum" -v so="$sicak_onarim" \
    -v tur="$derleme_turu" -v n="$tekrar" '
    function mb(x) { return x / 1e6 }
    function satir(ad, s, m, c, g, y, b) {
      printf "  %-26s %8.2f %9.0f %8.2f %10.1f %8.1f %6s\n", ad, s, mb(b) / s, c, mb(g), m, y
    }
    function oran(ad, biz, es) { printf "  %-44s %6.2f\n", ad, biz / es }
    BEGIN {
      printf "Oskan Client install engine benchmark (%d cores, build %s)\n", c, tur
      printf "Game: %.1f MB in %d files (v2: %.1f MB; %.1f MB changed)\n", mb(b1), d1, mb(b2), mb(deg)
      printf "File cache: warm (read beforehand; resident: server tree %s%%, update seeds %s%%, repaired files %s%%)\n", sa, st, so
      printf "Fresh installs and repair: fastest of %d runs each; update and naive pipeline: one run\n\n", n
      printf "  %-26s %8s %9s %8s %10s %8s %6s\n", "run", "wall s", "MB/s", "cpu s", "fetched MB", "RSS MiB", "load"
      print "  fresh install"
      satir("oskan kur", s_ot, m_ot, c_ot, g_ot, y_ot, b1)
      satir("casync extract", s_ct, m_ct, c_ct, g_ct, y_ct, b1)
      satir("naive curl|zstd|sha256sum", s_saf, m_saf, c_saf, g_saf, y_saf, b1)
      print "  update (v1 -> v2)"
      satir("oskan kur", s_og, m_og, c_og, g_og, y_og, b2)
      satir("casync extract --seed", s_cg, m_cg, c_cg, g_cg, y_cg, b2)
      print "  repair (all files hashed)"
      printf "  %-26s %8.2f %9.0f %8.2f %10s %8.1f %6s\n", "oskan kur (onar)", s_oo, mb(b2) / s_oo, c_oo, "-", m_oo, y_oo
      printf "  %-26s %8.2f %9.0f %8.2f %10s %8.1f %6s\n", "sha256sum", s_sha, mb(b2) / s_sha, c_sha, "-", m_sha, y_sha
      print ""
      print "  ratios ours/peer"
      oran("fresh install wall, ours/casync", s_ot, s_ct)
      oran("fresh install wall, ours/naive", s_ot, s_saf)
      oran("update wall, ours/casync", s_og, s_cg)
      oran("update bytes fetched, ours/casync", g_og, g_cg)
      oran("repair speed, ours/sha256sum", s_sha, s_oo)
      oran("peak RSS fresh install, ours/casync", m_ot, m_ct)
      oran("peak RSS update, ours/casync", m_og, m_cg)
      print ""
      cpu_tavan = c * 1 / (1 / z + 2 / sha)
      tavan = cpu_tavan < y ? cpu_tavan : y
      print "  ceiling of this machine"
      printf "  %-44s %6.0f MB/s\n", "SHA-256, one core (openssl speed -evp sha256)", sha
      printf "  %-44s %6.0f MB/s (ratio %s)\n", "zstd -d, one core (zstd -b3, largest file)", z, zor
      printf "  %-44s %6.0f MB/s\n", "decompress + 2 x SHA-256 on " c " cores", cpu_tavan
      printf "  %-44s %6.0f MB/s\n", "writing the game, fsync per file", y
      printf "  %-44s %6.0f MB/s\n", "install ceiling (the lower of the two)", tavan
      print ""
      print "  targets"
      printf "  %-44s %s (%.2fx)\n", "fresh install >= 1.5x as fast as casync", (s_ct / s_ot >= 1.5 ? "met" : "NOT met"), s_ct / s_ot
      printf "  %-44s %s (%.0f of %.0f MB/s)\n", "fresh install >= half the ceiling", (mb(b1) / s_ot >= tavan / 2 ? "met" : "NOT met"), mb(b1) / s_ot, tavan / 2
      printf "  %-44s %s (%.1f vs %.1f MB)\n", "update fetches <= casync", (g_og <= g_cg ? "met" : "NOT met"), mb(g_og), mb(g_cg)
      printf "  %-44s %s (%.2f vs %.2f s)\n", "update faster than casync", (s_og < s_cg ? "met" : "NOT met"), s_og, s_cg
      printf "  %-44s %s (%.0f%%)\n", "repair >= 90% of sha256sum speed", (s_sha / s_oo >= 0.9 ? "met" : "NOT met"), 100 * s_sha / s_oo
      worst = m_ot; if (m_og > worst) worst = m_og; if (m_oo > worst) worst = m_oo
      printf "  %-44s %s (%.1f MiB)\n", "peak RSS < 200 MiB", (worst < 200 ? "met" : "NOT met"), worst
    }'
  echo
  echo "  every run's wall time (s); the table shows the fastest:"
  for ad in oskan_taze casync_taze oskan_onarim sha256sum; do
    printf '  %-26s %s\n' "$ad" "${tum_sureler[$ad]}"
  done
} | tee "$rapor"
bilgi "sonuç: $rapor; ölçümlerin ayrıntısı: $olcum"
