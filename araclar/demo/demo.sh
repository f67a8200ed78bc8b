#!/usr/bin/env bash
# The demo content: two games, news and patch notes, published with oskan-yayinla and signed
# with the build's development key, in BUILD/demo/agac. Glimmo, the browser game, is a small
# page in the same tree (glimmo/oyna/), played from the demo's own server.
#   araclar/demo/demo.sh icerik BUILD              makes it once (again after a change)
#   araclar/demo/demo.sh surum 1.0.0|1.1.0 BUILD   offers that FernQuarry version, with the
#                                                  news and patch notes of that moment
# FernQuarry's program is the demo game (BUILD/oskan-demo-oyunu, a GTK window); its ~300 MB
# of data come from oskan-ornek-oyun. Each version describes itself in oyun.ini.
set -euo pipefail
kok=$(cd "$(dirname "$0")/../.." && pwd)
kaynak_dizini="$kok/araclar/demo"
slogan="Terk edilmiş taş ocağının basamaklarında, eğrelti otlarının arasında kaybolmuş bir yolu ara."

# The published game files of one version: the sample data, the demo game as bin/fernquarry,
# its art and its description.
oyunu_yerlestir() {
  local klasor=$1 surum=$2 build=$3
  install -m 0755 "$build/oskan-demo-oyunu" "$klasor/bin/fernquarry"
  install -m 0644 "$kaynak_dizini/gorseller/fernquarry-oyun.jpg" "$klasor/veri/kapak.jpg"
  printf '[Oyun]\nAd=FernQuarry\nSurum=%s\nSlogan=%s\nRenk=#e3a63b\nKapak=veri/kapak.jpg\n' \
    "$surum" "$slogan" >"$klasor/oyun.ini"
}

icerik() {
  local build=$1 demo=$1/demo
  local anahtar=$build/gelistirme-anahtari.pem
  if [[ ! -f "$anahtar" ]]; then
    echo "Demo içeriği geliştirme anahtarıyla imzalanır; bu derleme yayıncının anahtarıyla yapılmış." >&2
    exit 1
  fi
  if [[ ! -x "$build/oskan-demo-oyunu" ]]; then
    echo "Demo oyunu derlenmemiş: cmake --build $build --target oskan-demo-oyunu" >&2
    exit 1
  fi
  local damga
  damga=$( (cat "$anahtar" "$build/oskan-ornek-oyun" "$build/oskan-demo-oyunu"
            find "$kaynak_dizini" "$kok/ui/img" -type f -not -name '*.sh' | sort | xargs cat) |
          sha256sum | cut -c1-16)
  [[ -f "$demo/damga" && "$(cat "$demo/damga")" == "$damga" ]] && return 0

  echo "Demo içeriği hazırlanıyor (FernQuarry 1.0.0 ve 1.1.0, yaklaşık 300 MB)..."
  # The TLS folder and the server prefix beside the content stay.
  rm -rf "$demo/kaynak" "$demo/agac" "$demo/damga"
  mkdir -p "$demo/kaynak" "$demo/agac/gorseller" "$demo/agac/fernquarry" "$demo/agac/glimmo"
  "$build/oskan-ornek-oyun" --cikti "$demo/kaynak/1.0.0" --boyut 300 --tohum 42 --ad fernquarry
  "$build/oskan-ornek-oyun" --cikti "$demo/kaynak/1.1.0" --degistir "$demo/kaynak/1.0.0" --tohum 42
  cp "$kaynak_dizini/katalog.json" "$demo/agac/"
  cp "$kaynak_dizini/glimmo/notlar.json" "$demo/agac/glimmo/"
  # Glimmo itself, a page of its own served beside the content (see katalog.json's adres).
  cp -R "$kaynak_dizini/glimmo/oyna" "$demo/agac/glimmo/"
  cp "$kok"/ui/img/* "$kaynak_dizini"/gorseller/* "$demo/agac/gorseller/"
  for surum in 1.0.0 1.1.0; do
    oyunu_yerlestir "$demo/kaynak/$surum" "$surum" "$build"
    "$build/oskan-yayinla" yayinla --anahtar "$anahtar" --sunucu "$demo/agac" --oyun fernquarry \
      --surum "$surum" --kaynak "$demo/kaynak/$surum" --calistir bin/fernquarry
    cp "$demo/agac/katalog.json" "$demo/agac/katalog-$surum.json"
    cp "$demo/agac/katalog.json.sig" "$demo/agac/katalog-$surum.json.sig"
  done
  "$build/oskan-yayinla" denetle --sunucu "$demo/agac" >/dev/null
  echo "$damga" >"$demo/damga"
}

# The catalog of that version, signed again now, then its news and patch notes: nothing
# announces a version before it is offered. The fresh signing time lets a launcher that has
# seen the other version's catalog take this one too (it refuses a catalog signed before the
# newest it knows), as a maker going back to a version would publish it.
surum() {
  local surum=$1 build=$2 agac=$2/demo/agac
  [[ -d "$kaynak_dizini/surumler/$surum" ]] || { echo "bilinmeyen sürüm: $surum" >&2; exit 2; }
  mkdir -p "$agac/.duyuru"
  cp "$agac/katalog-$surum.json" "$agac/.duyuru/katalog.json"
  "$build/oskan-yayinla" imzala --anahtar "$build/gelistirme-anahtari.pem" "$agac/.duyuru/katalog.json"
  mv "$agac/.duyuru/katalog.json" "$agac/katalog.json"
  mv "$agac/.duyuru/katalog.json.sig" "$agac/katalog.json.sig"
  cp -R "$kaynak_dizini/surumler/$surum/." "$agac/"
}

case "${1:-}" in
  icerik) icerik "${2:?BUILD}" ;;
  surum) surum "${2:?SURUM}" "${3:?BUILD}" ;;
  *) echo "kullanım: $0 icerik BUILD | surum 1.0.0|1.1.0 BUILD" >&2; exit 2 ;;
esac
