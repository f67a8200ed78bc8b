#!/usr/bin/env bash
# Runs the page tests (tests/sayfa/*.test.mjs) in Debian's headless Chromium,
# driven by playwright-core. Installs only what is missing: Chromium and
# Node.js from apt, node_modules from package-lock.json with `npm ci`.
# Exits with the test runner's status.
set -euo pipefail

kok=$(cd "$(dirname "$0")/../.." && pwd)
cd "$kok"

apt_guncel=0
apt_kur() {
  if [ "$apt_guncel" = 0 ]; then
    apt-get -o DPkg::Lock::Timeout=300 update
    apt_guncel=1
  fi
  DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300 install -y "$@"
}

command -v node >/dev/null 2>&1 || apt_kur nodejs
command -v npm >/dev/null 2>&1 || apt_kur npm
[ -x "${CHROMIUM:-/usr/bin/chromium}" ] || apt_kur chromium

# node_modules is stale when it was installed from another package-lock.json.
kilit=$(sha256sum package-lock.json | cut -d' ' -f1)
isaret=node_modules/.oskan-kilit
if [ ! -d node_modules/playwright-core ] || [ "$(cat "$isaret" 2>/dev/null)" != "$kilit" ]; then
  PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund
  echo "$kilit" > "$isaret"
fi

exec node --test tests/sayfa/*.test.mjs
