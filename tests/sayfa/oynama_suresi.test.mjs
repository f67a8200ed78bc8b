// Play time on the stage ("Son oynama", "Toplam"), the library's order (by name or last
// played, remembered) and the settings' button to the support log's folder.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { ortamKur, sayfaAc, fikstur, BASLANGIC_ZAMANI } from './yardimci.mjs';

let ortam;
before(async () => { ortam = await ortamKur(); });
after(() => ortam?.kapat());

// The page's clock stands at 2025-03-10 12:00:01 in Istanbul (09:00:01 UTC).
const SIMDI = BASLANGIC_ZAMANI + 1000;
const DK = 60 * 1000;
const SA = 60 * DK;

// Desktop games in a catalog order that is neither the order of their names nor of play.
const masaustu = (id, ad) => fikstur.fernquarry({ id, ad, renk: null, ikon: null, kapaklar: [] });
const KATALOG = [masaustu('zift', 'Zift'), fikstur.glimmo(), masaustu('ayva', 'Ayva'),
  masaustu('cinar', 'Çınar'), masaustu('bal', 'Bal'), fikstur.fernquarry()];

const kayit = (son, toplam) => ({
  klasor: '/x', surum: '1.4.2', tamam: true, calisiyor: false, oynaniyor: null,
  son_oynama: son, toplam_sure: toplam,
});
const KAYITLAR = {
  zift: kayit(SIMDI - SA, 12 * SA + 5 * DK), // today
  ayva: kayit(Date.parse('2025-03-09T20:30:00Z'), 45 * DK), // 23:30 yesterday, local
  cinar: kayit(SIMDI - 3 * 24 * SA, 59 * 1000), // three days ago
  bal: kayit(Date.parse('2025-02-20T10:00:00Z'), 100 * SA), // more than a week ago
  fernquarry: kayit(null, 0), // installed, never played
};

const ac = (ek = {}) => sayfaAc(ortam, {
  yanitlar: {
    katalog_al: { deger: { katalog: fikstur.katalog(KATALOG), cevrimdisi: false } },
    kurulumlar_al: { deger: KAYITLAR },
  },
  ...ek,
});

const adlar = async (s) => (await s.yanPanel()).map(([ad]) => ad);

async function oyunBilgileri(s, ad) {
  await s.page.locator('#oyunlar .oyun', { hasText: ad }).click();
  const satirlar = await s.bilgiler();
  return satirlar.filter(([terim]) => terim === 'Son oynama' || terim === 'Toplam');
}

test('the stage tells when a game was last played, by calendar day, and for how long in all', async () => {
  const s = await ac();
  const durumlar = [
    ['Zift', [['Son oynama', 'bugün'], ['Toplam', '12 sa 5 dk']]],
    ['Ayva', [['Son oynama', 'dün'], ['Toplam', '45 dk']]],
    ['Çınar', [['Son oynama', '3 gün önce'], ['Toplam', '0 dk']]],
    ['Bal', [['Son oynama', '20 Şubat 2025'], ['Toplam', '100 sa 0 dk']]],
    ['FernQuarry', []],
  ];
  for (const [ad, beklenen] of durumlar) assert.deepEqual(await oyunBilgileri(s, ad), beklenen, ad);

  // Played now: "bugün"; when it ends the list is read again and brings the new total.
  await s.yay({ fernquarry: SIMDI - 5 * DK }, 'oynanan');
  assert.deepEqual(await oyunBilgileri(s, 'FernQuarry'), [['Son oynama', 'bugün'], ['Toplam', '0 dk']]);
  await s.yanit('kurulumlar_al', { deger: { ...KAYITLAR, fernquarry: kayit(SIMDI, 5 * DK) } });
  await s.yay({}, 'oynanan');
  await s.bekle(() => [...document.querySelectorAll('#bilgi dd')].map((e) => e.textContent).at(-1), '5 dk');
  await s.kapat();
});

test('the library is sorted by name or by last played, and the choice is remembered', async () => {
  const s = await ac();
  // The catalog's order until the player chooses another.
  assert.equal(await s.page.locator('#siralama').inputValue(), 'katalog');
  assert.deepEqual(await adlar(s), ['Zift', 'Glimmo', 'Ayva', 'Çınar', 'Bal', 'FernQuarry']);
  await s.page.selectOption('#siralama', 'ad');
  assert.deepEqual(await adlar(s), ['Ayva', 'Bal', 'Çınar', 'FernQuarry', 'Glimmo', 'Zift']);

  await s.page.selectOption('#siralama', 'son');
  // Never played (no record, or no play) last, by name.
  assert.deepEqual(await adlar(s), ['Zift', 'Ayva', 'Çınar', 'Bal', 'FernQuarry', 'Glimmo']);
  // A game being played comes first.
  await s.yay({ bal: SIMDI - DK }, 'oynanan');
  assert.deepEqual(await adlar(s), ['Bal', 'Zift', 'Ayva', 'Çınar', 'FernQuarry', 'Glimmo']);
  await s.yay({}, 'oynanan');

  await s.page.reload();
  await s.bekle(() => document.querySelectorAll('#oyunlar .oyun').length, 6);
  assert.equal(await s.page.locator('#siralama').inputValue(), 'son');
  assert.deepEqual(await adlar(s), ['Zift', 'Ayva', 'Çınar', 'Bal', 'FernQuarry', 'Glimmo']);
  await s.page.selectOption('#siralama', 'katalog');
  assert.equal(await s.page.evaluate(() => localStorage.getItem('siralama')), 'katalog');
  assert.deepEqual(await adlar(s), ['Zift', 'Glimmo', 'Ayva', 'Çınar', 'Bal', 'FernQuarry']);
  await s.kapat();
});

test('"Günlük klasörünü aç" asks the native side, and shows its failure', async () => {
  const s = await ac();
  await s.tikla('#ayarlar-ac');
  await s.tikla('#gunluk-ac');
  assert.deepEqual(await s.cagrilar('gunluk_klasorunu_ac'), [{}]);
  await s.yanit('gunluk_klasorunu_ac', { hata: 'Klasör açılamadı.' });
  await s.tikla('#gunluk-ac');
  await s.bekle(() => document.getElementById('bildirim').textContent, 'Klasör açılamadı.');
  await s.kapat();
});
