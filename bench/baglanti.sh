# shellcheck shell=bash
# Link mode of bench/calistir.sh, sourced by it: the fresh install and the update through the
# link simulator (bench/baglanti.cpp in front of nginx), ours beside casync, and the same two
# of ours for every chunk setting in `ayarlar`, each from a server tree of its own. Uses the
# script's variables and helpers; its figures go into D and the run arrays like the others'.

# Starts the simulator on the port after nginx's; its id in baglanti_pid, which the script's
# exit trap stops.
baglanti_baslat() {
  local cikti=$olcum/baglanti.cikti
  D[bport]=$((port + 1))
  "$araclar/baglanti" --dinle "${D[bport]}" --hedef "$port" --rtt-ms "$rtt_ms" --mbit "$mbit" \
    >"$cikti" 2>&1 &
  baglanti_pid=$!
  for _ in $(seq 50); do
    grep -q '^dinleniyor' "$cikti" && return 0
    kill -0 "$baglanti_pid" 2>/dev/null || break
    sleep 0.1
  done
  olumcul "bağlantı benzetici başlamadı: $(cat "$cikti")"
}

# baglanti_kur AD ADRES AGAC: our fresh install of version 1 and the update to version 2 from
# the tree AGAC, served at ADRES through the link, as runs AD_taze and AD_guncelleme.
baglanti_kur() {
  local ad=$1 sunucu=$2 hedef=$3
  local bkur=("${ortam[@]}" FQ_LAUNCHER_SUNUCU="$sunucu" "$build/oskan" kur)
  surum_duyur "$hedef" 1
  rm -rf "$ev"
  olc "${ad}_taze" "${bkur[@]}" "$taze"
  ayni_mi "$veri/kaynak/1" "$kurulum"
  surum_duyur "$hedef" 2
  olc "${ad}_guncelleme" "${bkur[@]}" "$taze"
  ayni_mi "$veri/kaynak/2" "$kurulum"
}

baglanti_calistir() {
  local badres i rtt_s hiz
  baglanti_baslat
  badres=$protokol://127.0.0.1:${D[bport]}/launcher/v1/
  D[baglanti]=1 D[rtt_ms]=$rtt_ms D[mbit]=$mbit
  rtt_s=$(awk -v r="$rtt_ms" 'BEGIN {print r / 1000}')
  hiz=$(awk -v m="$mbit" 'BEGIN {print m * 1e6 / 8}')
  isit "$agac" "$veri/casync"

  bilgi "bağlantı üzerinden: oskan kur, taze kurulum ve güncelleme"
  baglanti_kur b_oskan "$badres" "$agac"

  bilgi "bağlantı üzerinden: casync extract, taze kurulum ve güncelleme (tohumlu)"
  rm -rf "$calisma/casync1" "$calisma/casync2"
  surum_duyur "$agac" 1
  olc b_casync_taze "${casync[@]}" extract --store="${badres}casync/depo.castr" "${badres}casync/1.caidx" \
    "$calisma/casync1"
  ayni_mi "$veri/kaynak/1" "$calisma/casync1"
  olc b_casync_guncelleme "${casync[@]}" extract --store="${badres}casync/depo.castr" \
    --seed="$calisma/casync1" "${badres}casync/2.caidx" "$calisma/casync2"
  ayni_mi "$veri/kaynak/2" "$calisma/casync2"
  rm -rf "$calisma/casync1" "$calisma/casync2"

  # What the link allows: ours from the manifests' chunks, casync's from its indexes' chunks.
  for s in 1 2; do
    casync_parcalari "$veri/casync/$s.caidx" "$veri/casync/depo.castr" >"$olcum/casync-$s"
  done
  yeniler "$olcum/casync-1" "$olcum/casync-2" >"$olcum/casync-yeni"
  D[sinir.b_oskan_taze]=$(sinir "$olcum/parca-1" "$rtt_s" "$hiz")
  D[sinir.b_oskan_guncelleme]=$(sinir "$olcum/parca-yeni" "$rtt_s" "$hiz")
  D[sinir.b_casync_taze]=$(sinir "$olcum/casync-1" "$rtt_s" "$hiz")
  D[sinir.b_casync_guncelleme]=$(sinir "$olcum/casync-yeni" "$rtt_s" "$hiz")
  # What the engine's own rule allows on top: six tasks, results used in order.
  parca_sirasi "$agac/$oyun/macos/1.json" >"$olcum/sira-1"
  parca_sirasi "$agac/$oyun/macos/2.json" | yeniler "$olcum/parca-1" - >"$olcum/sira-yeni"
  D[sira.b_oskan_taze]=$(sira_siniri "$olcum/sira-1" "$rtt_s" "$hiz")
  D[sira.b_oskan_guncelleme]=$(sira_siniri "$olcum/sira-yeni" "$rtt_s" "$hiz")

  for i in "${!ayarlar[@]}"; do
    # shellcheck disable=SC2086  # the setting is a list of options
    if ! agac_yayinla "$veri/agac-a$i" ${ayarlar[$i]}; then
      bilgi "yayıncı bu ayarı kabul etmedi: ${ayarlar[$i]}: $(head -1 "$veri/agac-a$i.hata")"
      D[ayar.$i.durum]=desteklenmiyor
      continue
    fi
    ln -sfn "../agac-a$i" "$agac/a$i"
    parcalar "$veri/agac-a$i/$oyun/macos/1.json" >"$olcum/a$i-parca-1"
    read -r "D[ayar.$i.parca]" _ "D[ayar.$i.ort_z]" < <(ozet "$olcum/a$i-parca-1")
    isit "$veri/agac-a$i"
    bilgi "bağlantı üzerinden, parça ayarı ${ayarlar[$i]}: oskan kur"
    baglanti_kur "a$i" "${badres}a$i/" "$veri/agac-a$i"
    D[ayar.$i.durum]=tamam
  done
}
