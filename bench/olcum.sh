# shellcheck shell=bash
# Measuring helpers of bench/calistir.sh, sourced by it. They use its variables: $olcum (the
# folder of every run's output), $erisim (nginx's access log) and the arrays below.
declare -A sure bellek cpu getirilen parca_getirilen yuk secilen tum_sureler http_surumu baglanti_sayisi
declare -A sunucu_cpu

# The CPU time (clock ticks) nginx's workers have used so far, of the nginx whose access log is
# $erisim: the server runs on the same cores as the client, and over HTTPS it encrypts.
sunucu_tik() {
  local pid w t=0
  pid=$(cat "$(dirname "$(dirname "$erisim")")/nginx.pid" 2>/dev/null) || { echo 0; return; }
  for w in $(pgrep -P "$pid"); do
    t=$((t + $(awk '{print $14 + $15}' "/proc/$w/stat" 2>/dev/null || echo 0)))
  done
  echo "$t"
}

# olc AD KOMUT...: runs the command under /usr/bin/time -v after a sync (nothing left dirty
# by an earlier run competes for the disk) and keeps wall time, peak RSS, CPU time, the bytes
# nginx sent meanwhile (all, and those of our chunk requests alone), the HTTP versions its
# requests came in, the number of connections they came on, nginx's CPU time meanwhile, and the
# load average just before.
olc() {
  local ad=$1
  shift
  sync
  local once tik
  once=$(wc -l <"$erisim")
  tik=$(sunucu_tik)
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
  sunucu_cpu[$ad]=$(awk -v a="$tik" -v b="$(sunucu_tik)" -v hz="$(getconf CLK_TCK)" \
    'BEGIN {printf "%.2f", (b - a) / hz}')
  read -r "getirilen[$ad]" "parca_getirilen[$ad]" < <(tail -n +$((once + 1)) "$erisim" |
    awk '{s += $10} $7 ~ /\/parca\// {p += $10} END {print s + 0, p + 0}')
  read -r "http_surumu[$ad]" "baglanti_sayisi[$ad]" < <(tail -n +$((once + 1)) "$erisim" |
    awk '{sub(/"$/, "", $8); sub(/^HTTP\//, "", $8); v[$8] = 1; b[$NF] = 1}
      END {for (k in v) s = s (s == "" ? "" : ",") k; n = 0; for (k in b) n++; print (s == "" ? "-" : s), n}')
  secilen[$ad]=$ad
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
  sure[$ad]=${sure[$en]} cpu[$ad]=${cpu[$en]} yuk[$ad]=${yuk[$en]} sunucu_cpu[$ad]=${sunucu_cpu[$en]}
  getirilen[$ad]=${getirilen[$en]} parca_getirilen[$ad]=${parca_getirilen[$en]}
  http_surumu[$ad]=${http_surumu[$en]} baglanti_sayisi[$ad]=${baglanti_sayisi[$en]}
  bellek[$ad]=$m secilen[$ad]=$en
  tum_sureler[$ad]=$(for ((i = 1; i <= n; i++)); do printf '%s ' "${sure[$ad.$i]}"; done)
}

ayni_mi() {  # ayni_mi KAYNAK KURULUM: same files with the same bytes, .launcher aside
  diff -rq --exclude=.launcher "$1" "$2" >/dev/null || olumcul "$2, $1 ile aynı değil"
}

# The file cache cannot be dropped here: every input is read once beforehand instead, so all
# runs start equally warm, and the share resident in memory is printed.
sicak_oran() {
  find "$@" -type f -print0 | xargs -0 fincore -b -n -o RES,SIZE 2>/dev/null |
    awk '{r += ($1 < $2 ? $1 : $2); s += $2} END {printf "%.0f", s ? 100 * r / s : 0}'
}
isit() { find "$@" -type f -print0 | xargs -0 cat >/dev/null; }

# toplamlar AD: the download totals the driver reported in run AD (its chosen run when AD was
# picked by sec), as "FIRST LAST": "indirilecek" of the first payload of the download stage
# and "indirilen" of the last payload from then on; "-" for each when the job was too short
# to report during its download.
toplamlar() {
  jq -rs '[.[] | select(.tur == "ilerleme")] as $p
    | ([$p | to_entries[] | select(.value.asama == "indirme") | .key][0]) as $i
    | if $i == null then "- -" else "\($p[$i].indirilecek) \($p[-1].indirilen)" end' \
    "$olcum/${secilen[$1]}.cikti"
}

# parcalar MANIFEST: "HASH COMPRESSED-SIZE" of every distinct chunk of a manifest.
parcalar() { jq -r '[.dosyalar[].parcalar[]] | unique_by(.h) | .[] | "\(.h) \(.z)"' "$1"; }

# casync_parcalari INDEX STORE: "ID COMPRESSED-SIZE" of every distinct chunk of a casync
# index (after its 64-byte header, one 40-byte record per chunk, its end offset then its
# id, and a 40-byte tail), the size being that of the chunk file in the store.
casync_parcalari() {
  local n=$((($(stat -c%s "$1") - 104) / 40))
  od -An -tx1 -v -w40 -j64 -N $((n * 40)) "$1" | tr -d ' ' | cut -c17- | sort -u |
    awk 'NR == FNR {sub(/\.cacnk$/, "", $1); boyut[$1] = $2; next}
      {if (!($1 in boyut)) {print "bench: depoda yok: " $1 > "/dev/stderr"; exit 1}; print $1, boyut[$1]}' \
      <(find "$2" -name '*.cacnk' -printf '%f %s\n') -
}

# yeniler ESKI YENI: the lines of chunk list YENI whose chunk is not in list ESKI, the chunks
# an update fetches when every old chunk is found locally.
yeniler() { awk 'NR == FNR {var[$1] = 1; next} !($1 in var)' "$1" "$2"; }

# ozet LISTE: "COUNT SIZE-SUM AVERAGE" of a chunk list.
ozet() { awk '{n++; z += $2} END {printf "%d %d %.0f\n", n, z, n ? z / n : 0}' "$1"; }

# parca_sirasi MANIFEST: "HASH COMPRESSED-SIZE" of the manifest's chunks in the order the engine
# consumes them (file after file, each file's chunks in order), each chunk at its first place.
parca_sirasi() { jq -r '.dosyalar[].parcalar[] | "\(.h) \(.z)"' "$1" | awk '!gorulen[$1]++'; }

# sira_siniri LISTE RTT-S BAYT/S: the least time the chunks of LISTE, in its order, take through
# the link under the engine's rule: at most six tasks running or holding a result not yet used,
# results used strictly in order (using one costs nothing here). Each response starts arriving
# a round trip after its request; the link sends one response at a time, in request order, at
# its full rate: for results used in order no server does better, as any byte of a later
# response sent earlier only delays the ones needed first. A small chunk behind a large one
# waits with its result in hand and holds its place among the six: the cost the six-request
# bound leaves out.
sira_siniri() {
  awk -v rtt="$2" -v hiz="$3" '{z[n++] = $2}
    END {
      for (i = 0; i < n; i++) {
        verildi = i < 6 ? 0 : bitti[i - 6]
        basla = verildi + rtt
        if (i > 0 && bitti[i - 1] > basla) basla = bitti[i - 1]
        bitti[i] = basla + z[i] / hiz
      }
      printf "%.3f\n", n ? bitti[n - 1] : 0
    }' "$1"
}

# sinir LISTE RTT-S BAYT/S: the fastest a link allows fetching the chunks of LISTE, one
# request each, six in flight: each request costs a round trip plus its transfer, and all of
# them together no less than their bytes at the link's rate.
sinir() {
  awk -v rtt="$2" -v hiz="$3" '{n++; z += $2}
    END {a = z / hiz; b = (n * rtt + z / hiz) / 6; printf "%.3f\n", (a > b ? a : b)}' "$1"
}
