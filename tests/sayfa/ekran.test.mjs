// Layout at the window's sizes, and screenshots of the main views into
// tests/sayfa/ekran/ for a person to look at.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs/promises';
import path from 'node:path';
import { ortamKur, sayfaAc, fikstur, EKRAN } from './yardimci.mjs';

let ortam;
before(async () => {
  ortam = await ortamKur();
  await fs.mkdir(EKRAN, { recursive: true });
});
after(() => ortam?.kapat());

const BUYUK = { width: 1180, height: 720 };
const KUCUK = { width: 960, height: 600 };

async function resimlerYuklensin(s) {
  await s.bekle(() => [...document.images].every((i) => i.complete), true);
}

async function cek(s, ad, secenek = {}) {
  await resimlerYuklensin(s);
  await s.page.screenshot({ path: path.join(EKRAN, ad + '.png'), animations: 'disabled', ...secenek });
}

test('layout at the minimum size: fixed sidebar, tall stage, scrolling main area', async () => {
  const s = await sayfaAc(ortam, { boyut: KUCUK });
  assert.deepEqual(await s.page.evaluate(() => {
    const ana = document.querySelector('.ana');
    return [
      document.querySelector('.yan').getBoundingClientRect().width,
      document.querySelector('.sahne').getBoundingClientRect().height >= 470,
      ana.scrollHeight > ana.clientHeight,
      document.scrollingElement.scrollHeight <= window.innerHeight,
    ];
  }), [248, true, true, true]);
  await s.kapat();
});

test('news and patch notes share a row only above 1100 px', async () => {
  const sutunlar = async (width) => {
    const s = await sayfaAc(ortam, { boyut: { width, height: 720 } });
    const ayni = await s.page.evaluate(() => {
      const [a, b] = document.querySelectorAll('.alt .sutun');
      return a.getBoundingClientRect().top === b.getBoundingClientRect().top;
    });
    await s.kapat();
    return ayni;
  };
  assert.deepEqual([await sutunlar(1100), await sutunlar(1101)], [false, true]);
});

test('screenshots of the main views', async () => {
  // A desktop game downloading, at the initial window size.
  const s1 = await sayfaAc(ortam, { boyut: BUYUK });
  await s1.tikla('#ana-dugme');
  const MB = 1048576;
  const indirme = (indirilen) => ({ oyun: 'fernquarry', tur: 'ilerleme', asama: 'indirme',
    yazilan: indirilen + 14 * MB, yazilacak: 1229 * MB, indirilen, indirilecek: 1229 * MB });
  await s1.yay(indirme(486 * MB));
  await s1.ileri(1000);
  await s1.yay(indirme(498 * MB));
  await s1.bekle(() => document.querySelectorAll('#haberler .haber').length > 0 && document.querySelectorAll('#notlar .not').length > 0, true);
  await cek(s1, '1180x720-indiriliyor');
  await s1.page.evaluate(() => document.querySelector('.ana').scrollTo(0, 9999));
  await cek(s1, '1180x720-haberler');
  await s1.kapat();

  // The browser game.
  const s2 = await sayfaAc(ortam, { boyut: BUYUK, secili: 'glimmo' });
  await cek(s2, '1180x720-glimmo');
  await s2.kapat();

  // Offline, installed, with the menu open, at the minimum size.
  const s3 = await sayfaAc(ortam, {
    boyut: KUCUK,
    yanitlar: {
      katalog_al: { deger: { katalog: fikstur.katalog(), cevrimdisi: true } },
      kurulumlar_al: { deger: { fernquarry: { klasor: '/x', surum: '1.4.1', tamam: true, calisiyor: false } } },
    },
  });
  await s3.tikla('#menu-dugme');
  await cek(s3, '960x600-menu');
  await s3.page.keyboard.press('Escape');
  await s3.page.evaluate(() => document.querySelector('.ana').scrollTo(0, 9999));
  await cek(s3, '960x600-haberler');
  await s3.page.evaluate(() => document.querySelector('.ana').scrollTo(0, 0));
  await s3.tikla('#menu-dugme');
  await s3.tikla('[data-is="kaldir"]');
  await cek(s3, '960x600-onay');
  await s3.kapat();

  // Settings, with a toast.
  const s4 = await sayfaAc(ortam, { boyut: BUYUK, yanitlar: { kabuk_klasor_sec: { deger: '/Volumes/Oyun Diski/Oskan' } } });
  await s4.tikla('#ayarlar-ac');
  await s4.tikla('#klasor-sec');
  await s4.bekle(() => !document.getElementById('bildirim').hidden, true);
  await cek(s4, '1180x720-ayarlar');
  await s4.kapat();

  // The error screen.
  const s5 = await sayfaAc(ortam, {
    boyut: KUCUK,
    hazir: false,
    yanitlar: { katalog_al: { hata: 'Sunucuya ulaşılamadı: bağlantı zaman aşımına uğradı' } },
  });
  await s5.bekle(() => document.getElementById('ana-yazi').textContent, 'Tekrar dene');
  await cek(s5, '960x600-baglanti-yok');
  await s5.kapat();

  const dosyalar = (await fs.readdir(EKRAN)).filter((d) => d.endsWith('.png'));
  assert.ok(dosyalar.length >= 8);
});
