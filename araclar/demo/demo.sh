#!/usr/bin/env bash
# The demo content: two games, news and patch notes, published with oskan-yayinla and signed
# with the build's development key, in BUILD/demo/agac.
#   araclar/demo/demo.sh icerik BUILD          makes it once (again after a key change)
#   araclar/demo/demo.sh surum 1.0.0|1.1.0 BUILD   announces that FernQuarry version
set -euo pipefail
kok=$(cd "$(dirname "$0")/../.." && pwd)
kaynak_dizini="$kok/araclar/demo"

icerik() {
  local build=$1 demo=$1/demo
  local anahtar=$build/gelistirme-anahtari.pem
  if [[ ! -f "$anahtar" ]]; then
    echo "Demo içeriği geliştirme anahtarıyla imzalanır; bu derleme yayıncının anahtarıyla yapılmış." >&2
    exit 1
  fi
  local damga
  damga=$(cat "$anahtar" "$kaynak_dizini"/*.json "$kaynak_dizini"/*/notlar.json "$build/oskan-ornek-oyun" | sha256sum | cut -c1-16)
  [[ -f "$demo/damga" && "$(cat "$demo/damga")" == "$damga" ]] && return 0

  echo "Demo içeriği hazırlanıyor (FernQuarry 1.0.0 ve 1.1.0, yaklaşık 300 MB)..."
  rm -rf "$demo"
  mkdir -p "$demo/kaynak" "$demo/agac/gorseller" "$demo/agac/fernquarry" "$demo/agac/glimmo"
  "$build/oskan-ornek-oyun" --cikti "$demo/kaynak/1.0.0" --boyut 300 --tohum 42 --ad fernquarry
  "$build/oskan-ornek-oyun" --cikti "$demo/kaynak/1.1.0" --degistir "$demo/kaynak/1.0.0" --tohum 42
  cp "$kaynak_dizini/katalog.json" "$kaynak_dizini/haberler.json" "$demo/agac/"
  cp "$kaynak_dizini/fernquarry/notlar.json" "$demo/agac/fernquarry/"
  cp "$kaynak_dizini/glimmo/notlar.json" "$demo/agac/glimmo/"
  cp "$kok"/ui/img/* "$demo/agac/gorseller/"
  for surum in 1.0.0 1.1.0; do
    "$build/oskan-yayinla" yayinla --anahtar "$anahtar" --sunucu "$demo/agac" --oyun fernquarry \
      --surum "$surum" --kaynak "$demo/kaynak/$surum" --calistir bin/fernquarry
    cp "$demo/agac/katalog.json" "$demo/agac/katalog-$surum.json"
    cp "$demo/agac/katalog.json.sig" "$demo/agac/katalog-$surum.json.sig"
  done
  "$build/oskan-yayinla" denetle --sunucu "$demo/agac" >/dev/null
  echo "$damga" >"$demo/damga"
}

surum() {
  local surum=$1 agac=$2/demo/agac
  cp "$agac/katalog-$surum.json" "$agac/katalog.json"
  cp "$agac/katalog-$surum.json.sig" "$agac/katalog.json.sig"
}

case "${1:-}" in
  icerik) icerik "${2:?BUILD}" ;;
  surum) surum "${2:?SURUM}" "${3:?BUILD}" ;;
  *) echo "kullanım: $0 icerik BUILD | surum 1.0.0|1.1.0 BUILD" >&2; exit 2 ;;
esac
