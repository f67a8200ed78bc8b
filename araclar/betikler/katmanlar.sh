#!/usr/bin/env bash
# The include picture of the code, layer by layer, bottom up: for each folder, the folders its
# files include and how many times. A layer may include only itself and the layers below it;
# an include that points up is printed with "YUKARI" and makes the exit status 1.
#   araclar/betikler/katmanlar.sh
set -euo pipefail
cd "$(dirname "$0")/../.."

# Bottom up. A folder's files are the ones directly in it.
katmanlar=(src/temel src/sunucu src/kurulum src/uygulama src/uygulama/komutlar src/kabuk/ortak
  src/kabuk/gtk araclar/yayinci araclar/surucu araclar/oyunlar/demo_oyunu araclar/oyunlar/ornek_oyun)

# The layer an include path names, by its first components.
katman_of() {
  case "$1" in
    temel/*) echo src/temel ;;
    sunucu/*) echo src/sunucu ;;
    kurulum/*) echo src/kurulum ;;
    uygulama/komutlar/*) echo src/uygulama/komutlar ;;
    uygulama/*) echo src/uygulama ;;
    kabuk/ortak/*) echo src/kabuk/ortak ;;
    kabuk/gtk/*) echo src/kabuk/gtk ;;
    yayinci/*) echo araclar/yayinci ;;
    *) echo "" ;;  # beside the including file
  esac
}

sira() {
  local i
  for i in "${!katmanlar[@]}"; do [[ ${katmanlar[$i]} == "$1" ]] && { echo "$i"; return; }; done
  echo -1
}

yukari=()
for k in "${katmanlar[@]}"; do
  declare -A sayi=()
  while IFS= read -r satir; do
    dosya=${satir%%:*}
    yol=${satir#*:\#include \"}
    yol=${yol%\"}
    hedef=$(katman_of "$yol")
    [[ -z $hedef ]] && hedef=$k
    sayi[$hedef]=$(( ${sayi[$hedef]:-0} + 1 ))
    if (( $(sira "$hedef") > $(sira "$k") )); then yukari+=("$dosya: #include \"$yol\""); fi
  done < <(find "$k" -maxdepth 1 -type f \( -name '*.cpp' -o -name '*.hpp' \) -print0 \
             | xargs -0 -r grep -Ho '^#include "[^"]*"')
  satir="$k ->"
  for h in "${katmanlar[@]}"; do
    [[ -n ${sayi[$h]:-} ]] || continue
    satir+=" $h (${sayi[$h]})"
    (( $(sira "$h") > $(sira "$k") )) && satir+=" YUKARI"
  done
  echo "$satir"
  unset sayi
done
if (( ${#yukari[@]} )); then
  echo "Yukarıyı gösteren içe almalar:" >&2
  printf '  %s\n' "${yukari[@]}" >&2
  exit 1
fi
