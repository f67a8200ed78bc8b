// The launcher by keyboard alone: every stop shows its ring, Tab goes round the page and stays
// inside an open dialog, the "…" menu follows the menu-button pattern, and closing gives focus
// back to the control that opened it.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { ortamKur, sayfaAc } from './yardimci.mjs';

let ortam;
before(async () => { ortam = await ortamKur(); });
after(() => ortam?.kapat());

const kurulu = () => ({
  kurulumlar_al: { deger: { fernquarry: { klasor: '/x/FernQuarry', surum: '1.4.2', tamam: true, calisiyor: false } } },
});

// The focused element as a short name, and whether it draws a focus ring of 2 px or more.
function odak(s) {
  return s.page.evaluate(() => {
    const e = document.activeElement;
    const cs = getComputedStyle(e);
    const ad = e.id ? '#' + e.id
      : e.dataset.is ? 'menu:' + e.dataset.is
        : e.classList.contains('oyun') ? 'oyun:' + e.querySelector('b').textContent
          : e.classList.contains('haber') ? 'haber'
            : e.tagName.toLowerCase() + ':' + e.textContent.trim();
    return [ad, cs.outlineStyle !== 'none' && parseFloat(cs.outlineWidth) >= 2];
  });
}

async function tus(s, ...tuslar) {
  for (const t of tuslar) await s.page.keyboard.press(t);
  return odak(s);
}

test('Tab goes round every stop of the page, each with a ring, and comes back to the first', async () => {
  const s = await sayfaAc(ortam);
  await s.bekle(() => document.querySelectorAll('#haberler .haber').length > 0, true);
  const duraklar = [];
  for (let i = 0; i < 20; i++) {
    const [ad, halka] = await tus(s, 'Tab');
    if (duraklar.length && ad === duraklar[0][0]) break;
    duraklar.push([ad, halka]);
  }
  const adlar = duraklar.map(([ad]) => ad);
  assert.deepEqual(adlar.slice(0, 6), ['#siralama', 'oyun:FernQuarry', 'oyun:Glimmo', '#ayarlar-ac', '#ana-dugme', '#menu-dugme']);
  assert.ok(adlar.slice(6).length >= 1 && adlar.slice(6).every((a) => a === 'haber'), adlar.join(', '));
  assert.deepEqual(duraklar.filter(([, halka]) => !halka), [], 'every stop shows a ring');
  // Shift+Tab from the first stop goes to the last.
  assert.deepEqual(await tus(s, 'Shift+Tab'), [adlar[adlar.length - 1], true]);
  await s.kapat();
});

test('the "…" menu: arrows, Home, End, Escape back to the button, Tab closes it', async () => {
  const s = await sayfaAc(ortam, { yanitlar: kurulu() });
  const acik = () => s.page.evaluate(() => [!document.getElementById('menu').hidden,
    document.getElementById('menu-dugme').getAttribute('aria-expanded')]);
  await s.page.focus('#menu-dugme');
  // Installed and ready: repair, folder, move, site and remove are enabled.
  assert.deepEqual(await tus(s, 'Enter'), ['menu:onar', true]);
  assert.deepEqual(await acik(), [true, 'true']);
  assert.deepEqual(await tus(s, 'ArrowDown'), ['menu:klasor', true]);
  assert.deepEqual(await tus(s, 'End'), ['menu:kaldir', true]);
  assert.deepEqual(await tus(s, 'ArrowDown'), ['menu:onar', true], 'wraps at the end');
  assert.deepEqual(await tus(s, 'ArrowUp'), ['menu:kaldir', true], 'and at the start');
  assert.deepEqual(await tus(s, 'Home'), ['menu:onar', true]);
  const kaydirma = await s.page.evaluate(() => document.querySelector('.ana').scrollTop);
  assert.equal(kaydirma, 0, 'the arrows do not scroll the page');
  assert.deepEqual(await tus(s, 'Escape'), ['#menu-dugme', true]);
  assert.deepEqual(await acik(), [false, 'false']);

  // ArrowUp on the button opens the menu at its last item; Tab closes it and moves on.
  assert.deepEqual(await tus(s, 'ArrowUp'), ['menu:kaldir', true]);
  const [sonraki] = await tus(s, 'Tab');
  assert.deepEqual(await acik(), [false, 'false']);
  assert.equal(sonraki, 'haber');

  // An item run from the keyboard leaves focus on the button.
  await s.page.focus('#menu-dugme');
  assert.deepEqual(await tus(s, 'Enter', 'ArrowDown', 'Enter'), ['#menu-dugme', true]);
  assert.deepEqual(await s.cagrilar('klasoru_ac'), [{ oyun: 'fernquarry' }]);
  await s.kapat();
});

test('dialogs keep focus inside while open and give it back on close', async () => {
  const s = await sayfaAc(ortam, { yanitlar: { ...kurulu(), hiz_siniri_al: { deger: null } } });

  // Settings: × → Değiştir → speed field → Kaydet → automatic updates → log folder → × again,
  // both ways round.
  await s.page.focus('#ayarlar-ac');
  assert.deepEqual(await tus(s, 'Enter'), ['#ayarlar-kapat', true]);
  const tur = [];
  for (let i = 0; i < 6; i++) tur.push((await tus(s, 'Tab'))[0]);
  assert.deepEqual(tur, ['#klasor-sec', '#hiz-siniri', '#hiz-kaydet', '#otomatik-guncelleme', '#gunluk-ac',
    '#ayarlar-kapat']);
  assert.deepEqual(await tus(s, 'Shift+Tab'), ['#gunluk-ac', true]);
  // The page behind takes neither focus nor clicks.
  assert.equal(await s.page.evaluate(() => document.querySelector('.ana').inert && document.querySelector('.yan').inert), true);
  assert.deepEqual(await tus(s, 'Escape'), ['#ayarlar-ac', true]);
  assert.equal(await s.page.evaluate(() => document.querySelector('.ana').inert), false);

  // The confirmation of "Kaldır", opened from the menu: Vazgeç ⇄ Kaldır, Escape declines and
  // focus goes back to "…".
  await s.page.focus('#menu-dugme');
  assert.deepEqual(await tus(s, 'Enter', 'End', 'Enter'), ['button:Vazgeç', true]);
  assert.deepEqual(await tus(s, 'Tab'), ['button:Kaldır', true]);
  assert.deepEqual(await tus(s, 'Tab'), ['button:Vazgeç', true]);
  assert.deepEqual(await tus(s, 'Shift+Tab'), ['button:Kaldır', true]);
  assert.deepEqual(await tus(s, 'Escape'), ['#menu-dugme', true]);
  assert.equal(await s.page.evaluate(() => document.querySelector('.perde:not(#ayarlar)')), null);
  assert.deepEqual(await s.cagrilar('kaldir'), []);

  // Confirmed by keyboard, the game is removed.
  await tus(s, 'Enter', 'End', 'Enter', 'Tab', 'Enter');
  await s.bekle(() => window.__cagrilar.filter(([k]) => k === 'kaldir').length, 1);
  await s.kapat();
});

test('the main button and a game entry work from the keyboard', async () => {
  const s = await sayfaAc(ortam);
  await s.page.focus('#oyunlar .oyun:nth-child(2)');
  await tus(s, 'Enter');
  assert.equal(await s.metin('#oyun-ad'), 'Glimmo');
  await s.page.focus('#oyunlar .oyun:nth-child(1)');
  await tus(s, 'Space');
  await s.page.focus('#ana-dugme');
  await tus(s, 'Enter');
  assert.deepEqual(await s.cagrilar('kur'), [{ oyun: 'fernquarry', onar: false }]);
  await s.kapat();
});
