// Shared harness for the page tests: a static server for ui/, one headless
// Chromium per test file, and a stand-in for the shell's bridge that the
// tests script (answers, failures, held answers, pushed "is" events).
import http from 'node:http';
import fs from 'node:fs/promises';
import path from 'node:path';
import assert from 'node:assert/strict';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import * as fikstur from './fikstur.mjs';

const BURASI = path.dirname(fileURLToPath(import.meta.url));
export const UI = path.resolve(BURASI, '../../ui');
export const EKRAN = path.join(BURASI, 'ekran');

const TURLER = {
  '.html': 'text/html; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.jpg': 'image/jpeg',
  '.webp': 'image/webp',
};

// Same policy as the shell's, minus the remote image origins.
const GUVENLIK = "default-src 'self'; img-src 'self' data:; style-src 'self' 'unsafe-inline'; script-src 'self'";

// ui/ at the root; /sunucu/resim/<file> stands for server-hosted pictures
// (served from ui/img), anything else under /sunucu/ is missing.
function sunucuAc() {
  const sunucu = http.createServer(async (istek, yanit) => {
    const yol = decodeURIComponent(new URL(istek.url, 'http://x').pathname);
    let dosya = null;
    if (yol.startsWith('/sunucu/resim/')) dosya = path.join(UI, 'img', path.basename(yol));
    else if (!yol.startsWith('/sunucu/')) dosya = path.join(UI, path.normalize(yol === '/' ? '/index.html' : yol));
    if (dosya && dosya.startsWith(UI)) {
      try {
        const icerik = await fs.readFile(dosya);
        yanit.writeHead(200, {
          'content-type': TURLER[path.extname(dosya)] || 'application/octet-stream',
          'content-security-policy': GUVENLIK,
          'cache-control': 'no-store',
        });
        yanit.end(icerik);
        return;
      } catch {
        // fall through to 404
      }
    }
    yanit.writeHead(404, { 'content-type': 'text/plain' });
    yanit.end('yok');
  });
  return new Promise((coz) => sunucu.listen(0, '127.0.0.1', () => coz(sunucu)));
}

export const CHROMIUM_ARGS = [
  '--headless',
  '--no-sandbox',
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];

// One browser and one server for a test file.
export async function ortamKur() {
  const sunucu = await sunucuAc();
  const kok = `http://127.0.0.1:${sunucu.address().port}/`;
  // launch() gives every browser a fresh temporary profile of its own.
  const tarayici = await chromium.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    args: CHROMIUM_ARGS,
  });
  return {
    kok,
    sunucuAdresi: kok + 'sunucu/',
    tarayici,
    async kapat() {
      await tarayici.close();
      await new Promise((coz) => sunucu.close(coz));
    },
  };
}

// Runs in the page before app.js: the stand-in bridge.
function kopruKur({ yanitlar, secili }) {
  if (secili !== undefined) localStorage.setItem('secili', secili);
  window.__yanitlar = yanitlar;
  window.__cagrilar = [];
  window.__bekleyenler = {};
  const dinleyiciler = [];
  const anahtar = (komut, arg) => (komut === 'json_al' && arg ? 'json_al ' + arg.yol : komut);
  window.__OSKAN__ = {
    invoke(komut, argumanlar) {
      window.__cagrilar.push([komut, JSON.parse(JSON.stringify(argumanlar ?? null))]);
      const k = anahtar(komut, argumanlar);
      const y = window.__yanitlar[k];
      if (!y) return Promise.reject(new Error('Komut bulunamadı: ' + k));
      if (y.bekle) {
        return new Promise((coz, reddet) => (window.__bekleyenler[k] ||= []).push({ coz, reddet }));
      }
      if ('hata' in y) return Promise.reject(new Error(y.hata));
      if ('hataYazi' in y) return Promise.reject(y.hataYazi);
      return Promise.resolve(structuredClone(y.deger));
    },
    listen(olay, geriCagir) {
      dinleyiciler.push({ olay, geriCagir });
      return Promise.resolve(() => {});
    },
  };
  window.__yay = (payload, olay = 'is') => {
    for (const d of dinleyiciler) if (d.olay === olay) d.geriCagir({ payload });
  };
  window.__coz = (k, y) => {
    const b = window.__bekleyenler[k].shift();
    if ('hata' in y) b.reddet(new Error(y.hata));
    else b.coz(y.deger);
  };
}

export const BASLANGIC_ZAMANI = new Date('2025-03-10T09:00:00Z').getTime();

// Opens the page with the default answers, overridden by `yanitlar`.
// The fake clock is paused one second after BASLANGIC_ZAMANI.
export async function sayfaAc(ortam, {
  yanitlar = {},
  boyut = { width: 1180, height: 720 },
  saatDilimi = 'Europe/Istanbul',
  secili,
  hazir = true,
  azHareket = false,
} = {}) {
  const baglam = await ortam.tarayici.newContext({
    viewport: boyut,
    timezoneId: saatDilimi,
    locale: 'tr-TR',
    reducedMotion: azHareket ? 'reduce' : 'no-preference',
  });
  const page = await baglam.newPage();
  const hatalar = [];
  page.on('pageerror', (e) => hatalar.push(e));
  await page.clock.install({ time: BASLANGIC_ZAMANI });
  await page.clock.pauseAt(BASLANGIC_ZAMANI + 1000);
  const tum = { ...fikstur.yanitlar(ortam.sunucuAdresi), ...yanitlar };
  await page.addInitScript(kopruKur, { yanitlar: tum, secili });
  await page.goto(ortam.kok + 'index.html');
  const s = new Sayfa(page, baglam, hatalar);
  if (hazir) await s.bekle(() => document.querySelectorAll('#oyunlar .oyun').length > 0, true);
  return s;
}

const uyu = (ms) => new Promise((coz) => setTimeout(coz, ms));

export class Sayfa {
  constructor(page, baglam, hatalar) {
    this.page = page;
    this.baglam = baglam;
    this.hatalar = hatalar;
  }

  kapat() {
    assert.deepEqual(this.hatalar.map(String), [], 'sayfada yakalanmamış hata');
    return this.baglam.close();
  }

  // Polls a page expression until it deep-equals `beklenen` (real time,
  // independent of the page's paused clock), then asserts.
  async bekle(ifade, beklenen, arg) {
    let son;
    for (let i = 0; i < 150; i++) {
      son = await this.page.evaluate(ifade, arg);
      try {
        assert.deepEqual(son, beklenen);
        return;
      } catch {
        await uyu(20);
      }
    }
    assert.deepEqual(son, beklenen);
  }

  metin(secici) {
    return this.page.evaluate((s) => {
      const e = document.querySelector(s);
      return e ? e.textContent : null;
    }, secici);
  }

  beklenenMetin(secici, beklenen) {
    return this.bekle((s) => document.querySelector(s)?.textContent ?? null, beklenen, secici);
  }

  yay(payload, olay = 'is') {
    return this.page.evaluate(([p, o]) => window.__yay(p, o), [payload, olay]);
  }

  yanit(anahtar, y) {
    return this.page.evaluate(([k, v]) => { window.__yanitlar[k] = v; }, [anahtar, y]);
  }

  coz(anahtar, y) {
    return this.page.evaluate(([k, v]) => window.__coz(k, v), [anahtar, y]);
  }

  async cagrilar(komut) {
    const hepsi = await this.page.evaluate(() => window.__cagrilar);
    return komut ? hepsi.filter(([k]) => k === komut).map(([, a]) => a) : hepsi;
  }

  tikla(secici) {
    return this.page.locator(secici).click();
  }

  ileri(ms) {
    return this.page.clock.runFor(ms);
  }

  // The visible toast as [text, is error], or null when hidden.
  bildirim() {
    return this.page.evaluate(() => {
      const b = document.getElementById('bildirim');
      return b.hidden ? null : [b.textContent, b.classList.contains('hata')];
    });
  }

  // Main button as { yazi, alt, pasif, ikinci }.
  anaDugme() {
    return this.page.evaluate(() => {
      const d = document.getElementById('ana-dugme');
      return {
        yazi: document.getElementById('ana-yazi').textContent,
        alt: document.getElementById('ana-alt').textContent,
        pasif: d.disabled,
        ikinci: d.classList.contains('ikinci'),
      };
    });
  }

  // Menu items as { onar: 'açık' | 'pasif' | 'gizli', ... }.
  menu() {
    return this.page.evaluate(() => {
      const sonuc = {};
      for (const b of document.querySelectorAll('#menu [data-is]')) {
        sonuc[b.dataset.is] = b.hidden ? 'gizli' : b.disabled ? 'pasif' : 'açık';
      }
      sonuc.ayrac = !document.querySelector('#menu .ayrac').hidden;
      return sonuc;
    });
  }

  // Progress box as [stage, percent, detail], or null when hidden.
  ilerleme() {
    return this.page.evaluate(() => {
      if (document.getElementById('ilerleme').hidden) return null;
      return ['il-asama', 'il-yuzde', 'il-detay'].map((id) => document.getElementById(id).textContent);
    });
  }

  // Sidebar entries as [name, status text, status class, selected].
  yanPanel() {
    return this.page.evaluate(() => [...document.querySelectorAll('#oyunlar .oyun')].map((b) => {
      const k = b.querySelector('small');
      return [b.querySelector('b').textContent, k.textContent, k.className, b.classList.contains('secili')];
    }));
  }

  bilgiler() {
    return this.page.evaluate(() => [...document.querySelectorAll('#bilgi div')]
      .map((d) => [d.querySelector('dt').textContent, d.querySelector('dd').textContent]));
  }
}

export { fikstur };
