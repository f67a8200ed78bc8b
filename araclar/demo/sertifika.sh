#!/usr/bin/env bash
# A local certification authority and a certificate of 127.0.0.1 (and localhost) signed by it,
# for serving the demo over HTTPS. Made once in KLASOR and kept; the launcher trusts the
# authority only when OSKAN_EK_KOK_SERTIFIKA names KLASOR/ca.pem.
#   araclar/demo/sertifika.sh KLASOR
# Leaves KLASOR/ca.pem, KLASOR/sunucu.pem and KLASOR/sunucu.key (the keys stay in KLASOR).
set -euo pipefail
klasor=${1:?KLASOR}
mkdir -p "$klasor"
cd "$klasor"
if [[ -s ca.pem && -s sunucu.pem && -s sunucu.key ]] &&
   openssl verify -CAfile ca.pem sunucu.pem >/dev/null 2>&1 &&
   openssl x509 -checkend 86400 -noout -in sunucu.pem >/dev/null; then
  exit 0
fi
umask 077
openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 825 \
  -subj "/CN=Oskan Client demo CA" -keyout ca.key -out ca.pem \
  -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" \
  2>/dev/null
openssl req -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -subj "/CN=127.0.0.1" \
  -keyout sunucu.key -out sunucu.csr 2>/dev/null
printf '%s\n' "subjectAltName=IP:127.0.0.1,DNS:localhost" "basicConstraints=CA:FALSE" \
  "keyUsage=critical,digitalSignature" "extendedKeyUsage=serverAuth" >uzanti.cnf
openssl x509 -req -in sunucu.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 825 \
  -extfile uzanti.cnf -out sunucu.pem 2>/dev/null
rm -f sunucu.csr uzanti.cnf ca.srl
chmod 0644 ca.pem sunucu.pem
