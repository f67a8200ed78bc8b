// Start-up: the error screen, the offline banner, the periodic refresh and
// the stored selection.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { ortamKur, sayfaAc, fikstur } from './yardimci.mjs';

let ortam;
before(async () => { ortam = await ortamKur(); });
after(() => ortam?.kapat());

const ONBES_DK = 15 * 60 * 1000;
const serit = (s) => s.page.evaluate(() => !document.getElementById('cevrimdisi').hidden);

test('no catalog: the error screen, nothing else wired, "Tekrar dene" reloads the page', async () => {
  const s = await sayfaAc(ortam, {
    hazir: false,
    yanitlar: { katalog_al: { hata: 'Sunucuya ulaşılamadı: bağlantı reddedildi' } },
  });
  await s.bekle(() => document.getElementById('ana-yazi').textContent, 'Tekrar dene');
  assert.deepEqual(await s.anaDugme(), { yazi: 'Tekrar dene', alt: '', pasif: false, ikinci: false });
  assert.equal(await s.metin('#oyun-ad'), 'Bağlantı yok');
  assert.equal(await s.metin('#oyun-slogan'), 'Sunucuya ulaşılamadı: bağlantı reddedildi');
  assert.equal(await serit(s), false);
  assert.deepEqual(await s.yanPanel(), []);
  assert.equal(await s.metin('#launcher-surum'), 'Oskan Client 0.1.0');
  // The columns that could only wait and the menu button that does nothing are not shown.
  assert.deepEqual(await s.page.evaluate(() => ['.alt', '#haberler', '#notlar', '#menu-dugme']
    .map((secici) => document.querySelector(secici).getClientRects().length)), [0, 0, 0, 0]);

  // Nor are the settings, which could not be reached from here.
  assert.equal(await s.page.evaluate(() => document.getElementById('ayarlar-ac').getClientRects().length), 0);
  assert.deepEqual((await s.cagrilar()).map(([k]) => k).sort(), ['baslangic', 'katalog_al', 'kurulumlar_al']);

  await Promise.all([s.page.waitForEvent('load'), s.tikla('#ana-dugme')]);
  await s.bekle(() => document.getElementById('ana-yazi').textContent, 'Tekrar dene');
  assert.deepEqual((await s.cagrilar()).map(([k]) => k).sort(), ['baslangic', 'katalog_al', 'kurulumlar_al']);
  await s.kapat();
});

// The server's own status text can look like markup; it must show whole, as text.
const ISARETLI = 'Sunucu hatası (599 <unknown status code>).';

test('start-up failures with markup-like words show whole, as text', async () => {
  const DURUMLAR = [
    [{ katalog_al: { hata: ISARETLI } }, '#oyun-slogan'],
    [{ baslangic: { hata: ISARETLI } }, '#bildirim'],
  ];
  for (const [yanitlar, secici] of DURUMLAR) {
    const s = await sayfaAc(ortam, { hazir: false, yanitlar });
    await s.bekle((k) => document.querySelector(k).hidden, false, secici);
    assert.deepEqual(await s.page.evaluate((k) => {
      const e = document.querySelector(k);
      return [e.textContent, e.innerText, e.childElementCount];
    }, secici), [ISARETLI, ISARETLI, 0], secici);
    await s.kapat();
  }
});

test('baslangic failing leaves the starting look and shows the text', async () => {
  const s = await sayfaAc(ortam, { hazir: false, yanitlar: { baslangic: { hataYazi: 'Uygulama bilgisi alınamadı' } } });
  await s.bekle(() => document.getElementById('bildirim').textContent, 'Uygulama bilgisi alınamadı');
  assert.deepEqual(await s.bildirim(), ['Uygulama bilgisi alınamadı', true]);
  assert.deepEqual(await s.anaDugme(), { yazi: 'Yükleniyor', alt: '', pasif: false, ikinci: false });
  assert.deepEqual((await s.cagrilar()).map(([k]) => k), ['baslangic']);
  await s.kapat();
});

test('cached catalog: offline banner; the 15-minute refresh waits for jobs, then hides it', async () => {
  const s = await sayfaAc(ortam, {
    yanitlar: { katalog_al: { deger: { katalog: fikstur.katalog(), cevrimdisi: true } } },
  });
  assert.equal(await serit(s), true);
  assert.equal(await s.metin('#cevrimdisi-yazi'), 'Sunucuya ulaşılamıyor. Son kaydedilen bilgiler gösteriliyor.');
  assert.equal((await s.anaDugme()).yazi, 'Yükle');
  const yenilemeler = async () => (await s.cagrilar('katalog_al')).length;

  // A job runs for 40 minutes: no refresh at all.
  await s.tikla('#ana-dugme');
  await s.yay({ oyun: 'fernquarry', tur: 'ilerleme', asama: 'denetim', denetlenen: 1, denetlenecek: 2 });
  await s.ileri(40 * 60 * 1000);
  assert.equal(await yenilemeler(), 1);
  await s.yay({ oyun: 'fernquarry', tur: 'iptal' });

  // The next tick after the job refreshes; the server is back.
  const newCatalog = fikstur.katalog([fikstur.fernquarry({ slogan: 'Yeni slogan' }), fikstur.glimmo()]);
  await s.yanit('katalog_al', { deger: { katalog: newCatalog, cevrimdisi: false } });
  await s.ileri(5 * 60 * 1000 - 1);
  assert.equal(await yenilemeler(), 1);
  await s.ileri(1);
  await s.bekle(() => document.getElementById('oyun-slogan').textContent, 'Yeni slogan');
  assert.equal(await yenilemeler(), 2);
  assert.equal(await serit(s), false);

  // A later failure keeps the catalog and shows the banner again.
  await s.yanit('katalog_al', { hata: 'Sunucuya ulaşılamadı' });
  await s.ileri(ONBES_DK);
  await s.bekle(() => !document.getElementById('cevrimdisi').hidden, true);
  assert.equal((await s.yanPanel()).length, 2);
  assert.equal(await s.bildirim(), null);
  await s.kapat();
});

test('stored selection is used when the game is still in the catalog', async () => {
  const s1 = await sayfaAc(ortam, { secili: 'glimmo' });
  assert.equal(await s1.metin('#oyun-ad'), 'Glimmo');
  assert.deepEqual((await s1.yanPanel()).map(([, , , secili]) => secili), [false, true]);
  await s1.tikla('#oyunlar .oyun:nth-child(1)');
  assert.equal(await s1.page.evaluate(() => localStorage.getItem('secili')), 'fernquarry');
  assert.equal(await s1.page.evaluate(() => document.querySelector('#oyunlar [aria-current="page"] b').textContent), 'FernQuarry');
  await s1.kapat();

  const s2 = await sayfaAc(ortam, { secili: 'eski-oyun' });
  assert.equal(await s2.metin('#oyun-ad'), 'FernQuarry');
  await s2.kapat();
});

test('an empty catalog shows an empty library', async () => {
  const s = await sayfaAc(ortam, {
    hazir: false,
    yanitlar: { katalog_al: { deger: { katalog: fikstur.katalog([]), cevrimdisi: false } } },
  });
  await s.bekle(() => document.getElementById('oyun-ad').textContent, 'Kütüphane boş');
  assert.deepEqual(await s.anaDugme(), { yazi: 'Yakında', alt: '', pasif: true, ikinci: false });
  // General news still shows; there are no patch notes to ask for.
  await s.bekle(() => [...document.querySelectorAll('#haberler h3')].map((h) => h.textContent),
    ['Oskan Client artık macOS için hazır', 'Kış indirimi sona erdi']);
  assert.equal(await s.metin('#notlar'), 'Henüz yama notu yok.');
  assert.deepEqual(await s.cagrilar('json_al'), [{ yol: 'haberler.json' }]);
  await s.kapat();
});
