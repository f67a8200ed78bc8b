// A game being played ("Oynanıyor · 12 dk" on the stage and in the sidebar, from the
// installation list at start and the "oynanan" event later) and what an update will fetch.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { ortamKur, sayfaAc, fikstur, BASLANGIC_ZAMANI } from './yardimci.mjs';

let ortam;
before(async () => { ortam = await ortamKur(); });
after(() => ortam?.kapat());

const SIMDI = BASLANGIC_ZAMANI + 1000; // the page's paused clock
const DK = 60 * 1000;
const kayit = (ek = {}) => ({ klasor: '/x/FernQuarry', surum: '1.4.2', tamam: true, calisiyor: false, oynaniyor: null, ...ek });

test('a running game says "Oynanıyor" with how long, keeps "Oyna", and ends with its process', async () => {
  const s = await sayfaAc(ortam, {
    yanitlar: { kurulumlar_al: { deger: { fernquarry: kayit({ oynaniyor: SIMDI - 12 * DK }) } } },
  });
  // Found running at start-up.
  assert.deepEqual(await s.anaDugme(), { yazi: 'Oyna', alt: 'Oynanıyor · 12 dk', pasif: false, ikinci: false });
  assert.deepEqual((await s.yanPanel())[0].slice(1, 3), ['Oynanıyor · 12 dk', 'yesil']);
  // The time counts on; hours after an hour.
  await s.ileri(60 * DK);
  assert.deepEqual((await s.anaDugme()).alt, 'Oynanıyor · 1 sa 12 dk');

  // A second copy stays possible: the button still starts the game.
  await s.tikla('#ana-dugme');
  assert.deepEqual(await s.cagrilar('oyna'), [{ oyun: 'fernquarry' }]);
  await s.ileri(2500);

  // The process ended.
  await s.yay({}, 'oynanan');
  assert.deepEqual(await s.anaDugme(), { yazi: 'Oyna', alt: '', pasif: false, ikinci: false });
  assert.deepEqual((await s.yanPanel())[0].slice(1, 3), ['Oynamaya hazır', 'yesil']);

  // Started again (from anywhere: the driver too), just now.
  const simdi = await s.page.evaluate(() => Date.now());
  await s.yay({ fernquarry: simdi - 5000 }, 'oynanan');
  assert.equal((await s.anaDugme()).alt, 'Oynanıyor');
  assert.deepEqual((await s.yanPanel())[0].slice(1, 3), ['Oynanıyor', 'yesil']);
  // A job outranks it in the sidebar and on the button.
  await s.yay({ oyun: 'fernquarry', tur: 'ilerleme', asama: 'denetim', denetlenen: 1, denetlenecek: 2 });
  assert.deepEqual((await s.yanPanel())[0].slice(1, 3), ['50% · Denetleniyor', 'vurgu']);
  assert.equal((await s.anaDugme()).yazi, 'Durdur');
  await s.kapat();
});

test('the update button says how much it will download, from yer_al', async () => {
  const s = await sayfaAc(ortam, {
    yanitlar: {
      kurulumlar_al: { deger: { fernquarry: kayit({ surum: '1.4.1' }) } },
      yer_al: { deger: { gerekli: 300 * 1048576, bos: 1e12, indirilecek: 163577856 } },
    },
  });
  await s.bekle(() => document.getElementById('ana-alt').textContent, '156 MB indirilecek');
  assert.equal((await s.anaDugme()).yazi, 'Güncelle');
  // Without an answer the version stays.
  await s.kapat();
  const y = await sayfaAc(ortam, {
    yanitlar: { kurulumlar_al: { deger: { fernquarry: kayit({ surum: '1.4.1' }) } }, yer_al: { hata: 'yok' } },
  });
  assert.equal((await y.anaDugme()).alt, 'Sürüm ' + fikstur.fernquarry().platformlar.macos.surum);
  await y.kapat();
});
