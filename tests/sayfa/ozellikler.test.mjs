// The controls players expect beyond the basics: the room a job needs, the speed limit, moving
// an install and adopting a copy on disk.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { ortamKur, sayfaAc, fikstur } from './yardimci.mjs';

const { fernquarry, katalog } = fikstur;

let ortam;
before(async () => { ortam = await ortamKur(); });
after(() => ortam?.kapat());

const kayit = (ek) => ({ klasor: '/Oyunlar/FernQuarry', surum: '1.4.2', tamam: true, calisiyor: false, ...ek });
const MB = 1048576;

const yerOlgusu = (s) => s.page.evaluate(() => {
  const dd = [...document.querySelectorAll('#bilgi div')].find((d) => d.querySelector('dt').textContent === 'Gereken yer')?.querySelector('dd');
  return dd ? [dd.textContent, dd.classList.contains('yetersiz')] : null;
});

// Each case: the record, the answer of yer_al, and the fact shown (null: none, and not asked).
const YER_DURUMLARI = [
  {
    ad: 'not installed, too little room: shown as not fitting',
    yer: { gerekli: 3.5 * MB, bos: 2 * MB },
    olgu: ['3,5 MB gerekli · 2,0 MB boş', true],
  },
  {
    ad: 'an update that fits',
    kayit: kayit({ surum: '1.4.0' }),
    yer: { gerekli: 12 * MB, bos: 1e9 },
    olgu: ['12 MB gerekli · 0,93 GB boş', false],
  },
  {
    ad: 'free room unknown: only the need',
    yer: { gerekli: 1e9, bos: null },
    olgu: ['0,93 GB gerekli', false],
  },
  { ad: 'ready to play: nothing asked', kayit: kayit(), yer: { gerekli: 1, bos: 1 }, olgu: null },
  { ad: 'half installed: nothing asked', kayit: kayit({ surum: null, tamam: false }), yer: { gerekli: 1, bos: 1 }, olgu: null },
];

for (const d of YER_DURUMLARI) {
  test(`room: ${d.ad}`, async () => {
    const yanitlar = { yer_al: { deger: d.yer } };
    if (d.kayit) yanitlar.kurulumlar_al = { deger: { fernquarry: d.kayit } };
    const s = await sayfaAc(ortam, { yanitlar, secili: 'fernquarry' });
    if (d.olgu) {
      await s.bekle(() => document.querySelectorAll('#bilgi div').length, 3);
      assert.deepEqual(await yerOlgusu(s), d.olgu);
      assert.deepEqual(await s.cagrilar('yer_al'), [{ oyun: 'fernquarry' }]);
    } else {
      assert.equal(await yerOlgusu(s), null);
      assert.deepEqual(await s.cagrilar('yer_al'), []);
    }
    await s.kapat();
  });
}

test('room: a failed question shows nothing; the answer is asked again after a job ends', async () => {
  const s = await sayfaAc(ortam, { yanitlar: { yer_al: { hata: 'Ağ hatası: yok' } }, secili: 'fernquarry' });
  await s.bekle(() => window.__cagrilar.filter(([k]) => k === 'yer_al').length, 1);
  assert.equal(await yerOlgusu(s), null);
  await s.yanit('yer_al', { deger: { gerekli: 5 * MB, bos: 6 * MB } });
  await s.yay({ oyun: 'fernquarry', tur: 'iptal' });
  await s.bekle(() => window.__cagrilar.filter(([k]) => k === 'yer_al').length, 2);
  await s.bekle(() => document.querySelectorAll('#bilgi div').length, 3);
  assert.deepEqual(await yerOlgusu(s), ['5,0 MB gerekli · 6,0 MB boş', false]);
  await s.kapat();
});

test('speed limit: the dialog shows the stored limit, saves the text as typed and shows what was stored', async () => {
  const s = await sayfaAc(ortam, {
    yanitlar: { hiz_siniri_al: { deger: 2.5 }, hiz_siniri_ayarla: { deger: 0.75 } },
  });
  await s.tikla('#ayarlar-ac');
  await s.bekle(() => document.getElementById('hiz-siniri').value, '2,5');
  await s.page.fill('#hiz-siniri', ' 0,75 ');
  await s.page.press('#hiz-siniri', 'Enter');
  await s.bekle(() => document.getElementById('bildirim').textContent, 'İndirme hızı sınırı: 0,75 MB/sn.');
  assert.deepEqual(await s.cagrilar('hiz_siniri_ayarla'), [{ sinir: ' 0,75 ' }]);
  assert.equal(await s.page.inputValue('#hiz-siniri'), '0,75');
  assert.equal(await s.page.isHidden('#ayarlar'), false);

  // Emptied: no limit. A refusal is shown as an error and keeps the text for correction.
  await s.yanit('hiz_siniri_ayarla', { deger: null });
  await s.page.fill('#hiz-siniri', '');
  await s.tikla('#hiz-kaydet');
  await s.bekle(() => document.getElementById('bildirim').textContent, 'İndirme hızı sınırı kaldırıldı.');
  const red = "Hız sınırı için 0'dan büyük bir sayı yaz (MB/sn) ya da alanı boş bırak.";
  await s.yanit('hiz_siniri_ayarla', { hata: red });
  await s.page.fill('#hiz-siniri', 'hızlı');
  await s.tikla('#hiz-kaydet');
  await s.bekle(() => document.getElementById('bildirim').textContent, red);
  assert.deepEqual(await s.bildirim(), [red, true]);
  assert.equal(await s.page.inputValue('#hiz-siniri'), 'hızlı');
  await s.kapat();
});

const menuden = async (s, is) => {
  await s.tikla('#menu-dugme');
  await s.tikla(`[data-is="${is}"]`);
};

test('move: the picked folder goes to tasi; the item waits for the end; the new folder is shown', async () => {
  const s = await sayfaAc(ortam, {
    yanitlar: {
      kurulumlar_al: { deger: { fernquarry: kayit() } },
      kabuk_klasor_sec: { deger: '/mnt/Disk' },
      tasi: { bekle: true },
    },
  });
  await menuden(s, 'tasi');
  await s.bekle(() => document.getElementById('bildirim').textContent, 'FernQuarry taşınıyor…');
  const [secim] = await s.cagrilar('kabuk_klasor_sec');
  assert.equal(secim.options.title, 'Oyunun taşınacağı klasörü seç');
  assert.deepEqual(await s.cagrilar('tasi'), [{ oyun: 'fernquarry', yol: '/mnt/Disk' }]);
  assert.equal((await s.menu()).tasi, 'pasif');
  await s.yanit('kurulumlar_al', { deger: { fernquarry: kayit({ klasor: '/mnt/Disk/FernQuarry' }) } });
  await s.coz('tasi', { deger: { klasor: '/mnt/Disk/FernQuarry' } });
  await s.bekle(() => document.getElementById('bildirim').textContent, 'FernQuarry taşındı: /mnt/Disk/FernQuarry');
  assert.equal((await s.cagrilar('kurulumlar_al')).length, 2);
  assert.equal((await s.menu()).tasi, 'açık');

  // A refusal is shown as an error; a cancelled picker asks for nothing.
  await s.yanit('tasi', { hata: 'Oyun açıkken taşınamaz. Önce oyunu kapat.' });
  await menuden(s, 'tasi');
  await s.bekle(() => document.getElementById('bildirim').textContent, 'Oyun açıkken taşınamaz. Önce oyunu kapat.');
  assert.deepEqual(await s.bildirim(), ['Oyun açıkken taşınamaz. Önce oyunu kapat.', true]);
  assert.equal((await s.menu()).tasi, 'açık');
  await s.yanit('kabuk_klasor_sec', { deger: null });
  await menuden(s, 'tasi');
  await s.bekle(() => window.__cagrilar.filter(([k]) => k === 'kabuk_klasor_sec').length, 3);
  assert.equal((await s.cagrilar('tasi')).length, 2);
  await s.kapat();
});

test('adopt: the picked folder goes to kurulum_ekle and the game shows as running; a refusal drops that', async () => {
  const s = await sayfaAc(ortam, {
    yanitlar: { kabuk_klasor_sec: { deger: '/eski/FernQuarry' }, kurulum_ekle: { bekle: true } },
  });
  assert.equal((await s.menu()).ekle, 'açık');
  await menuden(s, 'ekle');
  await s.bekle(() => window.__cagrilar.filter(([k]) => k === 'kurulum_ekle').length, 1);
  const [secim] = await s.cagrilar('kabuk_klasor_sec');
  assert.equal(secim.options.title, 'Oyunun kurulu olduğu klasörü seç');
  assert.deepEqual(await s.cagrilar('kurulum_ekle'), [{ oyun: 'fernquarry', yol: '/eski/FernQuarry' }]);
  assert.equal((await s.anaDugme()).yazi, 'Durdur');
  const red = 'Bu klasörü başka bir oyun kullanıyor: /eski/FernQuarry';
  await s.coz('kurulum_ekle', { hata: red });
  await s.bekle(() => document.getElementById('bildirim').textContent, red);
  assert.equal((await s.anaDugme()).yazi, 'Yükle');
  assert.deepEqual(await s.cagrilar('kur'), []);
  await s.kapat();
});

test('notice click: the shell event "sec" selects a game of the catalog, nothing else', async () => {
  const s = await sayfaAc(ortam, { secili: 'fernquarry' });
  const secili = () => s.page.evaluate(() => localStorage.getItem('secili'));
  await s.yay({ oyun: 'glimmo' }, 'sec');
  await s.bekle(() => localStorage.getItem('secili'), 'glimmo');
  assert.equal((await s.yanPanel()).find((g) => g[3])[0], 'Glimmo');
  for (const payload of [{ oyun: 'boyle-oyun-yok' }, { oyun: 5 }, null, { oyun: '__proto__' }]) {
    await s.yay(payload, 'sec');
  }
  assert.equal(await secili(), 'glimmo');
  await s.kapat();
});
