#!/usr/bin/env bash
# The naive peer of a fresh install, with standard tools only: the manifest's chunks fetched
# six at a time with curl, each piped through zstd -d and checked with sha256sum, then every
# file concatenated from its chunks into place and checked with sha256sum.
#   bench/saf_kurulum.sh SUNUCU OYUN SURUM HEDEF
# SUNUCU is the server base address ending in "/"; HEDEF must not exist yet.
set -euo pipefail

sunucu=${1:?sunucu adresi}
oyun=${2:?oyun}
surum=${3:?sürüm}
hedef=$(realpath -m "${4:?hedef klasör}")
[[ -e "$hedef" ]] && { echo "saf_kurulum: hedef zaten var: $hedef" >&2; exit 1; }

gecici="$hedef.parcalar"
mkdir -p "$hedef" "$gecici"
trap 'rm -rf "$gecici"' EXIT

curl -sSf "${sunucu}${oyun}/macos/${surum}.json" -o "$gecici/manifest.json"

# Every distinct chunk: fetch, decompress, verify.
jq -r '.dosyalar[].parcalar[].h' "$gecici/manifest.json" | sort -u |
  PARCA_ADRESI="${sunucu}${oyun}/parca" PARCALAR="$gecici" xargs -P 6 -I{} sh -c '
    h={}
    curl -sSf "$PARCA_ADRESI/$(echo "$h" | cut -c1-2)/$h.zst" | zstd -dq -o "$PARCALAR/$h" &&
      echo "$h  $PARCALAR/$h" | sha256sum -c --quiet --status ||
      { echo "saf_kurulum: parça bozuk: $h" >&2; exit 255; }'

# Every file: its chunks in order, concatenated into place.
jq -r '.dosyalar[] | [.yol, (if .calistirilabilir then "x" else "-" end), (.parcalar | map(.h) | join(" "))] | @tsv' \
  "$gecici/manifest.json" |
  while IFS=$'\t' read -r yol kip parcalar; do
    mkdir -p "$(dirname "$hedef/$yol")"
    if [[ -z "$parcalar" ]]; then
      : >"$hedef/$yol"
    else
      (cd "$gecici" && cat $parcalar) >"$hedef/$yol"
    fi
    [[ "$kip" == x ]] && chmod 755 "$hedef/$yol"
    true
  done

# Every file against its SHA-256.
jq -r '.dosyalar[] | "\(.sha256)  \(.yol)"' "$gecici/manifest.json" >"$gecici/ozetler"
(cd "$hedef" && sha256sum -c --quiet --status "$gecici/ozetler") ||
  { echo "saf_kurulum: dosya özeti tutmadı" >&2; exit 1; }
