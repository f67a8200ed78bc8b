// The settings dialog with the install-folder change, and the toast.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { ortamKur, sayfaAc, fikstur } from './yardimci.mjs';

let ortam;
before(async () => { ortam = await ortamKur(); });
after(() => ortam?.kapat());

const acik = (s) => s.page.evaluate(() => !document.getElementById('ayarlar').hidden);
// The shell's picker takes its settings in one `options` object.
const secici = (defaultPath = fikstur.KURULUM_KOKU) => ({
  options: { directory: true, multiple: false, title: 'Kurulum klasörünü seç', defaultPath },
});

test('opening, and the three ways of closing the settings dialog', async () => {
  const s = await sayfaAc(ortam);
  await s.tikla('#ayarlar-ac');
  assert.equal(await acik(s), true);
  assert.deepEqual(await s.page.evaluate(() => [
    document.getElementById('ayar-klasor').textContent,
    document.getElementById('ayar-hakkinda').textContent,
    document.activeElement.id,
  ]), [fikstur.KURULUM_KOKU, 'Oskan Client 0.1.0 · Oskan Games · macOS', 'ayarlar-kapat']);

  await s.tikla('#ayar-hakkinda'); // inside the panel: stays open
  assert.equal(await acik(s), true);
  await s.page.mouse.click(10, 700); // the backdrop itself
  assert.equal(await acik(s), false);
  await s.tikla('#ayarlar-ac');
  await s.page.keyboard.press('Escape');
  assert.equal(await acik(s), false);
  await s.tikla('#ayarlar-ac');
  await s.tikla('#ayarlar-kapat');
  assert.equal(await acik(s), false);
  // Each opening puts the window buttons under the backdrop, each closing brings them back.
  assert.deepEqual(await s.cagrilar('kabuk_perde'), [true, false, true, false, true, false].map((a) => ({ acik: a })));
  await s.kapat();
});

test('a cancelled folder picker changes nothing', async () => {
  const s = await sayfaAc(ortam);
  await s.tikla('#ayarlar-ac');
  await s.tikla('#klasor-sec');
  await s.bekle(() => document.getElementById('klasor-sec').disabled, false);
  assert.deepEqual(await s.cagrilar('kabuk_klasor_sec'), [secici()]);
  assert.deepEqual(await s.cagrilar('kurulum_koku_ayarla'), []);
  assert.equal((await s.cagrilar('baslangic')).length, 1);
  assert.equal(await s.bildirim(), null);
  assert.equal(await s.metin('#ayar-klasor'), fikstur.KURULUM_KOKU);
  await s.kapat();
});

test('choosing a folder sets it, re-reads the facts and says so; failures keep the dialog open', async () => {
  const yeni = '/Volumes/Oyun Diski/Oskan';
  const s = await sayfaAc(ortam, {
    yanitlar: {
      kabuk_klasor_sec: { deger: yeni },
      kurulum_koku_ayarla: { hata: 'Klasör oluşturulamadı: salt okunur dosya sistemi' },
    },
  });
  await s.tikla('#ayarlar-ac');
  await s.tikla('#klasor-sec');
  await s.bekle(() => document.getElementById('bildirim').textContent, 'Klasör oluşturulamadı: salt okunur dosya sistemi');
  assert.equal(await acik(s), true);
  assert.equal(await s.metin('#ayar-klasor'), fikstur.KURULUM_KOKU);

  await s.yanit('kurulum_koku_ayarla', { deger: null });
  await s.yanit('baslangic', { deger: { ...fikstur.bilgi(ortam.sunucuAdresi), kurulumKoku: yeni } });
  await s.tikla('#klasor-sec');
  await s.bekle(() => document.getElementById('ayar-klasor').textContent, yeni);
  assert.deepEqual(await s.bildirim(), ['Kurulum klasörü değişti. Yeni yüklemeler buraya iner.', false]);
  assert.deepEqual(await s.cagrilar('kurulum_koku_ayarla'), [{ yol: yeni }, { yol: yeni }]);
  assert.equal((await s.cagrilar('baslangic')).length, 2);

  // The next pick starts from the new folder.
  await s.yanit('kabuk_klasor_sec', { hata: 'Pencere açılamadı' });
  await s.tikla('#klasor-sec');
  await s.bekle(() => document.getElementById('bildirim').textContent, 'Pencere açılamadı');
  assert.deepEqual((await s.cagrilar('kabuk_klasor_sec')).at(-1), secici(yeni));
  assert.equal(await acik(s), true);
  await s.kapat();
});

test('toasts: info 4000 ms, error 8000 ms; a new one replaces the old and keeps its full time', async () => {
  const s = await sayfaAc(ortam);
  await s.yay({ oyun: 'fernquarry', tur: 'iptal' });
  assert.deepEqual(await s.bildirim(), ['İşlem durduruldu. Kaldığın yerden devam edebilirsin.', false]);
  await s.ileri(3999);
  assert.notEqual(await s.bildirim(), null);
  await s.ileri(1);
  assert.equal(await s.bildirim(), null);

  await s.yay({ oyun: 'fernquarry', tur: 'iptal' });
  await s.ileri(3000);
  await s.yay({ oyun: 'fernquarry', tur: 'hata', mesaj: 'Disk dolu' });
  assert.deepEqual(await s.bildirim(), ['Disk dolu', true]);
  await s.ileri(7999);
  assert.deepEqual(await s.bildirim(), ['Disk dolu', true]);
  await s.ileri(1);
  assert.equal(await s.bildirim(), null);

  await s.yay({ oyun: 'fernquarry', tur: 'hata', mesaj: 'Disk dolu' });
  await s.ileri(1000);
  await s.yay({ oyun: 'fernquarry', tur: 'bitti' });
  assert.deepEqual(await s.bildirim(), ['FernQuarry hazır. İyi oyunlar!', false]);
  await s.ileri(4000);
  assert.equal(await s.bildirim(), null);
  await s.kapat();
});
