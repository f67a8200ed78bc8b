#!/usr/bin/env bash
# Draws the demo content's own pictures with ImageMagick, from the page's images in ui/img:
#   haber-fernquarry-1-0.jpg  800x400  news card: the quarry at dusk (FernQuarry 1.0)
#   haber-fernquarry-1-1.jpg  800x400  news card: the northern quarry at night (FernQuarry 1.1)
#   haber-glimmo.jpg          800x400  news card: the Glimmo board
#   haber-oskan-client.jpg    800x400  news card: the launcher's window, drawn small
#   fernquarry-oyun.jpg       1280x470 the art the demo game's window shows
# News cards are 2:1, the shape the page gives them. Same input, same output.
# Usage: bash araclar/demo/gorseller.sh [output folder]   (default: araclar/demo/gorseller)
set -euo pipefail

kok=$(cd "$(dirname "$0")/../.." && pwd)
hedef=${1:-$kok/araclar/demo/gorseller}
img=$kok/ui/img
mkdir -p "$hedef"

if [ -x /usr/bin/convert ]; then
  IM=/usr/bin/convert
elif command -v magick >/dev/null 2>&1; then
  IM="magick"
elif command -v convert >/dev/null 2>&1; then
  IM=convert
else
  echo "ImageMagick bulunamadı: apt-get install -y imagemagick" >&2
  exit 1
fi
export LC_ALL=C
is=$(mktemp -d)
trap 'rm -rf "$is"' EXIT
# kaydet OUT INPUT [OPERATIONS...]: a baseline JPEG without metadata.
kaydet() { $IM "${@:2}" -strip -interlace none -sampling-factor 4:2:0 -quality 86 "$1"; }

# The game's art, as JPEG: GdkPixbuf reads it without a WebP loader.
kaydet "$hedef/fernquarry-oyun.jpg" "$img/fernquarry.webp"

# Dusk: the sun and the right-hand benches.
kaydet "$hedef/haber-fernquarry-1-0.jpg" "$img/fernquarry.webp" -crop 940x470+340+0 +repage -resize 800x400

# Night over the northern (left) wall: darker, blue, the low sun turned to moonlight.
kaydet "$hedef/haber-fernquarry-1-1.jpg" "$img/fernquarry.webp" -crop 940x470+0+0 +repage -resize 800x400 \
    -modulate 100,0 -sigmoidal-contrast 3,45% \
    \( +clone -fill '#5d7fc4' -colorize 100 \) -compose multiply -composite \
    \( -size 800x400 radial-gradient:'#3a5590'-'#00000000' -channel A -evaluate multiply 0.5 +channel \) \
    -geometry -120-200 -compose screen -composite

kaydet "$hedef/haber-glimmo.jpg" "$img/glimmo.jpg" -gravity center -crop 1200x600+0+0 +repage -resize 800x400

# The launcher in a window of its own on a dark, amber-lit ground: sidebar with the two
# games, the FernQuarry stage and its yellow button.
$IM "$img/fernquarry.webp" -resize 420x154^ -gravity north -extent 420x154 \
    \( -size 420x154 gradient:'#08090b00'-'#08090bff' \) -compose over -composite "$is/sahne.png"
$IM "$img/glimmo-ikon.png" -resize 22x22 "$is/glimmo.png"
$IM -size 800x400 radial-gradient:'#6b4412'-'#08090b' -resize 800x400! "$is/zemin.png"
$IM -size 560x300 xc:none -fill '#08090b' -draw "roundrectangle 0,0 559,299 14,14" \
    -fill '#0f1114' -draw "roundrectangle 0,0 140,299 14,14" -draw "rectangle 20,0 140,299" \
    -stroke '#ffffff22' -draw "line 140,0 140,299" -stroke none \
    -fill '#1a1e23' -draw "roundrectangle 10,66 130,100 7,7" \
    -fill '#0a0b0d' -draw "roundrectangle 16,72 38,94 5,5" \
    -fill none -stroke '#e3a63b' -strokewidth 2 -draw "circle 27,83 27,77" -stroke none \
    -fill '#e3a63b' -draw "circle 27,83 27,81.5" \
    "$is/sahne.png" -geometry +140+0 -compose over -composite \
    "$is/glimmo.png" -geometry +16+110 -compose over -composite \
    -font DejaVu-Sans-Bold -pointsize 13 -fill '#efede8' -annotate +16+36 'Oskan' \
    -fill '#ffce1f' -annotate +66+36 'Client' \
    -pointsize 10 -fill '#efede8' -annotate +46+82 'FernQuarry' -annotate +46+126 'Glimmo' \
    -font DejaVu-Sans -pointsize 8 -fill '#5fb3a8' -annotate +46+93 'Oynamaya hazır' \
    -fill '#8d929a' -annotate +46+137 'Tarayıcı oyunu' \
    -font DejaVu-Sans-Bold -pointsize 30 -fill '#efede8' -annotate +166+196 'Fern' \
    -fill '#e3a63b' -annotate +238+196 'Quarry' \
    -fill '#ffce1f' -draw "roundrectangle 166,222 266,252 7,7" \
    -pointsize 11 -fill '#140f04' -annotate +180+242 'Oyna' \
    -fill '#ffffff14' -stroke '#ffffff2a' -draw "roundrectangle 274,222 304,252 7,7" -stroke none \
    -fill '#efede8' -draw "circle 282,237 282,236" -draw "circle 289,237 289,236" -draw "circle 296,237 296,236" \
    "$is/pencere.png"
$IM "$is/pencere.png" \( +clone -background '#000000' -shadow 70x16+0+14 \) +swap -background none -layers merge +repage "$is/golgeli.png"
kaydet "$hedef/haber-oskan-client.jpg" "$is/zemin.png" "$is/golgeli.png" -gravity center -geometry +0+6 -compose over -composite
