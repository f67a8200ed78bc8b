// The download queue on the page: a waiting job's place, "Şimdi indir", taking it out,
// "Tümünü güncelle", the automatic-update setting and its quiet failure.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { ortamKur, sayfaAc, fikstur } from './yardimci.mjs';

const { fernquarry, glimmo, katalog } = fikstur;

let ortam;
before(async () => { ortam = await ortamKur(); });
after(() => ortam?.kapat());

const kaya = (surum = '2.0') => ({
  id: 'kaya', ad: 'Kaya', tur: 'kurulu', platformlar: { macos: { surum, indirme: 1048576, boyut: 2097152 } },
});
const kayit = (surum) => ({ klasor: '/Oyunlar/x', surum, tamam: true, calisiyor: false });
const iki = (ek = {}) => ({
  katalog_al: { deger: { katalog: katalog([fernquarry(), glimmo(), kaya()]), cevrimdisi: false } },
  kurulumlar_al: { deger: { fernquarry: kayit('1.4.1'), kaya: kayit('1.0'), ...ek } },
});
const gorunur = (s, id) => s.page.evaluate((i) => !document.getElementById(i).hidden, id);

test('a waiting job: "Sırada · N.", "Şimdi indir" only then, Durdur takes it out', async () => {
  const s = await sayfaAc(ortam, { yanitlar: iki(), secili: 'fernquarry' });
  await s.tikla('#ana-dugme');
  await s.yay({ oyun: 'fernquarry', tur: 'sirada', sira: 2 });
  assert.deepEqual((await s.yanPanel())[0].slice(1, 3), ['Sırada · 2.', 'vurgu']);
  assert.deepEqual(await s.ilerleme(), ['Sırada · 2.', '', '']);
  assert.deepEqual(await s.anaDugme(), { yazi: 'Durdur', alt: '', pasif: false, ikinci: true });
  const menu = await s.menu();
  assert.deepEqual([menu.simdi, menu.tasi, menu.ekle], ['açık', 'gizli', 'gizli'], 'in their place');

  await s.yay({ oyun: 'fernquarry', tur: 'sirada', sira: 1 });
  assert.deepEqual((await s.yanPanel())[0].slice(1, 2), ['Sırada · 1.']);
  await s.tikla('#menu-dugme');
  await s.tikla('#menu [data-is="simdi"]');
  assert.deepEqual(await s.cagrilar('simdi_indir'), [{ oyun: 'fernquarry' }]);

  // Its turn: progress as usual, and the item goes.
  await s.yay({ oyun: 'fernquarry', tur: 'ilerleme', asama: 'indirme', yazilan: 5, yazilacak: 10, indirilen: 5, indirilecek: 10 });
  assert.deepEqual((await s.ilerleme()).slice(0, 2), ['İndiriliyor', '50%']);
  assert.equal((await s.menu()).simdi, 'gizli');

  // Paused behind another game, then taken out: it says so.
  await s.yay({ oyun: 'fernquarry', tur: 'sirada', sira: 1 });
  await s.tikla('#ana-dugme');
  assert.deepEqual(await s.cagrilar('iptal'), [{ oyun: 'fernquarry' }]);
  await s.yay({ oyun: 'fernquarry', tur: 'iptal' });
  assert.deepEqual(await s.bildirim(), ['FernQuarry sıradan çıkarıldı.', false]);
  await s.kapat();
});

test('"Tümünü güncelle": shown from two updates on, queues them one after the other in list order', async () => {
  let s = await sayfaAc(ortam, { yanitlar: iki({ kaya: kayit('2.0') }) });
  assert.equal(await gorunur(s, 'tumunu-guncelle'), false, 'one update');
  await s.kapat();

  s = await sayfaAc(ortam, { yanitlar: { ...iki(), kur: { bekle: true } } });
  assert.equal(await gorunur(s, 'tumunu-guncelle'), true);
  await s.tikla('#tumunu-guncelle');
  // The next kur waits for the answer of the one before: the queue gets them in order.
  await s.bekle(() => window.__cagrilar.filter(([k]) => k === 'kur').length, 1);
  await s.coz('kur', { deger: null });
  await s.bekle(() => window.__cagrilar.filter(([k]) => k === 'kur').length, 2);
  await s.coz('kur', { deger: null });
  assert.deepEqual(await s.cagrilar('kur'), [{ oyun: 'fernquarry', onar: false }, { oyun: 'kaya', onar: false }]);
  assert.equal(await gorunur(s, 'tumunu-guncelle'), false, 'nothing left to update');
  await s.kapat();
});

test('a failed automatic update shows once in the sidebar, never as a toast', async () => {
  const s = await sayfaAc(ortam, { yanitlar: iki(), secili: 'kaya' });
  await s.yay({ oyun: 'fernquarry', tur: 'ilerleme', asama: 'indirme', yazilan: 1, yazilacak: 2, indirilen: 1, indirilecek: 2 });
  await s.yay({ oyun: 'fernquarry', tur: 'hata', mesaj: 'Sunucuya bağlanılamadı.', otomatik: true });
  await s.bekle(() => document.querySelector('#oyunlar .oyun small').textContent, 'Güncellenemedi');
  assert.equal(await s.bildirim(), null);
  const giris = await s.page.evaluate(() => {
    const g = document.querySelector('#oyunlar .oyun');
    return [g.querySelector('small').className, g.title];
  });
  assert.deepEqual(giris, ['hata', 'Sunucuya bağlanılamadı.']);
  // The player's own update clears it; a failure of theirs is a toast as ever.
  await s.tikla('#oyunlar .oyun:first-child');
  await s.tikla('#ana-dugme');
  await s.yay({ oyun: 'fernquarry', tur: 'hata', mesaj: 'Sunucuya bağlanılamadı.' });
  assert.deepEqual(await s.bildirim(), ['Sunucuya bağlanılamadı.', true]);
  await s.bekle(() => document.querySelector('#oyunlar .oyun small').textContent, 'Güncelleme var');
  await s.kapat();
});

test('the setting "Güncellemeleri otomatik indir": read on opening, stored on change, kept on failure', async () => {
  const s = await sayfaAc(ortam, { yanitlar: { otomatik_guncelleme_al: { deger: false } } });
  const kutu = () => s.page.evaluate(() => document.getElementById('otomatik-guncelleme').checked);
  await s.tikla('#ayarlar-ac');
  await s.bekle(() => document.getElementById('otomatik-guncelleme').checked, false);
  await s.yanit('otomatik_guncelleme_ayarla', { deger: true });
  await s.tikla('#otomatik-guncelleme');
  assert.deepEqual(await s.cagrilar('otomatik_guncelleme_ayarla'), [{ acik: true }]);
  assert.equal(await kutu(), true);

  await s.yanit('otomatik_guncelleme_ayarla', { hata: 'Dosyaya yazılamadı.' });
  await s.tikla('#otomatik-guncelleme');
  await s.bekle(() => document.getElementById('otomatik-guncelleme').checked, true);
  assert.deepEqual(await s.bildirim(), ['Dosyaya yazılamadı.', true]);
  await s.kapat();
});
