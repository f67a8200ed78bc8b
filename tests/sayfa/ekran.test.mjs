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

// Every state a player can meet, at the initial and the minimum window size.
const MB = 1048576;
const kayit = (ek = {}) => ({ klasor: '/x', surum: '1.4.2', tamam: true, calisiyor: false, ...ek });
const kurulu = (ek) => ({ kurulumlar_al: { deger: { fernquarry: kayit(ek) } } });
const indirme = (indirilen) => ({ oyun: 'fernquarry', tur: 'ilerleme', asama: 'indirme',
  yazilan: indirilen + 14 * MB, yazilacak: 1229 * MB, indirilen, indirilecek: 1229 * MB });
const sonaKadar = (s) => s.page.evaluate(() => document.querySelector('.ana').scrollTo(0, 99999));
const UZUN = 'Taşocağınınbasamaklarındaeğreltiotlarınınarasındakaybolmuşyol';

const DURUMLAR = [
  ['yukle', {}],
  ['hazirlaniyor', {}, (s) => s.tikla('#ana-dugme')],
  ['denetleniyor', {}, async (s) => {
    await s.tikla('#ana-dugme');
    await s.yay({ oyun: 'fernquarry', tur: 'ilerleme', asama: 'denetim', denetlenen: 1, denetlenecek: 3 });
  }],
  ['indiriliyor', {}, async (s) => {
    await s.tikla('#ana-dugme');
    await s.yay(indirme(486 * MB));
    await s.ileri(1000);
    await s.yay(indirme(498 * MB));
  }],
  ['haberler', { yanitlar: kurulu() }, sonaKadar],
  ['menu', { yanitlar: kurulu() }, (s) => s.tikla('#menu-dugme')],
  ['guncelleme', { yanitlar: kurulu({ surum: '1.4.1' }) }],
  ['yarim', { yanitlar: kurulu({ tamam: false }) }],
  ['yakinda', { yanitlar: { katalog_al: { deger: { katalog: fikstur.katalog([fikstur.fernquarry({ platformlar: {} }), fikstur.glimmo()]), cevrimdisi: false } } } }],
  ['glimmo', { secili: 'glimmo' }],
  ['cevrimdisi', { yanitlar: { ...kurulu(), katalog_al: { deger: { katalog: fikstur.katalog(), cevrimdisi: true } } } }],
  ['onay', { yanitlar: kurulu() }, async (s) => {
    await s.tikla('#menu-dugme');
    await s.tikla('[data-is="kaldir"]');
  }],
  ['ayarlar', { yanitlar: { kabuk_klasor_sec: { deger: '/Volumes/Oyun Diski/Oskan' } } }, async (s) => {
    await s.tikla('#ayarlar-ac');
    await s.tikla('#klasor-sec');
    await s.bekle(() => !document.getElementById('bildirim').hidden, true);
  }],
  ['uzun-adlar', {
    yanitlar: { katalog_al: { deger: { katalog: fikstur.katalog([fikstur.fernquarry({ ad: UZUN, slogan: 'https://oskangames.com/' + UZUN })]), cevrimdisi: false } } },
  }, (s) => s.yay({ oyun: 'fernquarry', tur: 'hata', mesaj: 'Dosya yazılamadı: /home/oyuncu/.local/share/' + 'cokuzunklasoradi'.repeat(10) + '/dunya.pak' })],
  ['kutuphane-bos', { hazir: false, yanitlar: { katalog_al: { deger: { katalog: fikstur.katalog([]), cevrimdisi: false } } } },
    (s) => s.bekle(() => document.getElementById('oyun-ad').textContent, 'Kütüphane boş')],
  ['baglanti-yok', { hazir: false, yanitlar: { katalog_al: { hata: 'Sunucu hatası (599 <unknown status code>).' } } },
    (s) => s.bekle(() => document.getElementById('ana-yazi').textContent, 'Tekrar dene')],
];

test('screenshots of every state at both window sizes', async () => {
  for (const boyut of [BUYUK, KUCUK]) {
    for (const [ad, secenek, eylem] of DURUMLAR) {
      const s = await sayfaAc(ortam, { boyut, ...secenek });
      if (eylem) await eylem(s);
      // News and patch notes drawn (or not shown at all).
      await s.bekle(() => {
        const alt = document.querySelector('.alt');
        return !alt.getClientRects().length || !alt.textContent.includes('Yükleniyor…');
      }, true);
      await cek(s, `${boyut.width}x${boyut.height}-${ad}`);
      await s.kapat();
    }
  }
  const dosyalar = (await fs.readdir(EKRAN)).filter((d) => d.endsWith('.png'));
  assert.ok(dosyalar.length >= DURUMLAR.length * 2);
});
