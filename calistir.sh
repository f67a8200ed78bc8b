#!/usr/bin/env bash
# Builds the launcher, publishes the demo content, serves it over HTTPS on 127.0.0.1:8787 with
# a local certification authority (made once in build/demo/tls) and starts the launcher
# against it, trusting that authority. Without a display it runs the same journey through the
# command driver.
set -euo pipefail
cd "$(dirname "$0")"

araclar/betikler/paketler.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --target oskan oskan-client oskan-yayinla oskan-ornek-oyun oskan-demo-oyunu
araclar/demo/demo.sh icerik build
araclar/demo/demo.sh surum 1.0.0 build

araclar/demo/sertifika.sh build/demo/tls
onek=build/demo/nginx
araclar/demo/sunucu.sh baslat "$onek" build/demo/agac 8787 build/demo/tls
trap 'araclar/demo/sunucu.sh durdur "$onek"' EXIT
export FQ_LAUNCHER_SUNUCU=https://127.0.0.1:8787/launcher/v1/
# The demo's authority, trusted beside the compiled-in roots by the launcher and its windows.
OSKAN_EK_KOK_SERTIFIKA=$(realpath build/demo/tls/ca.pem)
export OSKAN_EK_KOK_SERTIFIKA

if [[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]]; then
  echo "Oskan Client açılıyor (içerik: $FQ_LAUNCHER_SUNUCU)."
  echo "FernQuarry 1.1.0 güncellemesini, haberi ve yama notlarıyla yayınlamak için:"
  echo "  araclar/demo/demo.sh surum 1.1.0 build"
  build/oskan-client
  exit 0
fi

echo "Ekran yok: aynı yolculuk pencere olmadan, komut sürücüsüyle yapılıyor."
adim() { printf '\n== %s\n' "$*"; }
# On a terminal the driver draws one live progress line; elsewhere only its last event is shown.
kur() {
  if [[ -t 1 ]]; then
    build/oskan kur "$1"
  else
    build/oskan kur "$1" | tail -n 1
  fi
}
adim "katalog_al"
build/oskan katalog_al | cut -c1-300
adim "kur fernquarry (1.0.0)"
kur '{"oyun":"fernquarry","onar":false}'
adim "kurulumlar_al"
build/oskan kurulumlar_al
adim "FernQuarry 1.1.0 yayınlandı; güncelleme"
araclar/demo/demo.sh surum 1.1.0 build
kur '{"oyun":"fernquarry","onar":false}'
build/oskan kurulumlar_al
adim "oyna fernquarry (ekran olmadığı için oyun penceresi açılmaz)"
build/oskan oyna '{"oyun":"fernquarry"}'
sleep 1
