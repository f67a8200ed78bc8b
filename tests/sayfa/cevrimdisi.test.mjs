// Offline: installed games play without a catalog (from the installation records), the error
// screen stays for a launcher with nothing installed, and the offline line tries again
// without a restart.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { ortamKur, sayfaAc, fikstur } from './yardimci.mjs';

let ortam;
before(async () => { ortam = await ortamKur(); });
after(() => ortam?.kapat());

const BAGLANTI_YOK = 'Sunucuya bağlanılamadı. İnternet bağlantını kontrol et.';
const kayit = (ek = {}) => ({
  klasor: '/x/FernQuarry', surum: '1.4.2', tamam: true, calisiyor: false,
  ad: 'FernQuarry', calistir: 'bin/fernquarry', oynaniyor: null, ...ek,
});
const serit = (s) => s.page.evaluate(() => document.getElementById('cevrimdisi').hidden
  ? null : document.getElementById('cevrimdisi-yazi').textContent);

test('no catalog and no cache: the installed games are listed and play, open and uninstall', async () => {
  const s = await sayfaAc(ortam, {
    yanitlar: {
      katalog_al: { hata: BAGLANTI_YOK },
      kurulumlar_al: { deger: { fernquarry: kayit(), yarim: kayit({ klasor: '/x/Yarim (2)', ad: 'Yarim', tamam: false, surum: null }) } },
    },
  });
  assert.deepEqual((await s.yanPanel()).map((g) => g.slice(0, 3)), [
    ['FernQuarry', 'Oynamaya hazır', 'yesil'],
    ['Yarim', 'Yarım kaldı', 'vurgu'],
  ]);
  assert.equal(await serit(s), 'Sunucuya ulaşılamıyor. Kurulu oyunlar gösteriliyor.');
  assert.equal(await s.metin('#oyun-ad'), 'FernQuarry');
  assert.deepEqual(await s.anaDugme(), { yazi: 'Oyna', alt: '', pasif: false, ikinci: false });
  assert.deepEqual(await s.bilgiler(), [['Kurulu sürüm', '1.4.2']]);
  // Repair needs the server; the folder, the move and uninstalling do not.
  assert.deepEqual(await s.menu(), { simdi: 'gizli', onar: 'pasif', klasor: 'açık', tasi: 'açık', ekle: 'gizli', site: 'pasif', kaldir: 'açık', ayrac: true });
  assert.equal(await s.page.evaluate(() => document.getElementById('ayarlar-ac').getClientRects().length > 0), true);

  await s.tikla('#ana-dugme');
  assert.deepEqual(await s.cagrilar('oyna'), [{ oyun: 'fernquarry' }]);
  await s.tikla('#menu-dugme');
  await s.tikla('#menu [data-is="klasor"]');
  assert.deepEqual(await s.cagrilar('klasoru_ac'), [{ oyun: 'fernquarry' }]);
  await s.tikla('#menu-dugme');
  await s.tikla('#menu [data-is="kaldir"]');
  await s.page.locator('.perde[class="perde"] button', { hasText: 'Kaldır' }).click();
  await s.bekle(() => window.__cagrilar.filter(([k]) => k === 'kaldir').length, 1);
  await s.kapat();
});

test('no catalog and nothing installed: the error screen, without the settings', async () => {
  const s = await sayfaAc(ortam, { hazir: false, yanitlar: { katalog_al: { hata: BAGLANTI_YOK } } });
  await s.bekle(() => document.getElementById('ana-yazi').textContent, 'Tekrar dene');
  assert.equal(await s.metin('#oyun-ad'), 'Bağlantı yok');
  assert.equal(await s.page.evaluate(() => document.getElementById('ayarlar-ac').getClientRects().length), 0);
  await s.kapat();
});

test('"Tekrar dene" on the offline line loads the catalog again without a restart', async () => {
  // From the installed-games list to the whole catalog, with the news and notes that failed.
  const s = await sayfaAc(ortam, {
    yanitlar: {
      katalog_al: { hata: BAGLANTI_YOK },
      kurulumlar_al: { deger: { fernquarry: kayit() } },
      'json_al haberler.json': { hata: BAGLANTI_YOK },
      'json_al fernquarry/notlar.json': { hata: BAGLANTI_YOK },
    },
  });
  await s.beklenenMetin('#notlar', 'Yama notları yüklenemedi.');
  await s.beklenenMetin('#haberler', 'Haberler yüklenemedi.');
  await s.yanit('json_al haberler.json', { deger: fikstur.haberler() });
  await s.yanit('json_al fernquarry/notlar.json', { deger: fikstur.notlar('fernquarry') });
  assert.equal((await s.yanPanel()).length, 1);
  await s.tikla('#cevrimdisi-dene');
  assert.deepEqual(await s.bildirim(), [BAGLANTI_YOK, true]);
  assert.equal(await serit(s), 'Sunucuya ulaşılamıyor. Kurulu oyunlar gösteriliyor.');

  await s.yanit('katalog_al', { deger: { katalog: fikstur.katalog(), cevrimdisi: false } });
  await s.tikla('#cevrimdisi-dene');
  await s.bekle(() => document.querySelectorAll('#oyunlar .oyun').length, 2);
  assert.equal(await serit(s), null);
  assert.equal(await s.metin('#oyun-slogan'), fikstur.fernquarry().slogan);
  assert.deepEqual(await s.bildirim(), ['Sunucuya yeniden ulaşıldı.', false]);
  assert.equal(await s.page.evaluate(() => document.activeElement.id), 'ana-dugme');
  await s.bekle(() => document.querySelectorAll('#haberler .haber').length > 0, true);
  await s.bekle(() => document.querySelectorAll('#notlar .not').length > 0, true);
  await s.kapat();

  // From the cached catalog: the line stays while the server is still away.
  const c = await sayfaAc(ortam, { yanitlar: { katalog_al: { deger: { katalog: fikstur.katalog(), cevrimdisi: true } } } });
  assert.equal(await serit(c), 'Sunucuya ulaşılamıyor. Son kaydedilen bilgiler gösteriliyor.');
  await c.tikla('#cevrimdisi-dene');
  await c.bekle(() => window.__cagrilar.filter(([k]) => k === 'katalog_al').length, 2);
  assert.equal(await serit(c), 'Sunucuya ulaşılamıyor. Son kaydedilen bilgiler gösteriliyor.');
  await c.yanit('katalog_al', { deger: { katalog: fikstur.katalog(), cevrimdisi: false } });
  await c.tikla('#cevrimdisi-dene');
  await c.bekle(() => document.getElementById('cevrimdisi').hidden, true);
  await c.kapat();
});
