#!/usr/bin/env bash
# Draws the page's three raster images with ImageMagick:
#   ui/img/fernquarry.webp  1280x470  stone quarry with ferns in amber light
#   ui/img/glimmo.jpg       1200x630  bright board of glimmering puzzle gems
#   ui/img/glimmo-ikon.png  192x192   the Glimmo icon, with transparency
# Same input, same output: random noise is seeded and metadata stripped.
# Usage: bash araclar/betikler/gorseller.sh [output folder]   (default: ui/img)
set -euo pipefail

kok=$(cd "$(dirname "$0")/../.." && pwd)
hedef=${1:-$kok/ui/img}
mkdir -p "$hedef"

# Debian's ImageMagick 6 ships /usr/bin/convert; prefer it over any other
# "convert" earlier on PATH. ImageMagick 7 names the tool "magick".
if [ -x /usr/bin/convert ]; then
  IM=/usr/bin/convert
elif command -v magick >/dev/null 2>&1; then
  IM="magick"
else
  echo "ImageMagick bulunamadı: apt-get install -y imagemagick" >&2
  exit 1
fi

is=$(mktemp -d)
trap 'rm -rf "$is"' EXIT
export LC_ALL=C

# Renders a drawing (MVG) file onto a transparent canvas: ciz FILE W H OUT.
# The drawing is read through the MVG coder, as Debian's policy forbids "@file".
ciz() {
  { echo "viewbox 0 0 $2 $3"; cat "$1"; } > "$1.tam"
  $IM -background none mvg:"$1.tam" -extent "$2x$3" PNG32:"$4"
}

# ---------------------------------------------------------------- Fern Quarry

W=1280 H=470
GX=880 GY=236   # the low sun, behind the far wall

# Sky: dusk at the top, burning amber at the horizon, and the sun's glow.
$IM -size ${W}x150 gradient:'#120f16'-'#3b2418' \
    -size ${W}x110 gradient:'#3b2418'-'#b5642a' \
    -size ${W}x210 gradient:'#b5642a'-'#f4b45c' -append "$is/fq-gok.png"
$IM -size 1200x1200 radial-gradient:'#ffcf7a'-'#ff9a3000' -channel A -evaluate pow 2.2 +channel "$is/fq-gunes.png"
$IM -size 240x240 radial-gradient:'#fffbe8'-'#fff3c000' -channel A -evaluate pow 0.9 +channel "$is/fq-gunes-ic.png"
$IM "$is/fq-gok.png" \
    "$is/fq-gunes.png" -geometry +$((GX-600))+$((GY-600)) -compose screen -composite \
    "$is/fq-gunes-ic.png" -geometry +$((GX-120))+$((GY-120)) -compose screen -composite "$is/fq-gok2.png"

# Stone texture: fractal clouds crossed with horizontal strata.
$IM -size ${W}x${H} -seed 7 plasma:fractal -colorspace gray -blur 0x1.2 -auto-level "$is/fq-bulut.png"
$IM -size 1500x${H} xc:gray50 -seed 9 +noise Random -colorspace gray -motion-blur 0x60+0 \
    -gravity center -crop ${W}x${H}+0+0 +repage -auto-level -level 15%,85% "$is/fq-katman.png"
$IM "$is/fq-bulut.png" \( "$is/fq-katman.png" -evaluate multiply 0.5 -evaluate add 25% \) -compose overlay -composite -auto-level \
    -sigmoidal-contrast 4,50% "$is/fq-doku.png"

# Quarry walls as stepped outlines: the far wall along the horizon, and the
# two side walls stepping down into the pit. Each wall gives three drawings:
# its mass, the lit edges of its benches and the bench tops.
awk -v W=$W -v H=$H -v dizin="$is" 'BEGIN { srand(11)
  duvar("uzak", -20, 276, W + 20, 276, 12, 18, 0)
  duvar("sol", -20, 118, 470, 352, 6, 0, 1)
  duvar("sag", W + 20, 66, 900, 356, 7, 0, -1)
}
# Cut-stone joints on the face below one bench: courses of blocks.
function bloklar(xa, xb, ya, yb,    sol, sag, y, h, x, w, cikti) {
  sol = xa < xb ? xa : xb; sag = xa < xb ? xb : xa
  cikti = ""
  for (y = ya; y < yb - 6; y += h) {
    h = 22 + rand() * 16
    cikti = cikti sprintf("stroke #000000 stroke-opacity 0.45\nline %.1f,%.1f %.1f,%.1f\n", sol, y, sag, y)
    cikti = cikti sprintf("stroke #ffc46b stroke-opacity 0.10\nline %.1f,%.1f %.1f,%.1f\n", sol, y + 1.2, sag, y + 1.2)
    for (x = sol + rand() * 50; x < sag - 8; x += w) {
      w = 38 + rand() * 46
      cikti = cikti sprintf("stroke #000000 stroke-opacity 0.4\nline %.1f,%.1f %.1f,%.1f\n", x, y, x, (y + h < yb) ? y + h : yb)
    }
  }
  return cikti
}
function duvar(ad, x0, y0, x1, y1, n, tepe, yon,    i, x, y, dx, dy, bx, kenar, tezgah, derz, yeni, poly, f) {
  f = dizin "/fq-" ad
  poly = sprintf("%.1f,%.1f", x0, H + 20)
  kenar = ""; tezgah = ""; derz = ""
  x = x0; y = y0
  dx = (x1 - x0) / n; dy = (y1 - y0) / n
  for (i = 0; i < n; i++) {
    poly = poly sprintf(" %.1f,%.1f", x, y)
    if (yon == 0) bx = x + dx * (0.3 + rand() * 0.5)
    else bx = (i == n - 1) ? x1 : x + dx * (0.85 + rand() * 0.3)
    poly = poly sprintf(" %.1f,%.1f", bx, y)
    kenar = kenar sprintf("line %.1f,%.1f %.1f,%.1f\n", x, y, bx, y)
    tezgah = tezgah sprintf("polygon %.1f,%.1f %.1f,%.1f %.1f,%.1f %.1f,%.1f\n", x, y, bx, y, bx, y + 8, x, y + 8)
    if (yon == 0) {
      y = y0 - rand() * tepe * 2.2
      poly = poly sprintf(" %.1f,%.1f", bx, y)
      kenar = kenar sprintf("line %.1f,%.1f %.1f,%.1f\n", bx, y, x + dx, y)
      tezgah = tezgah sprintf("polygon %.1f,%.1f %.1f,%.1f %.1f,%.1f %.1f,%.1f\n", bx, y, x + dx, y, x + dx, y + 6, bx, y + 6)
      x += dx
    } else {
      yeni = y + dy * (0.8 + rand() * 0.4)
      derz = derz bloklar(x, bx, y + 8, (i == n - 1) ? H : yeni)
      x = bx
      y = yeni
      if (i < n - 1) poly = poly sprintf(" %.1f,%.1f", x + yon * 4, y)
    }
  }
  poly = poly sprintf(" %.1f,%.1f %.1f,%.1f", x, y, x, H + 20)
  printf "fill white stroke none\npolygon %s\n", poly > (f ".mvg")
  printf "fill none stroke white stroke-width 1.6 stroke-linecap round\n%s", kenar > (f "-kenar.mvg")
  printf "fill white fill-opacity 0.3 stroke none\n%s", tezgah > (f "-tezgah.mvg")
  printf "fill none stroke-width 1.1\n%s", derz > (f "-derz.mvg")
}'

# One wall: the stone texture in its own colours, lighter towards the top,
# veiled by haze, with lit bench tops, cut to the outline; then its rim.
duvar() { # name dark light haze haze% rim
  ciz "$is/fq-$1.mvg" $W $H "$is/fq-$1-m.png"
  ciz "$is/fq-$1-kenar.mvg" $W $H "$is/fq-$1-k.png"
  ciz "$is/fq-$1-tezgah.mvg" $W $H "$is/fq-$1-t.png"
  ciz "$is/fq-$1-derz.mvg" $W $H "$is/fq-$1-j.png"
  $IM "$is/fq-doku.png" +level-colors "$2","$3" \
      \( -size ${W}x${H} gradient:white-'#6d6d6d' \) -compose multiply -composite \
      \( -size ${W}x${H} xc:"$4" \) -compose blend -define compose:args=$5 -composite \
      \( "$is/fq-$1-t.png" -fill "$6" -colorize 100 -blur 0x1 \) -compose screen -composite \
      \( "$is/fq-$1-j.png" -blur 0x0.5 \) -compose over -composite \
      \( "$is/fq-$1-m.png" -alpha extract \) -alpha off -compose copy-opacity -composite "$is/fq-$1-d.png"
  $IM "$is/fq-$1-k.png" -fill "$6" -colorize 100 -blur 0x0.7 \
      -channel A -evaluate multiply 0.75 +channel "$is/fq-$1-k2.png"
}
duvar uzak '#4a2f1c' '#a8703f' '#d98c44' 45 '#ffd27a'
duvar sol  '#2a1c13' '#b57b45' '#7a4a26' 15 '#ffbf5e'
duvar sag  '#160f0b' '#6a4a33' '#2a1b12' 10 '#ff9f40'

# Pit floor with a few boulders, and a pool that mirrors the sun.
cat > "$is/fq-zemin.mvg" <<'MVG'
fill white
polygon -20,480 -20,380 200,366 430,356 640,352 880,350 1100,360 1300,372 1300,480
MVG
cat > "$is/fq-kaya.mvg" <<'MVG'
fill #1a120c
polygon 420,480 446,420 486,404 540,402 578,414 600,480
polygon 1000,480 1024,408 1082,390 1146,394 1184,480
fill #8a5a2c
polygon 446,420 486,404 540,402 578,414 540,410 488,410
polygon 1024,408 1082,390 1146,394 1110,398 1050,402
fill #120d0a
polygon -20,480 -20,410 140,398 300,426 340,480
MVG
ciz "$is/fq-zemin.mvg" $W $H "$is/fq-zemin.png"
ciz "$is/fq-kaya.mvg" $W $H "$is/fq-kaya.png"
$IM \( -size ${W}x346 xc:'#7a4e26' -size ${W}x50 gradient:'#7a4e26'-'#2a1c12' -size ${W}x74 gradient:'#2a1c12'-'#0d0907' -append \) \
    \( "$is/fq-doku.png" +level-colors '#404040','#c0c0c0' \) -compose soft-light -composite \
    \( "$is/fq-zemin.png" -alpha extract \) -alpha off -compose copy-opacity -composite \
    "$is/fq-kaya.png" -compose over -composite "$is/fq-zemin2.png"
cat > "$is/fq-havuz.mvg" <<'MVG'
fill #ffc86e
ellipse 800,386 160,11 0,360
fill #fff1c8
ellipse 846,385 50,4 0,360
MVG
ciz "$is/fq-havuz.mvg" $W $H "$is/fq-havuz.png"
# Haze between the far wall and the pit; light shafts from the sun.
$IM -size ${W}x${H} xc:none -fill '#f2a552' -draw "ellipse 820,310 560,70 0,360" -blur 0x45 \
    -channel A -evaluate multiply 0.5 +channel "$is/fq-pus.png"
$IM -size ${W}x${H} xc:none -fill '#ffd58a' \
    -draw "polygon $GX,$GY 600,470 700,470" -draw "polygon $GX,$GY 820,470 900,470" \
    -draw "polygon $GX,$GY 1000,470 1100,470" \
    -blur 0x16 -channel A -evaluate multiply 0.16 +channel "$is/fq-isik.png"

# Ferns: each frond is a curved spine with paired leaflets that shrink
# towards the tip. Big clumps frame the foreground, small ones sit on ledges.
awk 'BEGIN {
  srand(23)
  pi = 3.14159265
  kume(60, 486, 9, 240, 1.0)
  kume(230, 492, 6, 160, 0.8)
  kume(1200, 488, 10, 250, 1.0)
  kume(1040, 494, 6, 160, 0.9)
  kume(620, 500, 4, 90, 0.7)
}
function kume(x, y, n, boy, acik,    i, a) {
  for (i = 0; i < n; i++) {
    a = -pi / 2 + (i / (n - 1) - 0.5) * 2.2 * acik + (rand() - 0.5) * 0.25
    yaprak(x + (rand() - 0.5) * boy / 6, y, a, boy * (0.7 + rand() * 0.45), (a < -pi / 2 ? -1 : 1) * (0.5 + rand() * 0.6))
  }
}
function yaprak(x, y, a, L, kivrim,    k, N, t, px, py, ang, s, lx, ly, rx, ry, len, tx, ty, sol, w) {
  N = 26
  px = x; py = y; ang = a
  printf "stroke #0c130d stroke-width %.1f fill none\npath \"M %.1f %.1f", L / 90, x, y
  for (k = 1; k <= N; k++) {
    ang += kivrim * 0.9 / N
    px += cos(ang) * L / N; py += sin(ang) * L / N
    printf " L %.1f %.1f", px, py
    X[k] = px; Y[k] = py; A[k] = ang
  }
  printf "\"\nstroke none\n"
  for (k = 3; k <= N; k++) {
    t = k / N
    len = L * 0.26 * sin(pi * (0.15 + 0.85 * t)) * (1.05 - t * 0.6)
    w = len * 0.28
    for (s = -1; s <= 1; s += 2) {
      sol = A[k] + s * 1.05 + kivrim * 0.2
      tx = X[k] + cos(sol) * len; ty = Y[k] + sin(sol) * len + len * 0.12
      lx = X[k] + cos(sol - s * 0.35) * len * 0.5 + cos(A[k]) * w * 0.3
      ly = Y[k] + sin(sol - s * 0.35) * len * 0.5 + sin(A[k]) * w * 0.3
      rx = X[k] + cos(sol + s * 0.35) * len * 0.5 - cos(A[k]) * w * 0.3
      ry = Y[k] + sin(sol + s * 0.35) * len * 0.5 - sin(A[k]) * w * 0.3
      printf "fill %s\npath \"M %.1f %.1f Q %.1f %.1f %.1f %.1f Q %.1f %.1f %.1f %.1f Z\"\n", \
        (rand() < 0.5 ? "#0e1a10" : "#16281a"), X[k], Y[k], lx, ly, tx, ty, rx, ry, X[k], Y[k]
    }
  }
}' > "$is/fq-egrelti.mvg"
ciz "$is/fq-egrelti.mvg" $W $H "$is/fq-egrelti.png"
# Warm rim light around the fronds.
$IM "$is/fq-egrelti.png" -alpha extract -morphology EdgeOut Diamond:1 -blur 0x0.8 \
    \( +clone -fill '#ffbb55' -colorize 100 \) +swap -compose copy-opacity -composite \
    -channel A -evaluate multiply 0.5 +channel "$is/fq-kenar.png"

# Dust drifting in the light.
awk 'BEGIN { srand(5); print "fill #ffe2a6"
  for (i = 0; i < 120; i++) { x = 600 + rand() * 640; y = 140 + rand() * 300; r = 0.6 + rand() * 1.5
    printf "fill-opacity %.2f\ncircle %.1f,%.1f %.1f,%.1f\n", 0.2 + rand() * 0.5, x, y, x + r, y } }' > "$is/fq-toz.mvg"
ciz "$is/fq-toz.mvg" $W $H "$is/fq-toz.png"

$IM "$is/fq-gok2.png" \
    "$is/fq-uzak-d.png" -compose over -composite "$is/fq-uzak-k2.png" -compose screen -composite \
    "$is/fq-pus.png" -compose screen -composite \
    "$is/fq-sol-d.png" -compose over -composite "$is/fq-sol-k2.png" -compose screen -composite \
    "$is/fq-sag-d.png" -compose over -composite "$is/fq-sag-k2.png" -compose screen -composite \
    "$is/fq-zemin2.png" -compose over -composite \
    \( "$is/fq-havuz.png" -blur 0x2 \) -compose screen -composite \
    "$is/fq-isik.png" -compose screen -composite \
    \( "$is/fq-toz.png" -blur 0x0.7 \) -compose screen -composite \
    \( "$is/fq-egrelti.png" -blur 0x0.9 \) -compose over -composite \
    "$is/fq-kenar.png" -compose screen -composite \
    "$is/fq-ham.png"

# Grain and a soft vignette.
$IM -size ${W}x${H} xc:gray50 -seed 41 -attenuate 0.35 +noise gaussian -colorspace gray "$is/fq-gren.png"
$IM -size 1800x1000 radial-gradient:'#ffffff'-'#000000' -gravity center -crop ${W}x${H}+0+0 +repage \
    -level 0%,70% "$is/fq-vinyet.png"
$IM "$is/fq-ham.png" \
    "$is/fq-gren.png" -compose soft-light -composite \
    "$is/fq-vinyet.png" -compose multiply -composite \
    -modulate 102,115,100 \
    -strip -quality 86 -define webp:method=6 "$hedef/fernquarry.webp"

# --------------------------------------------------------------------- Glimmo

W=1200 H=630

# Bright sky: violet to magenta, with a cyan glow low on the right.
$IM -size ${W}x${H} gradient:'#2b1a7a'-'#e0458f' -rotate 0 \
    \( -size ${H}x${W} gradient:'#3c2bb0'-'#ff7aa8' -rotate -90 \) -compose blend -define compose:args=50 -composite \
    "$is/gl-gok.png"
$IM -size 1000x1000 radial-gradient:'#7df3ff'-'#7df3ff00' -channel A -evaluate pow 1.4 +channel "$is/gl-parilti.png"
$IM -size 900x900 radial-gradient:'#ffe36e'-'#ffe36e00' -channel A -evaluate pow 2 +channel "$is/gl-sari.png"
$IM "$is/gl-gok.png" \
    "$is/gl-parilti.png" -geometry +360-30 -compose screen -composite \
    "$is/gl-sari.png" -geometry +560-370 -compose screen -composite \
    "$is/gl-gok2.png"

# Bokeh rings floating in the background.
awk 'BEGIN { srand(3)
  split("#ffffff #7df3ff #ffe36e #ffb0d8", renk, " ")
  for (i = 0; i < 46; i++) { x = rand() * 1200; y = rand() * 630; r = 6 + rand() * 34
    printf "fill %s fill-opacity %.2f\ncircle %.1f,%.1f %.1f,%.1f\n", renk[1 + int(rand() * 4)], 0.06 + rand() * 0.16, x, y, x + r, y } }' > "$is/gl-bokeh.mvg"
ciz "$is/gl-bokeh.mvg" $W $H "$is/gl-bokeh.png"
$IM "$is/gl-gok2.png" \( "$is/gl-bokeh.png" -blur 0x3 \) -compose screen -composite \
    "$is/gl-arka.png"

# The puzzle board: a grid of glossy gem tiles, each with a body colour,
# a lighter top half and a glint.
awk 'BEGIN { srand(17)
  split("#ffd23f #3ee0ff #ff5fa2 #7cf27a #b07bff #ff9a3d", renk, " ")
  split("#fff0a8 #b8f7ff #ffc1dc #d2ffc8 #e0ccff #ffd3a8", acik, " ")
  split("#e0a800 #12a8d0 #d8327a #3cbf45 #8450e0 #e06a10", koyu, " ")
  n = 6; s = 96; g = 12; o = 20
  printf "fill #1c0f4a fill-opacity 0.55\nroundrectangle 0,0 %d,%d 34,34\n", 2 * o + n * s + (n - 1) * g, 2 * o + n * s + (n - 1) * g
  for (r = 0; r < n; r++) for (c = 0; c < n; c++) {
    k = 1 + int(rand() * 6)
    x = o + c * (s + g); y = o + r * (s + g)
    printf "fill-opacity 1\nfill %s\nroundrectangle %d,%d %d,%d 22,22\n", koyu[k], x, y, x + s, y + s
    printf "fill %s\nroundrectangle %d,%d %d,%d 20,20\n", renk[k], x + 3, y + 2, x + s - 3, y + s - 9
    printf "fill %s fill-opacity 0.6\nroundrectangle %d,%d %d,%d 18,18\n", acik[k], x + 10, y + 8, x + s - 10, y + s * 0.46
    printf "fill #ffffff fill-opacity 0.9\nellipse %d,%d 12,7 -30,330\n", x + 28, y + 22
    printf "fill #ffffff fill-opacity 0.5\ncircle %d,%d %d,%d\n", x + 46, y + 19, x + 50, y + 19
  }
}' > "$is/gl-tahta.mvg"
ciz "$is/gl-tahta.mvg" 712 712 "$is/gl-tahta0.png"
$IM "$is/gl-tahta0.png" \
    -virtual-pixel transparent -distort Perspective '0,0 60,40  712,0 640,0  0,712 0,690  712,712 700,620' \
    "$is/gl-tahta.png"
# Glow and shadow under the board.
$IM "$is/gl-tahta.png" -alpha extract -blur 0x26 \
    \( +clone -fill '#ff9ad0' -colorize 100 \) +swap -compose copy-opacity -composite \
    -channel A -evaluate multiply 0.8 +channel "$is/gl-hale.png"

# Sparkles: four-pointed stars with a soft halo.
awk 'BEGIN { srand(29)
  yildiz(520, 120, 46); yildiz(1140, 330, 30); yildiz(610, 520, 24); yildiz(960, 40, 20)
  for (i = 0; i < 16; i++) yildiz(480 + rand() * 700, 20 + rand() * 590, 5 + rand() * 10)
}
function yildiz(x, y, r,   i) {
  printf "fill #ffffff\npolygon %.1f,%.1f %.1f,%.1f %.1f,%.1f %.1f,%.1f %.1f,%.1f %.1f,%.1f %.1f,%.1f %.1f,%.1f\n", \
    x, y - r, x + r * 0.16, y - r * 0.16, x + r, y, x + r * 0.16, y + r * 0.16, x, y + r, x - r * 0.16, y + r * 0.16, x - r, y, x - r * 0.16, y - r * 0.16
}' > "$is/gl-yildiz.mvg"
ciz "$is/gl-yildiz.mvg" $W $H "$is/gl-yildiz.png"
$IM "$is/gl-yildiz.png" \( +clone -blur 0x9 \) -compose screen -composite \( "$is/gl-yildiz.png" -blur 0x2 \) -compose screen -composite "$is/gl-yildiz2.png"

$IM "$is/gl-arka.png" \
    "$is/gl-hale.png" -geometry +520+-20 -compose screen -composite \
    "$is/gl-tahta.png" -geometry +520+-20 -compose over -composite \
    "$is/gl-yildiz2.png" -compose screen -composite \
    -modulate 100,112,100 \
    -strip -sampling-factor 4:2:0 -interlace none -quality 88 "$hedef/glimmo.jpg"

# ----------------------------------------------------------------- Glimmo icon

# Rounded tile with the sky gradient, one big gem tile and a sparkle.
$IM -size 192x192 gradient:'#4a2bd0'-'#ff5fa2' -rotate 0 "$is/ik-gok.png"
$IM -size 192x192 xc:black -fill white -draw "roundrectangle 6,6 185,185 44,44" "$is/ik-maske.png"
cat > "$is/ik-tas.mvg" <<'MVG'
fill #e0a800
roundrectangle 50,54 142,146 24,24
fill #ffd23f
roundrectangle 53,56 139,136 22,22
fill #fff0a8 fill-opacity 0.6
roundrectangle 58,60 134,96 18,18
fill #ffffff fill-opacity 0.95
ellipse 78,76 11,6 -30,330
fill-opacity 1
polygon 150,22 155,39 172,44 155,49 150,66 145,49 128,44 145,39
polygon 40,138 42.5,147.5 52,150 42.5,152.5 40,162 37.5,152.5 28,150 37.5,147.5
MVG
ciz "$is/ik-tas.mvg" 192 192 "$is/ik-tas.png"
$IM "$is/ik-gok.png" \
    \( -size 192x192 radial-gradient:'#7df3ff'-'#7df3ff00' \) -geometry +40+60 -compose screen -composite \
    \( "$is/ik-tas.png" \( +clone -alpha extract -blur 0x8 -background '#2a0b5a' -alpha shape -channel A -evaluate multiply 0.6 +channel \) +swap -compose over -composite \) \
    -compose over -composite "$is/ik-ic.png"
$IM "$is/ik-ic.png" "$is/ik-maske.png" -alpha off -compose copy-opacity -composite \
    -strip -define png:exclude-chunks=date,time PNG32:"$hedef/glimmo-ikon.png"

echo "Görseller hazır: $hedef"
