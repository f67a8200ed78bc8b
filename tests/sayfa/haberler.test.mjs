// News, patch notes (loaded again for a new build), the date format and server text shown as text.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { ortamKur, sayfaAc, fikstur } from './yardimci.mjs';

let ortam;
before(async () => { ortam = await ortamKur(); });
after(() => ortam?.kapat());

const basliklar = (s, kap) => s.page.evaluate((k) => [...document.querySelectorAll(`#${k} h3`)].map((h) => h.textContent), kap);

test('news: general items and the selected game\'s, first six, in document order', async () => {
  const haberler = [
    ...Array.from({ length: 3 }, (_, i) => ({ tarih: '2025-01-0' + (i + 1), baslik: 'Genel ' + (i + 1) })),
    { oyun: 'glimmo', tarih: '2025-01-04', baslik: 'Glimmo haberi' },
    { oyun: 'fernquarry', tarih: '2025-01-05', baslik: 'FernQuarry haberi' },
    ...Array.from({ length: 4 }, (_, i) => ({ tarih: '2025-01-1' + i, baslik: 'Genel ' + (i + 4) })),
  ];
  const s = await sayfaAc(ortam, { yanitlar: { 'json_al haberler.json': { deger: haberler } } });
  await s.bekle(() => document.querySelectorAll('#haberler .haber').length, 6);
  assert.deepEqual(await basliklar(s, 'haberler'), ['Genel 1', 'Genel 2', 'Genel 3', 'FernQuarry haberi', 'Genel 4', 'Genel 5']);
  await s.tikla('#oyunlar .oyun:nth-child(2)');
  assert.deepEqual(await basliklar(s, 'haberler'), ['Genel 1', 'Genel 2', 'Genel 3', 'Glimmo haberi', 'Genel 4', 'Genel 5']);
  await s.kapat();
});

test('news: loading, failure and empty texts', async () => {
  const s1 = await sayfaAc(ortam, { yanitlar: { 'json_al haberler.json': { bekle: true } } });
  assert.equal(await s1.metin('#haberler'), 'Yükleniyor…');
  await s1.coz('json_al haberler.json', { hata: 'Haberler alınamadı' });
  await s1.beklenenMetin('#haberler', 'Haberler yüklenemedi.');
  assert.equal(await s1.bildirim(), null);
  await s1.kapat();

  const s2 = await sayfaAc(ortam, {
    yanitlar: { 'json_al haberler.json': { deger: [{ oyun: 'glimmo', tarih: '2025-01-01', baslik: 'x' }] } },
  });
  await s2.beklenenMetin('#haberler', 'Şimdilik haber yok.');
  await s2.kapat();
});

test('news cards: picture, date, link; a broken picture is removed', async () => {
  const haberler = [
    { gorsel: 'resim/fernquarry.webp', tarih: '2025-03-05', baslik: 'Resimli', ozet: 'Özet', baglanti: 'https://oskangames.com/a' },
    { gorsel: '/resim/yok.png', tarih: '2025-03-06', baslik: 'Kırık resim' },
    { tarih: '2025-03-07', baslik: 'Bağlantısız' },
  ];
  const s = await sayfaAc(ortam, {
    yanitlar: { 'json_al haberler.json': { deger: haberler }, baglanti_ac: { hata: 'Bağlantı açılamadı' } },
  });
  await s.page.evaluate(() => document.querySelector('.ana').scrollTo(0, 9999));
  await s.bekle(() => [...document.querySelectorAll('#haberler .haber')].map((k) => k.querySelectorAll('img').length), [1, 0, 0]);
  assert.deepEqual(await s.page.evaluate(() => {
    const k = document.querySelector('#haberler .haber');
    return [k.querySelector('img').getAttribute('src'), k.querySelector('img').loading, k.querySelector('time').textContent,
      k.querySelector('p').textContent, document.querySelectorAll('#haberler .haber')[2].querySelector('p').textContent];
  }), [ortam.sunucuAdresi + 'resim/fernquarry.webp', 'lazy', '5 Mart 2025', 'Özet', '']);

  await s.tikla('#haberler .haber:nth-child(3)');
  assert.deepEqual(await s.cagrilar('baglanti_ac'), []);
  await s.tikla('#haberler .haber:nth-child(1)');
  assert.deepEqual(await s.cagrilar('baglanti_ac'), [{ adres: 'https://oskangames.com/a' }]);
  await s.bekle(() => document.getElementById('bildirim').textContent, 'Bağlantı açılamadı');
  await s.kapat();
});

test('patch notes: first eight, "Sürüm " heading, badge, date and lines', async () => {
  const notlar = Array.from({ length: 10 }, (_, i) => ({
    surum: '1.0.' + (9 - i),
    ...(i === 1 ? {} : { baslik: 'Başlık ' + i }),
    tarih: '2025-02-1' + i,
    ...(i === 2 ? {} : { maddeler: ['Madde A' + i, 'Madde B' + i] }),
  }));
  const s = await sayfaAc(ortam, { yanitlar: { 'json_al fernquarry/notlar.json': { deger: notlar } } });
  await s.bekle(() => document.querySelectorAll('#notlar .not').length, 8);
  const ilkUc = await s.page.evaluate(() => [...document.querySelectorAll('#notlar .not')].slice(0, 3).map((n) => [
    n.querySelector('header h3').textContent, n.querySelector('header .etiket').textContent,
    n.querySelector('time').textContent, [...n.querySelectorAll('ul li')].map((l) => l.textContent)]));
  assert.deepEqual(ilkUc, [
    ['Başlık 0', '1.0.9', '10 Şubat 2025', ['Madde A0', 'Madde B0']],
    ['Sürüm 1.0.8', '1.0.8', '11 Şubat 2025', ['Madde A1', 'Madde B1']],
    ['Başlık 2', '1.0.7', '12 Şubat 2025', []],
  ]);
  assert.equal((await basliklar(s, 'notlar')).at(-1), 'Başlık 7');
  await s.kapat();
});

test('patch notes: a failure is cached and not retried; an empty list; a late answer is only cached', async () => {
  const s = await sayfaAc(ortam, {
    yanitlar: {
      'json_al fernquarry/notlar.json': { hata: 'Yama notları alınamadı' },
      'json_al glimmo/notlar.json': { bekle: true },
    },
  });
  await s.beklenenMetin('#notlar', 'Yama notları yüklenemedi.');
  await s.tikla('#oyunlar .oyun:nth-child(2)');
  assert.equal(await s.metin('#notlar'), 'Yükleniyor…');
  await s.tikla('#oyunlar .oyun:nth-child(1)');
  assert.equal(await s.metin('#notlar'), 'Yama notları yüklenemedi.');
  await s.coz('json_al glimmo/notlar.json', { deger: [] });
  await new Promise((r) => setTimeout(r, 50));
  assert.equal(await s.metin('#notlar'), 'Yama notları yüklenemedi.');
  await s.tikla('#oyunlar .oyun:nth-child(2)');
  assert.equal(await s.metin('#notlar'), 'Henüz yama notu yok.');
  await s.tikla('#oyunlar .oyun:nth-child(1)');
  assert.deepEqual((await s.cagrilar('json_al')).map((a) => a.yol).sort(),
    ['fernquarry/notlar.json', 'glimmo/notlar.json', 'haberler.json']);
  assert.equal(await s.bildirim(), null);
  await s.kapat();
});

test('patch notes are loaded again when the catalog brings a new build of the game, not otherwise', async () => {
  const s = await sayfaAc(ortam);
  await s.bekle(() => document.querySelectorAll('#notlar .not').length, 3);
  const istenen = async () => (await s.cagrilar('json_al')).filter((a) => a.yol === 'fernquarry/notlar.json').length;
  assert.equal(await istenen(), 1);

  // The same catalog again: the notes stay as they are, not asked for again.
  await s.ileri(15 * 60 * 1000);
  await s.bekle(() => window.__cagrilar.filter(([k]) => k === 'katalog_al').length, 2);
  assert.equal(await istenen(), 1);

  // A new macOS build of FernQuarry comes with its notes.
  const yeni = fikstur.fernquarry();
  yeni.platformlar.macos.surum = '1.5.0';
  await s.yanit('katalog_al', { deger: { katalog: fikstur.katalog([yeni, fikstur.glimmo()]), cevrimdisi: false } });
  await s.yanit('json_al fernquarry/notlar.json', {
    deger: [{ surum: '1.5.0', baslik: 'Batı yamacı', tarih: '2025-04-01', maddeler: ['Batı yamacı açıldı.'] }, ...fikstur.notlar('fernquarry')],
  });
  await s.ileri(15 * 60 * 1000);
  await s.bekle(() => document.querySelector('#notlar h3')?.textContent, 'Batı yamacı');
  assert.equal(await istenen(), 2);
  assert.equal((await basliklar(s, 'notlar')).length, 4);
  await s.kapat();
});

for (const saatDilimi of ['Pacific/Kiritimati', 'Pacific/Pago_Pago']) {
  test(`date format is the same calendar day in ${saatDilimi}`, async () => {
    const haberler = [
      { tarih: '2025-03-05', baslik: 'a' },
      { tarih: '2025-12-31', baslik: 'b' },
      { tarih: 'yakında', baslik: 'c' },
      { baslik: 'd' },
    ];
    const s = await sayfaAc(ortam, { saatDilimi, yanitlar: { 'json_al haberler.json': { deger: haberler } } });
    await s.bekle(() => [...document.querySelectorAll('#haberler time')].map((t) => t.textContent),
      ['5 Mart 2025', '31 Aralık 2025', 'yakında', '']);
    await s.kapat();
  });
}

test('server text containing markup is shown as text', async () => {
  const isaret = '<img src=x onerror="window.__sizdi=1"><b>kalın</b>';
  const oyun = fikstur.fernquarry({ ad: 'Fern' + isaret, slogan: isaret });
  const s = await sayfaAc(ortam, {
    yanitlar: {
      katalog_al: { deger: { katalog: fikstur.katalog([oyun]), cevrimdisi: false } },
      'json_al haberler.json': { deger: [{ tarih: isaret, baslik: isaret, ozet: isaret }] },
      'json_al fernquarry/notlar.json': { deger: [{ surum: isaret, tarih: '2025-01-01', maddeler: [isaret] }] },
      kur: { hata: isaret },
    },
  });
  await s.bekle(() => document.querySelectorAll('#haberler .haber, #notlar .not').length, 2);
  await s.tikla('#ana-dugme');
  await s.bekle(() => document.getElementById('bildirim').textContent, isaret);
  assert.deepEqual(await s.page.evaluate(() => [
    document.getElementById('oyun-slogan').textContent,
    document.querySelector('#haberler h3').textContent,
    document.querySelector('#haberler time').textContent,
    document.querySelector('#notlar h3').textContent,
    document.querySelector('#notlar li').textContent,
    document.querySelector('#oyunlar b').textContent,
    document.querySelectorAll('b:not(.oyun b):not(.marka b), img[src="x"]').length,
    window.__sizdi ?? null,
  ]), [isaret, isaret, isaret, 'Sürüm ' + isaret, isaret, 'Fern' + isaret, 0, null]);
  await s.kapat();
});
