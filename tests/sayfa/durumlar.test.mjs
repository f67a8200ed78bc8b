// Game states, the main button, the menu and the actions behind them.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { ortamKur, sayfaAc, fikstur } from './yardimci.mjs';

const { fernquarry, glimmo, katalog } = fikstur;

let ortam;
before(async () => { ortam = await ortamKur(); });
after(() => ortam?.kapat());

const katalogYaniti = (...oyunlar) => ({ deger: { katalog: katalog(oyunlar), cevrimdisi: false } });
const kayit = (ek) => ({ klasor: '/Oyunlar/FernQuarry', surum: '1.4.2', tamam: true, calisiyor: false, ...ek });

// Each case: the catalog entry, its record, and what the stage, the sidebar
// and the menu must show for it.
const DURUMLAR = [
  {
    ad: 'web: browser game, no install',
    oyun: glimmo(),
    dugme: { yazi: 'Oyna', alt: 'Kurulum gerekmez', pasif: false, ikinci: false },
    kisa: ['Tarayıcı oyunu', ''],
    menu: { simdi: 'gizli', onar: 'gizli', klasor: 'gizli', tasi: 'gizli', ekle: 'gizli', site: 'açık', kaldir: 'gizli', ayrac: false },
    bilgi: [['Adres', 'glimmo.oskangames.com:8443']],
    tur: 'Çok oyunculu · Tarayıcı oyunu',
  },
  {
    ad: 'web without a site or a valid address',
    oyun: glimmo({ site: undefined, adres: 'glimmo' }),
    dugme: { yazi: 'Oyna', alt: 'Kurulum gerekmez', pasif: false, ikinci: false },
    kisa: ['Tarayıcı oyunu', ''],
    menu: { simdi: 'gizli', onar: 'gizli', klasor: 'gizli', tasi: 'gizli', ekle: 'gizli', site: 'pasif', kaldir: 'gizli', ayrac: false },
    bilgi: [],
  },
  {
    ad: 'kurulu-degil: published, no record',
    oyun: fernquarry(),
    dugme: { yazi: 'Yükle', alt: '1,20 GB indirilecek', pasif: false, ikinci: false },
    kisa: ['Yüklü değil', ''],
    menu: { simdi: 'gizli', onar: 'pasif', klasor: 'pasif', tasi: 'gizli', ekle: 'açık', site: 'açık', kaldir: 'pasif', ayrac: true },
    bilgi: [['Sürüm', '1.4.2'], ['Disk', '2,50 GB']],
    tur: 'Masaüstü oyunu',
  },
  {
    ad: 'yarim: record not complete',
    oyun: fernquarry(),
    kayit: kayit({ surum: null, tamam: false }),
    dugme: { yazi: 'Devam et', alt: 'Kurulum yarım kaldı', pasif: false, ikinci: false },
    kisa: ['Yarım kaldı', 'vurgu'],
    menu: { simdi: 'gizli', onar: 'açık', klasor: 'açık', tasi: 'pasif', ekle: 'gizli', site: 'açık', kaldir: 'açık', ayrac: true },
    bilgi: [['Sürüm', '1.4.2'], ['Disk', '2,50 GB']],
  },
  {
    ad: 'guncelleme: a newer local version still counts as an update',
    oyun: fernquarry(),
    kayit: kayit({ surum: '1.5.0' }),
    dugme: { yazi: 'Güncelle', alt: 'Sürüm 1.4.2', pasif: false, ikinci: false },
    kisa: ['Güncelleme var', 'vurgu'],
    menu: { simdi: 'gizli', onar: 'açık', klasor: 'açık', tasi: 'açık', ekle: 'gizli', site: 'açık', kaldir: 'açık', ayrac: true },
    bilgi: [['Kurulu sürüm', '1.5.0'], ['Disk', '2,50 GB']],
  },
  {
    ad: 'hazir: installed at the published version',
    oyun: fernquarry({ site: undefined }),
    kayit: kayit(),
    dugme: { yazi: 'Oyna', alt: '', pasif: false, ikinci: false },
    kisa: ['Oynamaya hazır', 'yesil'],
    menu: { simdi: 'gizli', onar: 'açık', klasor: 'açık', tasi: 'açık', ekle: 'gizli', site: 'pasif', kaldir: 'açık', ayrac: true },
    bilgi: [['Kurulu sürüm', '1.4.2'], ['Disk', '2,50 GB']],
  },
  {
    ad: 'yok: installed, but the build for this platform left the catalog',
    oyun: fernquarry({ platformlar: { windows: { surum: '1.4.2', indirme: 1, boyut: 1 } } }),
    kayit: kayit(),
    dugme: { yazi: 'Yakında', alt: 'macOS için henüz yok', pasif: true, ikinci: false },
    kisa: ['Yakında', ''],
    menu: { simdi: 'gizli', onar: 'pasif', klasor: 'açık', tasi: 'açık', ekle: 'gizli', site: 'açık', kaldir: 'açık', ayrac: true },
    bilgi: [['Kurulu sürüm', '1.4.2']],
  },
  {
    ad: 'yok: an unknown platform key is shown as it is',
    platform: 'haiku',
    oyun: fernquarry(),
    dugme: { yazi: 'Yakında', alt: 'haiku için henüz yok', pasif: true, ikinci: false },
    kisa: ['Yakında', ''],
    menu: { simdi: 'gizli', onar: 'pasif', klasor: 'pasif', tasi: 'gizli', ekle: 'pasif', site: 'açık', kaldir: 'pasif', ayrac: true },
    bilgi: [],
  },
  {
    ad: 'calisiyor: a job found running at start-up outranks a missing build',
    oyun: fernquarry({ platformlar: {} }),
    kayit: kayit({ tamam: false, calisiyor: true }),
    dugme: { yazi: 'Durdur', alt: '', pasif: false, ikinci: true },
    kisa: ['0% · Hazırlanıyor', 'vurgu'],
    menu: { simdi: 'gizli', onar: 'pasif', klasor: 'pasif', tasi: 'pasif', ekle: 'gizli', site: 'açık', kaldir: 'pasif', ayrac: true },
    bilgi: [['Kurulu sürüm', '1.4.2']],
    ilerleme: ['Hazırlanıyor', '0%', ''],
  },
];

for (const d of DURUMLAR) {
  test(`state ${d.ad}`, async () => {
    const yanitlar = { katalog_al: katalogYaniti(d.oyun) };
    if (d.kayit) yanitlar.kurulumlar_al = { deger: { [d.oyun.id]: d.kayit } };
    if (d.platform) {
      yanitlar.baslangic = { deger: { ...fikstur.bilgi(ortam.sunucuAdresi), platform: d.platform } };
    }
    const s = await sayfaAc(ortam, { yanitlar });
    assert.deepEqual(await s.anaDugme(), d.dugme);
    const [[, kisa, sinif]] = await s.yanPanel();
    assert.deepEqual([kisa, sinif], d.kisa);
    assert.deepEqual(await s.menu(), d.menu);
    assert.deepEqual(await s.bilgiler(), d.bilgi);
    if (d.tur) assert.equal(await s.metin('#oyun-tur'), d.tur);
    assert.deepEqual(await s.ilerleme(), d.ilerleme ?? null);
    await s.kapat();
  });
}

test('a job found running at start-up shows its true progress from the next event on; focus survives', async () => {
  const s = await sayfaAc(ortam, {
    yanitlar: { kurulumlar_al: { deger: { fernquarry: kayit({ tamam: false, calisiyor: true }) } } },
  });
  await s.page.focus('#oyunlar .oyun:nth-child(2)');
  await s.yay({ oyun: 'fernquarry', tur: 'ilerleme', asama: 'indirme', yazilan: 300, yazilacak: 1000, indirilen: 300, indirilecek: 1000 });
  assert.deepEqual((await s.ilerleme()).slice(0, 2), ['İndiriliyor', '30%']);
  assert.deepEqual((await s.yanPanel())[0].slice(1, 3), ['30% · İndiriliyor', 'vurgu']);
  // The list is updated in place: keyboard focus stays on its entry.
  assert.equal(await s.page.evaluate(() => document.activeElement.textContent), 'GlimmoTarayıcı oyunu');
  await s.kapat();
});

test('a job that leaves a newer version than the page offers brings the newer catalog in', async () => {
  const s = await sayfaAc(ortam, {
    yanitlar: { katalog_al: katalogYaniti(fernquarry(), glimmo()), kurulumlar_al: { deger: { fernquarry: kayit() } } },
    secili: 'fernquarry',
  });
  const sayilar = async () => [(await s.cagrilar('katalog_al')).length, (await s.cagrilar('kurulumlar_al')).length];
  const [katalogOnce, kurulumOnce] = await sayilar();
  // A repair's job fetched a catalog with 1.5.0 (published after the page loaded) and installed it.
  await s.yay({ oyun: 'fernquarry', tur: 'ilerleme', asama: 'denetim', denetlenen: 1, denetlenecek: 2 });
  await s.yanit('kurulumlar_al', { deger: { fernquarry: kayit({ surum: '1.5.0' }) } });
  const yeni = fernquarry({ platformlar: { macos: { surum: '1.5.0', indirme: 1, boyut: 2 } } });
  await s.yanit('katalog_al', katalogYaniti(yeni, glimmo()));
  await s.yay({ oyun: 'fernquarry', tur: 'bitti', onarilan: 1 });
  await s.bekle(() => window.__cagrilar.filter(([k]) => k === 'katalog_al').length, katalogOnce + 1);
  assert.equal((await s.yanPanel())[0][1], 'Oynamaya hazır');
  assert.equal((await s.anaDugme()).yazi, 'Oyna');
  assert.deepEqual(await sayilar(), [katalogOnce + 1, kurulumOnce + 1]);
  await s.kapat();
});

test('title: only a CamelCase name is split, and the game colour is checked', async () => {
  const renkler = ['#abc', '#AABBCCDD', 'abc', '#abcdefgh', 'red'];
  const oyunlar = [
    fernquarry({ renk: '#abc' }),
    ...renkler.slice(1).map((renk, i) => ({ id: 'o' + i, ad: ['Glimmo', 'fernQuarry', 'ÇamKöy', 'A'][i], renk })),
  ];
  const s = await sayfaAc(ortam, { yanitlar: { katalog_al: katalogYaniti(...oyunlar) } });
  const goster = () => s.page.evaluate(() => [
    document.getElementById('oyun-ad').textContent,
    [...document.querySelectorAll('#oyun-ad span')].map((e) => e.textContent),
    document.documentElement.style.getPropertyValue('--oyun'),
  ]);
  const sonuc = [await goster()];
  for (let i = 2; i <= oyunlar.length; i++) {
    await s.tikla(`#oyunlar .oyun:nth-child(${i})`);
    sonuc.push(await goster());
  }
  assert.deepEqual(sonuc, [
    ['FernQuarry', ['Quarry'], '#abc'],
    ['Glimmo', [], '#AABBCCDD'],
    ['fernQuarry', [], ''],
    ['ÇamKöy', [], ''],
    ['A', [], ''],
  ]);
  // Games without a local icon fall back to a letter tile when the icon fails.
  await s.bekle(() => [...document.querySelectorAll('#oyunlar .harf')].map((e) => e.textContent), ['G', 'f', 'Ç', 'A']);
  await s.kapat();
});

test('Yükle starts a job at once; a refused start restores the button and shows the text', async () => {
  const s = await sayfaAc(ortam, { yanitlar: { kur: { bekle: true } } });
  await s.tikla('#ana-dugme');
  assert.deepEqual(await s.cagrilar('kur'), [{ oyun: 'fernquarry', onar: false }]);
  assert.deepEqual(await s.anaDugme(), { yazi: 'Durdur', alt: '', pasif: false, ikinci: true });
  assert.deepEqual(await s.ilerleme(), ['Hazırlanıyor', '0%', '']);

  await s.coz('kur', { hata: 'Bu oyun için zaten bir işlem sürüyor.' });
  await s.bekle(() => document.getElementById('ana-yazi').textContent, 'Yükle');
  assert.deepEqual(await s.bildirim(), ['Bu oyun için zaten bir işlem sürüyor.', true]);
  assert.equal(await s.ilerleme(), null);
  assert.deepEqual((await s.yanPanel())[0][1], 'Yüklü değil');
  await s.kapat();
});

test('Durdur cancels, and a plain-text rejection is shown without any prefix', async () => {
  const s = await sayfaAc(ortam, {
    yanitlar: { kurulumlar_al: { deger: { fernquarry: kayit({ tamam: false, calisiyor: true }) } } },
  });
  await s.tikla('#ana-dugme');
  assert.deepEqual(await s.cagrilar('iptal'), [{ oyun: 'fernquarry' }]);
  await s.yay({ oyun: 'fernquarry', tur: 'iptal' });
  await s.bekle(() => document.getElementById('ana-yazi').textContent, 'Devam et');
  assert.deepEqual(await s.bildirim(), ['İşlem durduruldu. Kaldığın yerden devam edebilirsin.', false]);

  await s.yanit('kur', { hataYazi: 'Sunucuya bağlanılamadı: zaman aşımı' });
  await s.tikla('#ana-dugme');
  await s.bekle(() => document.getElementById('bildirim').textContent, 'Sunucuya bağlanılamadı: zaman aşımı');
  await s.kapat();
});

test('Oyna pressed twice starts the game once; the button returns after 2500 ms', async () => {
  const s = await sayfaAc(ortam, { yanitlar: { kurulumlar_al: { deger: { fernquarry: kayit() } } } });
  await s.tikla('#ana-dugme');
  await s.page.locator('#ana-dugme').click({ force: true });
  assert.deepEqual(await s.cagrilar('oyna'), [{ oyun: 'fernquarry' }]);
  assert.deepEqual(await s.anaDugme(), { yazi: 'Açılıyor', alt: '', pasif: true, ikinci: false });
  await s.ileri(2499);
  assert.equal((await s.anaDugme()).pasif, true);
  await s.ileri(1);
  assert.deepEqual(await s.anaDugme(), { yazi: 'Oyna', alt: '', pasif: false, ikinci: false });

  await s.yanit('oyna', { hata: 'Oyun başlatılamadı: izin reddedildi' });
  await s.tikla('#ana-dugme');
  await s.bekle(() => document.getElementById('bildirim').textContent, 'Oyun başlatılamadı: izin reddedildi');
  await s.kapat();
});

test('menu: toggles, closes on outside click and Escape, and runs its items', async () => {
  const s = await sayfaAc(ortam, { yanitlar: { kurulumlar_al: { deger: { fernquarry: kayit() } } } });
  const acik = () => s.page.evaluate(() => [!document.getElementById('menu').hidden,
    document.getElementById('menu-dugme').getAttribute('aria-expanded')]);
  await s.tikla('#menu-dugme');
  assert.deepEqual(await acik(), [true, 'true']);
  await s.tikla('#menu-dugme');
  assert.deepEqual(await acik(), [false, 'false']);
  await s.tikla('#menu-dugme');
  await s.page.mouse.click(1100, 60); // the cover, clear of the menu above the button
  assert.deepEqual(await acik(), [false, 'false']);
  await s.tikla('#menu-dugme');
  await s.page.keyboard.press('Escape');
  assert.deepEqual(await acik(), [false, 'false']);

  await s.tikla('#menu-dugme');
  await s.tikla('[data-is="klasor"]');
  assert.deepEqual(await acik(), [false, 'false']);
  await s.tikla('#menu-dugme');
  await s.tikla('[data-is="site"]');
  await s.tikla('#menu-dugme');
  await s.tikla('[data-is="onar"]');
  assert.deepEqual(await s.cagrilar('klasoru_ac'), [{ oyun: 'fernquarry' }]);
  assert.deepEqual(await s.cagrilar('baglanti_ac'), [{ adres: 'https://oskangames.com/fernquarry' }]);
  assert.deepEqual(await s.cagrilar('kur'), [{ oyun: 'fernquarry', onar: true }]);
  await s.kapat();
});

test('menu item failures show the native text', async () => {
  const s = await sayfaAc(ortam, {
    yanitlar: {
      kurulumlar_al: { deger: { fernquarry: kayit() } },
      klasoru_ac: { hata: 'Klasör açılamadı: böyle bir dosya yok' },
    },
  });
  await s.tikla('#menu-dugme');
  await s.tikla('[data-is="klasor"]');
  await s.bekle(() => document.getElementById('bildirim').textContent, 'Klasör açılamadı: böyle bir dosya yok');
  assert.equal((await s.bildirim())[1], true);
  await s.kapat();
});

test('Kaldır: declining does nothing; a failure leaves the list; success reloads it', async () => {
  const s = await sayfaAc(ortam, {
    yanitlar: {
      kurulumlar_al: { deger: { fernquarry: kayit() } },
      kaldir: { hata: 'Dosyalar silinemedi: erişim engellendi' },
    },
  });
  const kaldirTikla = async () => {
    await s.tikla('#menu-dugme');
    await s.tikla('[data-is="kaldir"]');
  };
  const onay = () => s.page.evaluate(() => {
    const p = document.querySelector('.perde:not(#ayarlar) .pencere');
    return p && [p.getAttribute('role'), p.querySelector('h2').textContent, p.querySelector('p').textContent,
      [...p.querySelectorAll('button')].map((b) => b.textContent), document.activeElement.textContent];
  });

  await kaldirTikla();
  assert.deepEqual(await onay(), ['alertdialog', 'FernQuarry kaldırılsın mı?',
    'Oyun dosyaları silinir. Kayıtlı oyun ilerlemen etkilenmez. İstediğin zaman yeniden yükleyebilirsin.',
    ['Vazgeç', 'Kaldır'], 'Vazgeç']);
  await s.page.mouse.click(5, 5); // the backdrop: nothing happens
  assert.notEqual(await onay(), null);
  await s.tikla('.perde:not(#ayarlar) button:text("Vazgeç")');
  assert.equal(await onay(), null);
  await kaldirTikla();
  await s.page.keyboard.press('Escape');
  assert.equal(await onay(), null);
  assert.deepEqual(await s.cagrilar('kaldir'), []);
  assert.equal(await s.bildirim(), null);

  await kaldirTikla();
  await s.tikla('.perde:not(#ayarlar) button:text("Kaldır")');
  await s.bekle(() => document.getElementById('bildirim').textContent, 'Dosyalar silinemedi: erişim engellendi');
  assert.equal((await s.anaDugme()).yazi, 'Oyna');
  const yenilemeler = (await s.cagrilar('kurulumlar_al')).length;

  await s.yanit('kaldir', { deger: null });
  await s.yanit('kurulumlar_al', { deger: {} });
  await kaldirTikla();
  await s.tikla('.perde:not(#ayarlar) button:text("Kaldır")');
  await s.bekle(() => document.getElementById('ana-yazi').textContent, 'Yükle');
  assert.deepEqual(await s.bildirim(), ['FernQuarry kaldırıldı.', false]);
  assert.equal((await s.cagrilar('kurulumlar_al')).length, yenilemeler + 1);
  assert.equal((await s.yanPanel())[0][1], 'Yüklü değil');
  // Four dialogs, each answered: the window buttons went under each backdrop and came back.
  assert.deepEqual((await s.cagrilar('kabuk_perde')).map((a) => a.acik), [true, false, true, false, true, false, true, false]);
  await s.kapat();
});

test('covers: server covers in order, a failing one falls back to the local cover, slideshow every 7000 ms', async () => {
  const oyun = fernquarry({ kapaklar: ['/resim/glimmo.jpg', 'resim/yok.webp'] });
  const s = await sayfaAc(ortam, { yanitlar: { katalog_al: katalogYaniti(oyun, glimmo()) } });
  const kapaklar = () => s.page.evaluate(() => [...document.querySelectorAll('#kapaklar img')]
    .map((i) => [new URL(i.src).pathname, i.classList.contains('on')]));
  await s.bekle(() => [...document.querySelectorAll('#kapaklar img')].map((i) => new URL(i.src).pathname),
    ['/sunucu/resim/glimmo.jpg', '/img/fernquarry.webp']);
  assert.deepEqual((await kapaklar()).map(([, on]) => on), [true, false]);
  await s.ileri(7000);
  assert.deepEqual((await kapaklar()).map(([, on]) => on), [false, true]);
  await s.ileri(7000);
  assert.deepEqual((await kapaklar()).map(([, on]) => on), [true, false]);
  await s.ileri(7000);
  await s.tikla('#oyunlar .oyun:nth-child(1)'); // selecting again restarts from the first cover
  assert.deepEqual((await kapaklar()).map(([, on]) => on), [true, false]);

  await s.tikla('#oyunlar .oyun:nth-child(2)'); // no covers listed: the local one
  assert.deepEqual(await kapaklar(), [['/img/glimmo.jpg', true]]);
  await s.kapat();
});
