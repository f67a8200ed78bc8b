// The progress box: percentages, stage names, sizes, durations, speed and
// the end of a job.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { ortamKur, sayfaAc } from './yardimci.mjs';

let ortam;
before(async () => { ortam = await ortamKur(); });
after(() => ortam?.kapat());

const MB = 1048576;
const olay = (ek) => ({
  oyun: 'fernquarry', tur: 'ilerleme', asama: 'indirme',
  denetlenen: 0, denetlenecek: 0, yazilan: 0, yazilacak: 0, indirilen: 0, indirilecek: 0, ...ek,
});

test('stage name, percentage, bar and detail for each stage', async () => {
  const s = await sayfaAc(ortam);
  const DURUMLAR = [
    [{ asama: 'denetim', denetlenen: 5242880, denetlenecek: 10485760 }, ['Dosyalar denetleniyor', '50%', '5,0 MB / 10 MB denetlendi']],
    [{ asama: 'denetim', denetlenen: 29, denetlenecek: 100 }, ['Dosyalar denetleniyor', '29%', '0,1 MB / 0,1 MB denetlendi']],
    // Shares that do not divide exactly: whole percents, rounded down.
    [{ asama: 'denetim', denetlenen: 1, denetlenecek: 3 }, ['Dosyalar denetleniyor', '33%', '0,1 MB / 0,1 MB denetlendi']],
    [{ asama: 'denetim', denetlenen: 2, denetlenecek: 3 }, ['Dosyalar denetleniyor', '66%', '0,1 MB / 0,1 MB denetlendi']],
    [{ asama: 'denetim', denetlenen: 7, denetlenecek: 7 }, ['Dosyalar denetleniyor', '100%', '0,1 MB / 0,1 MB denetlendi']],
    // Nothing to check: the job is finding where it stands (a resume looks at its staged
    // files); there are no figures to show.
    [{ asama: 'denetim', denetlenen: 0, denetlenecek: 0 }, ['Kaldığı yer bulunuyor', '', '']],
    [{ asama: 'indirme', yazilan: 1073741824, yazilacak: 1073741824 }, ['Kuruluyor', '99%', '1,00 GB / 1,00 GB yazıldı']],
    // Downloading: percentage and sizes both count this job's download, whatever was written
    // (a resume has most of the install written already).
    [{ asama: 'indirme', yazilan: 1, yazilacak: 3, indirilen: 0, indirilecek: 3 * MB }, ['İndiriliyor', '0%', '0 MB / 3,0 MB indirildi']],
    [{ asama: 'indirme', yazilan: 82, yazilacak: 100, indirilen: 11 * MB, indirilecek: 41 * MB }, ['İndiriliyor', '26%', '11 MB / 41 MB indirildi']],
    [{ asama: 'indirme', yazilan: 5, yazilacak: 100, indirilen: 41 * MB, indirilecek: 41 * MB }, ['İndiriliyor', '99%', '41 MB / 41 MB indirildi']],
    [{ asama: '', yazilan: 50, yazilacak: 100 }, ['Hazırlanıyor', '50%', '']],
    [{ asama: '' }, ['Hazırlanıyor', '0%', '']],
    [{ asama: 'uygulama', yazilan: 1, yazilacak: 2 }, ['Tamamlanıyor', '100%', '']],
    [{ asama: 'bitti' }, ['Tamamlanıyor', '100%', '']],
  ];
  const sonuc = [];
  for (const [ek] of DURUMLAR) {
    await s.yay(olay(ek));
    sonuc.push([...(await s.ilerleme()), await s.page.evaluate(() => document.getElementById('il-cubuk').style.width)]);
  }
  assert.deepEqual(sonuc, DURUMLAR.map(([, b]) => [...b, b[1] || '0%']));
  assert.deepEqual((await s.yanPanel())[0].slice(1, 3), ['100% · Tamamlanıyor', 'vurgu']);
  await s.kapat();
});

test('size format', async () => {
  const s = await sayfaAc(ortam);
  const BOYUTLAR = [
    [0, '0 MB'],
    [undefined, '0 MB'],
    [1, '0,1 MB'],
    [5242880, '5,0 MB'],
    [10485759, '10,0 MB'],
    [10485760, '10 MB'],
    [999999999, '954 MB'],
    [1000000000, '0,93 GB'],
    [1073741824, '1,00 GB'],
    [1288490189, '1,20 GB'],
  ];
  const sonuc = [];
  for (const [bayt] of BOYUTLAR) {
    await s.yay(olay({ asama: 'denetim', denetlenen: bayt, denetlenecek: 2e9 }));
    sonuc.push((await s.ilerleme())[2]);
  }
  assert.deepEqual(sonuc, BOYUTLAR.map(([, b]) => b + ' / 1,86 GB denetlendi'));
  await s.kapat();
});

test('remaining time format', async () => {
  const s = await sayfaAc(ortam);
  const HIZ = 10 * MB; // bytes per second, set by one sample one second apart
  await s.yay(olay({ indirilen: 0, indirilecek: 100 * MB }));
  await s.ileri(1000);
  await s.yay(olay({ indirilen: HIZ, indirilecek: 100 * MB }));
  const SURELER = [
    [0.2, '1 sn'],
    [59.5, '60 sn'],
    [60, '1 dk'],
    [3599, '60 dk'],
    [3600, '1 sa 0 dk'],
    [7199, '1 sa 60 dk'],
    [7260, '2 sa 1 dk'],
  ];
  const sonuc = [];
  for (const [sn] of SURELER) {
    await s.yay(olay({ indirilen: HIZ, indirilecek: HIZ + sn * HIZ }));
    sonuc.push((await s.ilerleme())[2].split(' · ').slice(1));
  }
  assert.deepEqual(sonuc, SURELER.map(([, m]) => ['10 MB/sn', m + ' kaldı']));
  // Nothing left (or more downloaded than announced): no remaining time.
  await s.yay(olay({ indirilen: HIZ, indirilecek: HIZ }));
  assert.equal((await s.ilerleme())[2], '10 MB / 10 MB indirildi · 10 MB/sn');
  await s.yay(olay({ indirilen: 2 * HIZ, indirilecek: HIZ }));
  assert.equal((await s.ilerleme())[2], '20 MB / 10 MB indirildi · 10 MB/sn');
  await s.kapat();
});

test('speed appears 900 ms after the first sample and is smoothed 0.7 old + 0.3 new', async () => {
  const s = await sayfaAc(ortam);
  const detay = async (indirilen) => {
    await s.yay(olay({ indirilen, indirilecek: 100 * MB, yazilan: indirilen, yazilacak: 100 * MB }));
    return (await s.ilerleme())[2];
  };
  assert.equal(await detay(0), '0 MB / 100 MB indirildi');
  await s.ileri(899);
  assert.equal(await detay(5 * MB), '5,0 MB / 100 MB indirildi');
  await s.ileri(1);
  // 9 MiB in 900 ms = 10 MiB/s; 91 MiB left = 9.1 s
  assert.equal(await detay(9 * MB), '9,0 MB / 100 MB indirildi · 10 MB/sn · 10 sn kaldı');
  await s.ileri(1000);
  // 20 MiB in 1 s: 0.7 × 10 + 0.3 × 20 = 13 MiB/s; 71 MiB left = 5.46 s
  assert.equal(await detay(29 * MB), '29 MB / 100 MB indirildi · 13 MB/sn · 6 sn kaldı');
  await s.kapat();
});

test('end of a job: toasts, reload of the installation list, redraw', async () => {
  const s = await sayfaAc(ortam);
  const SONLAR = [
    [{ tur: 'bitti' }, ['FernQuarry hazır. İyi oyunlar!', false]],
    [{ tur: 'bitti', oyun: 'kayip' }, ['kayip hazır. İyi oyunlar!', false]],
    // A repair says what it did.
    [{ tur: 'bitti', onarilan: 2 }, ['2 dosya onarıldı.', false]],
    [{ tur: 'bitti', onarilan: 0 }, ['Tüm dosyalar sağlam.', false]],
    [{ tur: 'iptal' }, ['İşlem durduruldu. Kaldığın yerden devam edebilirsin.', false]],
    [{ tur: 'hata', mesaj: 'Dosya yazılamadı: disk dolu' }, ['Dosya yazılamadı: disk dolu', true]],
    [{ tur: 'hata' }, ['Bir hata oluştu.', true]],
    [{ tur: 'hata', mesaj: '' }, ['Bir hata oluştu.', true]],
    [{ tur: 'tuhaf' }, null],
  ];
  const sonuc = [];
  for (const [son] of SONLAR) {
    const oyun = son.oyun ?? 'fernquarry';
    await s.ileri(8000); // the previous toast is gone
    const once = (await s.cagrilar('kurulumlar_al')).length;
    await s.yay(olay({ oyun }));
    await s.yay({ oyun, ...son });
    await s.bekle(() => window.__cagrilar.filter(([k]) => k === 'kurulumlar_al').length, once + 1);
    sonuc.push(await s.bildirim());
  }
  assert.deepEqual(sonuc, SONLAR.map(([, b]) => b));
  assert.equal(await s.ilerleme(), null);

  // The list reloaded after the end decides the new state.
  await s.yanit('kurulumlar_al', { deger: { fernquarry: { klasor: '/x', surum: '1.4.2', tamam: true, calisiyor: false } } });
  await s.tikla('#ana-dugme');
  await s.yay(olay({}));
  await s.yay({ oyun: 'fernquarry', tur: 'bitti' });
  await s.bekle(() => document.getElementById('ana-yazi').textContent, 'Oyna');
  assert.deepEqual((await s.yanPanel())[0].slice(1, 3), ['Oynamaya hazır', 'yesil']);

  // A failed reload keeps the old list and still redraws.
  await s.yanit('kurulumlar_al', { hata: 'okunamadı' });
  await s.yay(olay({ asama: 'denetim' }));
  assert.equal((await s.anaDugme()).yazi, 'Durdur');
  await s.yay({ oyun: 'fernquarry', tur: 'iptal' });
  await s.bekle(() => document.getElementById('ana-yazi').textContent, 'Oyna');
  await s.kapat();
});
