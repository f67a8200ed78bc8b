#!/usr/bin/env bash
# Makes the Debian package from the build folder's install rules, in a temporary folder, and
# checks what a user would get: exactly the launcher's files, its dependencies found from the
# shared libraries, stripped programs, a desktop entry that starts an installed program with
# the installed icon, and no lintian errors.
#   tests/paket/paket_test.sh BUILD_FOLDER VERSION
# Exit 0 when the package is sound, 1 with every fault found listed, 77 when a packaging tool
# is missing (ctest counts that as skipped).
set -euo pipefail

insa=$1
surum=$2
paket=oskan-client

for arac in cpack dpkg-deb dpkg-shlibdeps lintian file; do
  if ! command -v "$arac" >/dev/null; then
    echo "$arac yok: paket denetimi atlandı (araclar/betikler/paketler.sh kurar)"
    exit 77
  fi
done

gecici=$(mktemp -d)
trap 'rm -rf "$gecici"' EXIT
hatalar=0
hata() {
  echo "HATA: $*"
  hatalar=$((hatalar + 1))
}

cpack -G DEB --config "$insa/CPackConfig.cmake" -B "$gecici" >"$gecici/cpack.log" 2>&1 || {
  cat "$gecici/cpack.log"
  exit 1
}
deb="$gecici/${paket}_${surum}_amd64.deb"
if [[ ! -f "$deb" ]]; then
  cat "$gecici/cpack.log"
  echo "HATA: $(basename "$deb") yapılmadı; var olanlar: $(cd "$gecici" && echo *.deb)"
  exit 1
fi

# Every file of the package, and nothing else: the publisher, the sample and demo games and
# the tests stay out.
beklenen=(
  ./usr/bin/oskan
  ./usr/bin/oskan-client
  ./usr/share/applications/com.oskangames.client.desktop
  ./usr/share/doc/oskan-client/changelog.gz
  ./usr/share/doc/oskan-client/copyright
  ./usr/share/icons/hicolor/scalable/apps/com.oskangames.client.svg
  ./usr/share/man/man1/oskan-client.1.gz
  ./usr/share/man/man1/oskan.1.gz
)
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sort >"$gecici/icerik"
if ! diff <(printf '%s\n' "${beklenen[@]}") "$gecici/icerik" >"$gecici/fark"; then
  hata "paketin dosyaları beklenenden farklı (< beklenen, > pakette):"
  cat "$gecici/fark"
fi

# The control fields. Depends comes from dpkg-shlibdeps: the libraries the programs link.
alan() { dpkg-deb -f "$deb" "$1"; }
[[ $(alan Package) == "$paket" ]] || hata "Package: $(alan Package)"
[[ $(alan Version) == "$surum" ]] || hata "Version: $(alan Version), beklenen $surum"
[[ $(alan Maintainer) == "Oskan Games <"*">" ]] || hata "Maintainer: $(alan Maintainer)"
bagimliliklar=$(alan Depends)
for kitaplik in 'libc6 \(>=' 'libstdc\+\+6 \(>=' 'libwebkit2gtk-4\.1-0 \(>=' 'libgtk-3-0 \(>=' \
                'libcurl4 \(>=' 'libssl3 \(>=' 'libzstd1 \(>=' 'libicu[0-9]+ \(>='; do
  [[ ", $bagimliliklar" =~ ,\ $kitaplik ]] || {
    ad=${kitaplik%% *}
    hata "Depends içinde ${ad//\\/} yok: $bagimliliklar"
  }
done

# The changelog's newest entry is this version.
dpkg-deb -x "$deb" "$gecici/kok"
kok="$gecici/kok"
ilk=$(zcat "$kok/usr/share/doc/$paket/changelog.gz" | head -n1)
[[ $ilk == "$paket ($surum) "* ]] || hata "changelog'un en yeni kaydı $surum değil: $ilk"

for program in oskan oskan-client; do
  [[ $(file -b "$kok/usr/bin/$program") == *", stripped"* ]] || hata "$program soyulmamış"
done

# The desktop entry starts a program of the package, by name from the PATH, with its icon.
masaustu="$kok/usr/share/applications/com.oskangames.client.desktop"
calistir=$(sed -n 's/^Exec=//p' "$masaustu")
simge=$(sed -n 's/^Icon=//p' "$masaustu")
read -r komut _ <<<"$calistir"
[[ $komut != */* && -x "$kok/usr/bin/$komut" ]] ||
  hata "masaüstü girdisinin Exec'i ($calistir) paketteki bir programı adıyla çalıştırmıyor"
[[ -f "$kok/usr/share/icons/hicolor/scalable/apps/$simge.svg" ]] ||
  hata "masaüstü girdisinin simgesi ($simge) pakette yok"

# Lintian: errors fail the test; its warnings are shown in the log.
if ! lintian --fail-on error --tag-display-limit 0 "$deb" >"$gecici/lintian" 2>&1; then
  hata "lintian hata buldu:"
fi
cat "$gecici/lintian"

if ((hatalar)); then
  echo "$hatalar hata"
  exit 1
fi
echo "$(basename "$deb") sağlam: $(wc -l <"$gecici/icerik") dosya; Depends: $bagimliliklar"
