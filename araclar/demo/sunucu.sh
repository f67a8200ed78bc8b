#!/usr/bin/env bash
# Serves a content tree with nginx on 127.0.0.1 under /launcher/v1/, with its own config and
# prefix in a folder of ours: no system-wide change. With a TLS folder (made by sertifika.sh)
# it serves HTTPS with that folder's certificate, and HTTP/2 to clients that ask for it (one
# connection, many requests at once), otherwise plain HTTP/1.1. The access log is nginx's
# combined format with the connection's serial number at the end of each line.
#   araclar/demo/sunucu.sh baslat ONEK AGAC [PORT [TLS_KLASORU]]
#   araclar/demo/sunucu.sh durdur ONEK
set -euo pipefail

nginx_bul() {
  command -v nginx 2>/dev/null || { [[ -x /usr/sbin/nginx ]] && echo /usr/sbin/nginx; } || return 1
}

komut=${1:?baslat ya da durdur}
onek=$(realpath -m "${2:?önek klasörü}")
case "$komut" in
  baslat)
    agac=$(realpath "${3:?içerik ağacı}")
    port=${4:-8787}
    dinle="listen 127.0.0.1:$port;"
    if [[ -n "${5:-}" ]]; then
      tls=$(realpath "$5")
      # TLS 1.3 as any current content network speaks it (this nginx offers 1.2 alone by
      # default). A DATA frame of 16,375 bytes and its 9-byte header fill one 16 KiB TLS record,
      # and files are read in whole numbers of frames: no record carries a frame's few
      # leftover bytes, each of which costs the client two more reads.
      dinle="listen 127.0.0.1:$port ssl http2;
    ssl_certificate $tls/sunucu.pem;
    ssl_certificate_key $tls/sunucu.key;
    ssl_protocols TLSv1.2 TLSv1.3;
    http2_chunk_size 16375;
    output_buffers 2 262000;"
    fi
    nginx=$(nginx_bul) || { echo "nginx bulunamadı" >&2; exit 1; }
    mkdir -p "$onek/gecici" "$onek/gunluk"
    [[ -f "$onek/nginx.pid" ]] && "$0" durdur "$onek"
    cat >"$onek/nginx.conf" <<CONF
worker_processes 1;
pid $onek/nginx.pid;
error_log $onek/gunluk/hata.log warn;
events { worker_connections 512; }
http {
  log_format baglantili '\$remote_addr - \$remote_user [\$time_local] "\$request" \$status '
    '\$body_bytes_sent "\$http_referer" "\$http_user_agent" \$connection';
  access_log $onek/gunluk/erisim.log baglantili;
  client_body_temp_path $onek/gecici/govde;
  proxy_temp_path $onek/gecici/vekil;
  fastcgi_temp_path $onek/gecici/fastcgi;
  uwsgi_temp_path $onek/gecici/uwsgi;
  scgi_temp_path $onek/gecici/scgi;
  sendfile on;
  tcp_nopush on;
  keepalive_requests 100000;
  types {
    application/json json;
    text/plain sig;
    application/zstd zst;
    image/webp webp;
    image/jpeg jpg;
    image/png png;
    image/svg+xml svg;
    text/html html;
    text/css css;
    text/javascript js;
  }
  default_type application/octet-stream;
  server {
    $dinle
    location /launcher/v1/ { alias $agac/; }
  }
}
CONF
    "$nginx" -p "$onek" -c "$onek/nginx.conf" -e "$onek/gunluk/hata.log"
    for _ in $(seq 50); do [[ -s "$onek/nginx.pid" ]] && break; sleep 0.1; done
    ;;
  durdur)
    if [[ -s "$onek/nginx.pid" ]]; then
      kill "$(cat "$onek/nginx.pid")" 2>/dev/null || true
      for _ in $(seq 50); do [[ -e "$onek/nginx.pid" ]] || break; sleep 0.1; done
      rm -f "$onek/nginx.pid"
    fi
    ;;
  *) echo "kullanım: $0 baslat ONEK AGAC [PORT [TLS_KLASORU]] | durdur ONEK" >&2; exit 2 ;;
esac
