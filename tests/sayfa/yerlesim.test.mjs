// Layout faults a player meets, measured with getBoundingClientRect at the
// window's initial and minimum sizes: the main button staying put when a job
// starts, the stage brought into view on selection, a sidebar status that
// fits, and long unbroken words kept inside the window.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { ortamKur, sayfaAc, fikstur } from './yardimci.mjs';

let ortam;
before(async () => { ortam = await ortamKur(); });
after(() => ortam?.kapat());

const BOYUTLAR = [{ width: 1180, height: 720 }, { width: 960, height: 600 }];
const MB = 1048576;

// Rounded rectangles of the elements, by selector.
function kutular(s, ...seciciler) {
  return s.page.evaluate((liste) => liste.map((secici) => {
    const r = document.querySelector(secici).getBoundingClientRect();
    return { sol: Math.round(r.left), ust: Math.round(r.top), sag: Math.round(r.right), alt: Math.round(r.bottom) };
  }), seciciler);
}

for (const boyut of BOYUTLAR) {
  const ad = `${boyut.width}x${boyut.height}`;

  test(`${ad}: the main and menu buttons keep their place through a whole job`, async () => {
    const s = await sayfaAc(ortam, { boyut });
    const yer = () => kutular(s, '#ana-dugme', '#menu-dugme', '#oyun-ad');
    const bas = await yer();
    assert.equal((await s.anaDugme()).yazi, 'Yükle');

    await s.page.mouse.click(bas[0].sol + 20, bas[0].ust + 20);
    // Off the button again: the hover lift is not a change of place.
    await s.page.mouse.move(boyut.width - 1, boyut.height - 1);
    assert.deepEqual(await s.anaDugme(), { yazi: 'Durdur', alt: '', pasif: false, ikinci: true });
    assert.deepEqual(await yer(), bas, 'placeholder job');

    // The longest detail line the download stage draws stays on one line.
    await s.yay({ oyun: 'fernquarry', tur: 'ilerleme', asama: 'indirme', indirilen: 1, indirilecek: 1e12, yazilan: 1, yazilacak: 1e12 });
    await s.ileri(1000);
    await s.yay({ oyun: 'fernquarry', tur: 'ilerleme', asama: 'indirme', indirilen: 2048, indirilecek: 1e12, yazilan: 2, yazilacak: 1e12 });
    assert.match((await s.ilerleme())[2], / kaldı$/);
    assert.deepEqual(await yer(), bas, 'downloading');
    const [kutu, ana] = await kutular(s, '#ilerleme', '.ana');
    assert.ok(kutu.alt <= ana.alt, 'the progress box is on screen');

    await s.yay({ oyun: 'fernquarry', tur: 'iptal' });
    await s.bekle(() => document.getElementById('ana-yazi').textContent, 'Yükle');
    assert.deepEqual(await yer(), bas, 'after the job');
    await s.kapat();
  });

  test(`${ad}: selecting a game from the sidebar brings the stage into view`, async () => {
    const s = await sayfaAc(ortam, { boyut });
    await s.bekle(() => document.querySelectorAll('#haberler .haber').length > 0, true);
    await s.page.evaluate(() => document.querySelector('.ana').scrollTo(0, 99999));
    const [asagi] = await kutular(s, '#ana-dugme');
    assert.ok(asagi.alt < 0, 'the stage was scrolled out of view');

    await s.tikla('#oyunlar .oyun:nth-child(2)');
    assert.equal(await s.metin('#oyun-ad'), 'Glimmo');
    const [sahne, dugme] = await kutular(s, '.sahne', '#ana-dugme');
    assert.equal(sahne.ust, 0);
    assert.ok(dugme.alt <= boyut.height);
    await s.kapat();
  });

  test(`${ad}: long unbroken words in the title, tagline and toast stay inside the window`, async () => {
    const uzun = 'Taşocağınınbasamaklarındaeğreltiotlarınınarasındakaybolmuşyol'.repeat(2);
    const yol = '/home/oyuncu/.local/share/Oskan Client/Oyunlar/' + 'cokuzunklasoradi'.repeat(12) + '/veri/dunya.pak';
    const s = await sayfaAc(ortam, {
      boyut,
      yanitlar: {
        katalog_al: { deger: { katalog: fikstur.katalog([fikstur.fernquarry({ ad: uzun, slogan: 'https://oskangames.com/' + uzun })]), cevrimdisi: false } },
      },
    });
    await s.yay({ oyun: 'fernquarry', tur: 'hata', mesaj: 'Dosya yazılamadı: ' + yol });
    assert.equal((await s.bildirim())[0], 'Dosya yazılamadı: ' + yol);

    const [ad_, slogan, bildirim, ana] = await kutular(s, '#oyun-ad', '#oyun-slogan', '#bildirim', '.ana');
    for (const [adi, k] of [['title', ad_], ['tagline', slogan]]) {
      assert.ok(k.sol >= ana.sol && k.sag <= ana.sag, `${adi} inside the main area: ${JSON.stringify(k)}`);
    }
    assert.ok(bildirim.sol >= 0 && bildirim.sag <= boyut.width && bildirim.alt <= boyut.height,
      `toast inside the window: ${JSON.stringify(bildirim)}`);
    assert.equal(await s.page.evaluate(() => {
      const a = document.querySelector('.ana');
      return a.scrollWidth <= a.clientWidth && document.scrollingElement.scrollWidth <= innerWidth;
    }), true, 'nothing scrolls sideways');
    await s.kapat();
  });
}

test('the sidebar status fits its line in every stage of a job', async () => {
  const s = await sayfaAc(ortam, { boyut: BOYUTLAR[1] });
  await s.tikla('#ana-dugme');
  const olaylar = [
    { asama: '', yazilan: 0, yazilacak: 0 },
    { asama: 'denetim', denetlenen: 99, denetlenecek: 100 },
    { asama: 'denetim', denetlenen: 100, denetlenecek: 100 },
    { asama: 'indirme', indirilen: 99 * MB, indirilecek: 100 * MB, yazilan: 99 * MB, yazilacak: 100 * MB },
    { asama: 'indirme', indirilen: 0, indirilecek: 0, yazilan: 99 * MB, yazilacak: 100 * MB },
    { asama: 'uygulama' },
  ];
  const gorulen = [];
  for (const olay of olaylar) {
    await s.yay({ oyun: 'fernquarry', tur: 'ilerleme', ...olay });
    gorulen.push(await s.page.evaluate(() => {
      const k = document.querySelector('#oyunlar .oyun small');
      return [k.textContent, k.scrollWidth <= k.clientWidth];
    }));
  }
  assert.deepEqual(gorulen, [
    ['0% · Hazırlanıyor', true],
    ['99% · Denetleniyor', true],
    ['100% · Denetleniyor', true],
    ['99% · İndiriliyor', true],
    ['99% · Kuruluyor', true],
    ['100% · Tamamlanıyor', true],
  ]);
  // The progress box keeps the stage's full name.
  await s.yay({ oyun: 'fernquarry', tur: 'ilerleme', asama: 'denetim', denetlenen: 1, denetlenecek: 3 });
  assert.deepEqual((await s.ilerleme()).slice(0, 2), ['Dosyalar denetleniyor', '33%']);
  await s.kapat();
});
