'use strict';
// A page served exactly like the launcher's own: it goes through the bridge, the policy and a
// game window, and reports what it saw through the test-only command deneme_rapor.
(async () => {
  const kopru = window.__OSKAN__;
  const uyu = (ms) => new Promise((t) => setTimeout(t, ms));
  const sonuc = async (soz) => {
    try {
      return { deger: await soz };
    } catch (e) {
      return { hataMi: e instanceof Error, mesaj: e && e.message };
    }
  };
  const resimYukle = (adres) => new Promise((t) => {
    const r = new Image();
    r.onload = () => t('yuklendi');
    r.onerror = () => t('yuklenemedi');
    r.src = adres;
  });

  // Other runs of the shell ask for one part only (OSKAN_DENEME_SENARYO).
  const senaryo = await kopru.invoke('deneme_senaryo');
  if (senaryo) {
    await senaryoyuCalistir(kopru, senaryo, sonuc);
    return;
  }

  const r = { kopru: typeof kopru, satirIci: window.satirIciCalisti === true };

  // A click on a job's notice selects its game: reported as it comes, beside the rest.
  await kopru.invoke('deneme_kabuk');
  await kopru.listen('sec', (o) => kopru.invoke('deneme_rapor', { sec: o.payload }));

  // The folder picker: the test accepts the folder it starts in.
  const bilgi = await kopru.invoke('baslangic');
  r.klasorSecici = await sonuc(kopru.invoke('kabuk_klasor_sec', {
    options: { directory: true, multiple: false, title: 'Kurulum klasörünü seç', defaultPath: bilgi.kurulumKoku },
  }));

  // The system opener holds nothing up: while one opener runs on (".../bekle", until the test
  // lets it go), the page's calls are answered and the next opener starts (".../isaret"). An
  // opener that fails gives its reason to the page.
  const uzunAcici = sonuc(kopru.invoke('baglanti_ac', { adres: 'https://acici.example/bekle' }));
  r.aciciSurerkenCevap = await sonuc(kopru.invoke('iptal', { oyun: 'x' }));
  r.aciciSurerkenIkinci = await sonuc(kopru.invoke('baglanti_ac', { adres: 'https://acici.example/isaret' }));
  r.aciciHatasi = await sonuc(kopru.invoke('baglanti_ac', { adres: 'https://acici.example/arac-yok' }));

  // The policy: the page's own image loads; one from the (non-default) server does not.
  const ihlaller = [];
  document.addEventListener('securitypolicyviolation', (e) => ihlaller.push(e.effectiveDirective));
  r.kendiResmi = await resimYukle('isaret.svg');
  r.platform = bilgi.platform;
  r.sunucudanResim = await resimYukle(new URL('yasak.png', bilgi.sunucu).href);
  r.ihlaller = ihlaller;

  // Calls: refusals and failures reject with an Error carrying the text.
  r.bilinmeyen = await sonuc(kopru.invoke('boyle_komut_yok', {}));
  r.eksikArguman = await sonuc(kopru.invoke('kur', { oyun: 'x' }));
  r.anaIsParcacigi = await sonuc(kopru.invoke('iptal', { oyun: 'x' }));
  r.arkaPlanHatasi = await sonuc(kopru.invoke('deneme_hata'));
  r.klasorSeciciRed = await sonuc(kopru.invoke('kabuk_klasor_sec', { options: { directory: false } }));
  r.klasorSeciciCoklu = await sonuc(kopru.invoke('kabuk_klasor_sec', { options: { multiple: true } }));
  r.klasorSeciciSecenekDegil = await sonuc(kopru.invoke('kabuk_klasor_sec', { options: 'klasor' }));

  // Events sent from a worker before the page listens are held, then arrive in order; after
  // unlistening nothing more arrives.
  await kopru.invoke('deneme_olay', { adet: 200 });
  await uyu(200);
  const gelen = [];
  const birak = await kopru.listen('is', (o) => gelen.push(o.payload.sira));
  for (let i = 0; i < 100 && gelen.length < 200; i++) await uyu(50);
  birak();
  await kopru.invoke('deneme_olay', { adet: 1 });
  await uyu(300);
  r.olaylar = gelen;

  // A game window: its page reports through the navigation guard, by navigating to an
  // address the guard hands to the system opener.
  const oyunSayfasi = `<!doctype html><meta charset="utf-8"><title>Oyun</title>
<iframe src="https://alt.oyun.example/izinli"></iframe>
<iframe src="https://cerceve.example/ic"></iframe>
<script>
const r = {
  kopru: typeof window.__OSKAN__,
  isleyici: !!(window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.oskan),
};
const git = (adres, ms) => new Promise((t) => setTimeout(() => { location.href = adres; t(); }, ms));
const resim = new Image();
resim.onload = () => sonra('yuklendi');
resim.onerror = () => sonra('yuklenemedi');
resim.src = 'oskan://app/isaret.svg';
async function sonra(varlik) {
  r.varlik = varlik;
  await git('mailto:kimse@oyun.example', 100);
  await git('http://oyun.example/duz', 300);
  await git('https://baska.example/rapor?' + encodeURIComponent(JSON.stringify(r)), 300);
}
</script>`;
  r.oyunPenceresi = await sonuc(kopru.invoke('deneme_oyun_penceresi', {
    etiket: 'oyun-deneme',
    adres: 'data:text/html;charset=utf-8,' + encodeURIComponent(oyunSayfasi),
    baslik: 'Deneme',
    ev: 'oyun.example',
  }));

  r.uzunAcici = await uzunAcici;
  await kopru.invoke('deneme_rapor', r);
})().catch((e) => window.__OSKAN__.invoke('deneme_rapor', { beklenmeyen: String((e && e.stack) || e) }));

// One part of the shell on its own, for the runs that ask for it:
//   {tur: 'kapanis'}: a game window beside the main one;
//   {tur: 'hata', adresler: [...]}: one game window per address (titled "Hata 1", "Hata 2", ...).
async function senaryoyuCalistir(kopru, senaryo, sonuc) {
  const r = { tur: senaryo.tur };
  // The shell says "sayfa hazır" when the page listens.
  await kopru.listen('is', () => {});
  if (senaryo.tur === 'kapanis') {
    r.oyunPenceresi = await sonuc(kopru.invoke('deneme_oyun_penceresi', {
      etiket: 'oyun-kapanis',
      adres: 'data:text/html;charset=utf-8,' + encodeURIComponent('<!doctype html><title>Oyun</title><p>Oyun'),
      baslik: 'Kapanış oyunu',
      ev: 'oyun.example',
    }));
  } else if (senaryo.tur === 'hata') {
    r.pencereler = [];
    for (const [i, adres] of senaryo.adresler.entries()) {
      r.pencereler.push(await sonuc(kopru.invoke('deneme_oyun_penceresi', {
        etiket: `oyun-hata-${i + 1}`, adres, baslik: `Hata ${i + 1}`, ev: new URL(adres).hostname,
      })));
    }
  }
  await kopru.invoke('deneme_rapor', r);
}
