// The launcher's page alone in Debian's Chromium, for bench/pencere.sh: ui/ from a local
// server under the shell's policy, the bridge replaced by the native answers the bench
// recorded (BENCH_CEVAPLAR, a JSON file: command key -> value). Prints "cizildi MS" (from
// before the browser starts to the second frame after the library's first game entry is in
// the document (BENCH_SECICI), as the shell's OSKAN_OLCUM_SECICI hook counts it), then "pid P"
// with its own process id (the browser's processes are its descendants), and closes the
// browser when a line arrives on standard input.
import http from 'node:http';
import fs from 'node:fs/promises';
import path from 'node:path';
import readline from 'node:readline';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const UI = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../ui');
const TURLER = {
  '.html': 'text/html; charset=utf-8', '.css': 'text/css; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8', '.svg': 'image/svg+xml', '.png': 'image/png',
  '.jpg': 'image/jpeg', '.webp': 'image/webp',
};
const cevaplar = JSON.parse(await fs.readFile(process.env.BENCH_CEVAPLAR, 'utf8'));
const politika = process.env.BENCH_POLITIKA;

const sunucu = http.createServer(async (istek, yanit) => {
  const yol = decodeURIComponent(new URL(istek.url, 'http://x').pathname);
  const dosya = path.join(UI, path.normalize(yol === '/' ? '/index.html' : yol));
  try {
    if (!dosya.startsWith(UI)) throw new Error('dışarıda');
    const icerik = await fs.readFile(dosya);
    yanit.writeHead(200, {
      'content-type': TURLER[path.extname(dosya)] || 'application/octet-stream',
      'content-security-policy': politika,
    });
    yanit.end(icerik);
  } catch {
    yanit.writeHead(404);
    yanit.end();
  }
});
await new Promise((coz) => sunucu.listen(0, '127.0.0.1', coz));

// Runs in the page before app.js.
function kopruKur(cevaplar) {
  const anahtar = (komut, arg) => (komut === 'json_al' ? 'json_al ' + arg.yol : komut);
  window.__OSKAN__ = {
    invoke(komut, arg) {
      const k = anahtar(komut, arg);
      return k in cevaplar ? Promise.resolve(cevaplar[k]) : Promise.reject(new Error('yok: ' + k));
    },
    listen() { return Promise.resolve(() => {}); },
  };
}

const bas = performance.now();
const tarayici = await chromium.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  headless: false,  // a real window on the bench's X server, as the launcher has
  args: ['--no-sandbox', '--disable-gpu', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--window-size=1180,720'],
});
const sayfa = await tarayici.newPage({ viewport: { width: 1180, height: 720 } });
await sayfa.addInitScript(kopruKur, cevaplar);
await sayfa.goto(`http://127.0.0.1:${sunucu.address().port}/index.html`);
await sayfa.waitForFunction((secici) => document.querySelector(secici) !== null,
  process.env.BENCH_SECICI, { polling: 'raf' });
await sayfa.evaluate(() => new Promise((coz) => requestAnimationFrame(() => requestAnimationFrame(coz))));
console.log(`cizildi ${Math.round(performance.now() - bas)}`);
console.log(`pid ${process.pid}`);

for await (const satir of readline.createInterface({ input: process.stdin })) break;
await tarayici.close();
sunucu.close();
process.exit(0);
