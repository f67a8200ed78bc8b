'use strict';

// Oskan Client page. Every native action goes through the shell's bridge
// (window.__OSKAN__); the page itself fetches nothing. Text that comes from
// the server or from native commands is always put into the page as text.
(() => {
  const kopru = window.__OSKAN__;

  // ---------------------------------------------------------------- state

  const d = {
    bilgi: null,
    katalog: null,
    cevrimdisi: false,
    kurulumlar: {},
    isler: Object.create(null),
    hiz: Object.create(null),
    secili: null,
    notlar: Object.create(null),
    haberler: null,
    haberlerGeldi: false,
    slaytZamanlayici: null,
    yer: Object.create(null),
    tasinan: Object.create(null),
    // The catalog was made from the installation records: no catalog could be loaded.
    yerel: false,
    // Game id -> when (ms since the epoch) the program running from its folder started.
    oynanan: Object.create(null),
    // The game whose "oyna" is being answered: its button stays "Açılıyor" until then.
    aciliyor: null,
    // The library's order: "katalog" (the catalog's), "ad" (by name) or "son" (last played
    // first).
    siralama: 'katalog',
    // Game id -> the message of its automatic update that failed, shown in the sidebar.
    otomatikHata: Object.create(null),
  };

  const PLATFORM_ADLARI = { macos: 'macOS', windows: 'Windows', linux: 'Linux' };
  const YEREL_KAPAK = { fernquarry: 'img/fernquarry.webp', glimmo: 'img/glimmo.jpg' };
  const YEREL_IKON = { fernquarry: 'img/fernquarry-ikon.svg', glimmo: 'img/glimmo-ikon.png' };

  const YOKSAY = () => {};
  const BILDIRIM_SURESI = 4000;
  const HATA_BILDIRIM_SURESI = 8000;
  const SLAYT_ARASI = 7000;
  const YENILEME_ARASI = 15 * 60 * 1000;
  const HIZ_ORNEK_ARASI = 900;
  const OYNA_BEKLEME = 2500;
  const OYNAMA_YENILEME = 30 * 1000;

  let bildirimZamanlayici = null;
  const notIstekleri = Object.create(null);

  // --------------------------------------------------------------- helpers

  const $ = (id) => document.getElementById(id);

  // Own-property lookup: ids come from the server and must never hit
  // Object.prototype members ("constructor", "__proto__", ...).
  const al = (harita, anahtar) =>
    harita && typeof harita === 'object' && Object.prototype.hasOwnProperty.call(harita, anahtar)
      ? harita[anahtar]
      : undefined;

  const sayi = (x) => (Number.isFinite(Number(x)) ? Number(x) : 0);

  // A rejected invocation carries either an Error or the failure text itself.
  function hataYazisi(e) {
    if (typeof e === 'string') return e;
    if (e && typeof e.message === 'string') return e.message;
    return String(e);
  }

  function cagir(komut, argumanlar = {}) {
    try {
      return Promise.resolve(kopru.invoke(komut, argumanlar));
    } catch (e) {
      return Promise.reject(e);
    }
  }

  // The one element factory: class sets the class name, on* attaches
  // listeners, other attributes with a value are set, absent children skipped.
  function el(etiket, nitelikler, ...cocuklar) {
    const e = document.createElement(etiket);
    for (const [ad, deger] of Object.entries(nitelikler || {})) {
      if (deger == null || deger === false) continue;
      if (ad === 'class') e.className = deger;
      else if (ad.startsWith('on')) e.addEventListener(ad.slice(2), deger);
      else e.setAttribute(ad, deger === true ? '' : String(deger));
    }
    for (const c of cocuklar.flat()) {
      if (c == null || c === false) continue;
      e.append(c instanceof Node ? c : String(c));
    }
    return e;
  }

  const bos = (yazi) => el('p', { class: 'bos' }, yazi);

  const platformAdi = (anahtar) => al(PLATFORM_ADLARI, anahtar) ?? anahtar;

  // Catalog and news paths: https addresses stay as they are, anything else
  // is taken relative to the server base address.
  function adres(yol) {
    const metin = yol == null ? '' : String(yol);
    if (metin.startsWith('https://')) return metin;
    return d.bilgi.sunucu + metin.replace(/^\/+/, '');
  }

  function oyunlar() {
    const liste = d.katalog && Array.isArray(d.katalog.oyunlar) ? d.katalog.oyunlar : [];
    return liste.filter((o) => o && typeof o === 'object' && typeof o.id === 'string');
  }

  const oyun = (id) => oyunlar().find((o) => o.id === id);

  const oyunAdi = (o) => String(o.ad ?? o.id);

  // ---------------------------------------------------------- formatting

  function boyut(bayt) {
    const b = sayi(bayt);
    if (b <= 0) return '0 MB';
    if (b >= 1e9) return (b / 1073741824).toFixed(2).replace('.', ',') + ' GB';
    const mb = Math.max(0.1, b / 1048576);
    return mb.toFixed(b < 10 * 1048576 ? 1 : 0).replace('.', ',') + ' MB';
  }

  function sure(sn) {
    if (!Number.isFinite(sn) || sn <= 0) return '';
    if (sn < 60) return Math.ceil(sn) + ' sn';
    if (sn < 3600) return Math.ceil(sn / 60) + ' dk';
    return Math.floor(sn / 3600) + ' sa ' + Math.ceil((sn % 3600) / 60) + ' dk';
  }

  const tarihBicimi = new Intl.DateTimeFormat('tr-TR', { day: 'numeric', month: 'long', year: 'numeric' });

  // A date text is read at local noon, so it shows the same day everywhere.
  function tarih(metin) {
    if (metin == null) return '';
    const t = new Date(String(metin) + 'T12:00:00');
    return Number.isNaN(t.getTime()) ? String(metin) : tarihBicimi.format(t);
  }

  // ---------------------------------------------------------- game state

  // The catalog's entry for this platform's build of a game, if it has one.
  const sunucuKaydi = (o) => al(o && o.platformlar, d.bilgi.platform);

  function durum(o) {
    const sunucu = sunucuKaydi(o) || undefined;
    const k = al(d.kurulumlar, o.id) || undefined;
    const is = al(d.isler, o.id);
    let hal;
    if (o.tur === 'web') hal = 'web';
    else if (is) hal = 'calisiyor';
    else if (o.yerel) hal = k && k.tamam ? 'hazir' : 'yarim';
    else if (!sunucu) hal = 'yok';
    else if (!k) hal = 'kurulu-degil';
    else if (!k.tamam) hal = 'yarim';
    else if (String(k.surum) !== String(sunucu.surum)) hal = 'guncelleme';
    else hal = 'hazir';
    return { hal, sunucu, k, is };
  }

  // "Oynanıyor · 12 dk" while a program runs from the game's folder, otherwise null.
  function oynamaYazisi(id) {
    const baslangic = al(d.oynanan, id);
    if (baslangic == null) return null;
    const dk = Math.floor((Date.now() - sayi(baslangic)) / 60000);
    if (dk < 1) return 'Oynanıyor';
    return 'Oynanıyor · ' + (dk < 60 ? dk + ' dk' : Math.floor(dk / 60) + ' sa ' + (dk % 60) + ' dk');
  }

  function kisaDurum(o) {
    const s = durum(o);
    const oynama = s.hal === 'calisiyor' || s.hal === 'web' ? null : oynamaYazisi(o.id);
    if (oynama) return [oynama, 'yesil'];
    switch (s.hal) {
      case 'web': return ['Tarayıcı oyunu', null];
      case 'calisiyor': {
        if (s.is.tur === 'sirada') return [siraYazisi(s.is), 'vurgu'];
        const y = yuzde(s.is);
        return [(y == null ? '' : y + '% · ') + kisaAsamaAdi(s.is), 'vurgu'];
      }
      case 'yok': return ['Yakında', null];
      case 'kurulu-degil': return ['Yüklü değil', null];
      case 'yarim': return ['Yarım kaldı', 'vurgu'];
      case 'guncelleme':
        // An automatic update that failed says so here, once, in place of a toast.
        return al(d.otomatikHata, o.id) ? ['Güncellenemedi', 'hata'] : ['Güncelleme var', 'vurgu'];
      default: return ['Oynamaya hazır', 'yesil'];
    }
  }

  // ----------------------------------------------------------- play time

  // When the game was last played (ms since the epoch): now while it runs, else as the
  // launcher counted it; null when never.
  function sonOynama(id) {
    if (al(d.oynanan, id) != null) return Date.now();
    const k = al(d.kurulumlar, id);
    return k && Number.isFinite(k.son_oynama) && k.son_oynama > 0 ? k.son_oynama : null;
  }

  // "bugün", "dün", "3 gün önce" by calendar days, or the date after a week.
  function sonOynamaYazisi(t) {
    const gun = (x) => Date.UTC(x.getFullYear(), x.getMonth(), x.getDate());
    const fark = Math.round((gun(new Date()) - gun(new Date(t))) / 86400000);
    if (fark <= 0) return 'bugün';
    if (fark === 1) return 'dün';
    if (fark < 7) return fark + ' gün önce';
    return tarihBicimi.format(new Date(t));
  }

  // "12 sa 5 dk", or "45 dk" under an hour.
  function toplamYazisi(ms) {
    const dk = Math.floor(Math.max(0, sayi(ms)) / 60000);
    return dk < 60 ? dk + ' dk' : Math.floor(dk / 60) + ' sa ' + (dk % 60) + ' dk';
  }

  const adSirasi = new Intl.Collator('tr-TR');

  const SIRALAMALAR = ['katalog', 'ad', 'son'];

  // The games in the library's order: the catalog's, by name, or last played first (the
  // never played after them, by name).
  function sirali(liste) {
    const ada = (a, b) => adSirasi.compare(oyunAdi(a), oyunAdi(b));
    if (d.siralama === 'katalog') return liste;
    if (d.siralama === 'ad') return [...liste].sort(ada);
    const son = new Map(liste.map((o) => [o.id, sonOynama(o.id) ?? -Infinity]));
    return [...liste].sort((a, b) => son.get(b.id) - son.get(a.id) || ada(a, b));
  }

  function kayitliSiralama() {
    try {
      const kayitli = localStorage.getItem('siralama');
      return SIRALAMALAR.includes(kayitli) ? kayitli : 'katalog';
    } catch {
      return 'katalog';
    }
  }

  function siralamaDegisti() {
    const secilen = $('siralama').value;
    d.siralama = SIRALAMALAR.includes(secilen) ? secilen : 'katalog';
    try {
      localStorage.setItem('siralama', d.siralama);
    } catch {
      // storage may be unavailable; the order still holds for this run
    }
    yanPaneliCiz();
  }
  // A job waiting in the download queue: "Sırada · 2.".
  const siraYazisi = (is) => 'Sırada · ' + Math.max(1, sayi(is.sira)) + '.';

  // ------------------------------------------------------------- sidebar

  function ilkHarf(o) {
    return Array.from(oyunAdi(o))[0] || '?';
  }

  function ikon(o) {
    const resim = el('img', {
      src: al(YEREL_IKON, o.id) ?? adres(o.ikon),
      alt: '',
      onerror: () => resim.replaceWith(el('span', { class: 'harf', 'aria-hidden': 'true' }, ilkHarf(o))),
    });
    return resim;
  }

  function oyunGirisi(o) {
    return el('button', { type: 'button', class: 'oyun', onclick: () => sec(o.id) },
      ikon(o),
      el('span', { class: 'ad' }, el('b', null, oyunAdi(o)), el('small')));
  }

  // Progress events redraw the list several times a second. Entries are
  // therefore rebuilt only when the games themselves change; otherwise they
  // are updated in place, so a click or keyboard focus on an entry survives.
  function yanPaneliCiz() {
    const liste = $('oyunlar');
    const hepsi = sirali(oyunlar());
    const imza = JSON.stringify(hepsi.map((o) => [o.id, oyunAdi(o), o.ikon ?? null]));
    if (liste.dataset.imza !== imza) {
      liste.replaceChildren(...hepsi.map(oyunGirisi));
      liste.dataset.imza = imza;
    }
    hepsi.forEach((o, i) => {
      const giris = liste.children[i];
      const [yazi, sinif] = kisaDurum(o);
      const secili = o.id === d.secili;
      giris.classList.toggle('secili', secili);
      if (secili) giris.setAttribute('aria-current', 'page');
      else giris.removeAttribute('aria-current');
      const durumYazisi = giris.querySelector('small');
      // Marks a game being played, for the eye of a test and of a style alike.
      giris.toggleAttribute('data-oynaniyor', yazi.startsWith('Oynanıyor'));
      durumYazisi.textContent = yazi;
      durumYazisi.className = sinif || '';
      giris.title = sinif === 'hata' ? al(d.otomatikHata, o.id) : '';
    });
    $('tumunu-guncelle').hidden = guncellenecekler().length < 2;
  }

  // The installed games with an update, in the order of the list.
  function guncellenecekler() {
    return oyunlar().filter((o) => o.tur !== 'web' && durum(o).hal === 'guncelleme').map((o) => o.id);
  }

  // "Tümünü güncelle": one kur after the other, so the queue keeps the list's order.
  async function tumunuGuncelle() {
    for (const id of guncellenecekler()) await kurBaslat(id);
  }

  // --------------------------------------------------------------- stage

  function adCiz(o) {
    const ad = oyunAdi(o);
    const parca = /^([A-Z][a-z]+)([A-Z][\s\S]*)$/.exec(ad);
    $('oyun-ad').replaceChildren(...(parca ? [parca[1], el('span', null, parca[2])] : [ad]));
  }

  function kapaklariCiz(o) {
    const katman = $('kapaklar');
    katman.replaceChildren();
    clearInterval(d.slaytZamanlayici);
    d.slaytZamanlayici = null;

    const yerel = al(YEREL_KAPAK, o.id);
    let kaynaklar = Array.isArray(o.kapaklar) ? o.kapaklar.map(adres) : [];
    if (!kaynaklar.length && yerel) kaynaklar = [yerel];

    const resimler = kaynaklar.map((kaynak, i) => {
      const resim = el('img', { src: kaynak, alt: '', class: i === 0 ? 'on' : null });
      resim.addEventListener('error', () => {
        if (yerel && resim.getAttribute('src') !== yerel) resim.src = yerel;
      });
      return resim;
    });
    katman.append(...resimler);

    if (resimler.length > 1) {
      let sira = 0;
      d.slaytZamanlayici = setInterval(() => {
        resimler[sira].classList.remove('on');
        sira = (sira + 1) % resimler.length;
        resimler[sira].classList.add('on');
      }, SLAYT_ARASI);
    }
  }

  function anaDugmeyiKur(yazi, alt = '', { pasif = false, ikinci = false } = {}) {
    const dugme = $('ana-dugme');
    dugme.disabled = pasif;
    dugme.classList.toggle('ikinci', ikinci);
    $('ana-yazi').textContent = yazi;
    $('ana-alt').textContent = alt;
  }

  function anaDugmeCiz(o, s) {
    if ((s.hal === 'web' || s.hal === 'hazir') && d.aciliyor === o.id) {
      return anaDugmeyiKur('Açılıyor', '', { pasif: true });
    }
    switch (s.hal) {
      case 'web': return anaDugmeyiKur('Oyna', 'Kurulum gerekmez');
      case 'calisiyor': return anaDugmeyiKur('Durdur', '', { ikinci: true });
      case 'yok': return anaDugmeyiKur('Yakında', platformAdi(d.bilgi.platform) + ' için henüz yok', { pasif: true });
      case 'kurulu-degil': return anaDugmeyiKur('Yükle', boyut(s.sunucu.indirme) + ' indirilecek');
      case 'yarim': return anaDugmeyiKur('Devam et', 'Kurulum yarım kaldı');
      case 'guncelleme': {
        // What the update fetches, as the server's manifest and the local one tell it.
        const y = yerBilgisi(o, s);
        const alt = y && y.indirilecek != null ? boyut(y.indirilecek) + ' indirilecek' : 'Sürüm ' + s.sunucu.surum;
        return anaDugmeyiKur('Güncelle', alt);
      }
      default: return anaDugmeyiKur('Oyna', oynamaYazisi(o.id) || '');
    }
  }

  function konak(metin) {
    try {
      return new URL(String(metin)).host;
    } catch {
      return '';
    }
  }

  function bilgileriCiz(o, s) {
    const satirlar = [];
    if (o.tur === 'web') {
      const h = o.adres == null ? '' : konak(o.adres);
      if (h) satirlar.push(['Adres', h]);
    } else {
      if (s.k && s.k.surum != null && s.k.surum !== '') satirlar.push(['Kurulu sürüm', s.k.surum]);
      else if (s.sunucu) satirlar.push(['Sürüm', s.sunucu.surum]);
      if (s.sunucu) satirlar.push(['Disk', boyut(s.sunucu.boyut)]);
      const son = s.k ? sonOynama(o.id) : null;
      if (son != null) {
        satirlar.push(['Son oynama', sonOynamaYazisi(son)]);
        satirlar.push(['Toplam', toplamYazisi(s.k.toplam_sure)]);
      }
      const y = s.hal === 'kurulu-degil' || s.hal === 'guncelleme' ? yerBilgisi(o, s) : null;
      if (y) {
        const bosYer = y.bos == null ? null : sayi(y.bos);
        const metin = boyut(y.gerekli) + ' gerekli' + (bosYer == null ? '' : ' · ' + boyut(bosYer) + ' boş');
        satirlar.push(['Gereken yer', metin, bosYer != null && sayi(y.gerekli) > bosYer ? 'yetersiz' : null]);
      }
    }
    $('bilgi').replaceChildren(...satirlar.map(([terim, deger, sinif]) =>
      el('div', null, el('dt', null, terim), el('dd', { class: sinif }, deger))));
  }

  // The room a job would need and the room the disk has, asked once per game and server
  // version and forgotten whenever the installation list is read again.
  function yerBilgisi(o, s) {
    const anahtar = o.id + '\n' + String(s.sunucu.surum);
    const bilinen = al(d.yer, anahtar);
    if (bilinen !== undefined) return bilinen;
    d.yer[anahtar] = null;
    cagir('yer_al', { oyun: o.id }).then((y) => {
      if (al(d.yer, anahtar) !== null || !y || typeof y !== 'object') return;
      d.yer[anahtar] = y;
      if (d.secili === o.id) sahneyiCiz();
    }, YOKSAY);
    return null;
  }

  function menuyuCiz(o, s) {
    const web = o.tur === 'web';
    const kurulu = !!s.k;
    const calisiyor = s.hal === 'calisiyor';
    // A job waiting in the queue: "Şimdi indir" takes the place of the two below, which
    // cannot be used then anyway, so the menu keeps its height.
    const sirada = calisiyor && s.is.tur === 'sirada';
    const kurallar = {
      simdi: [!sirada, false],
      onar: [web, !kurulu || calisiyor || !s.sunucu],
      klasor: [web, !kurulu || calisiyor],
      // One of the two, so the menu stays as short as it was.
      tasi: [web || !kurulu || sirada, calisiyor || !(s.k && s.k.tamam) || !!al(d.tasinan, o.id)],
      ekle: [web || kurulu || sirada, calisiyor || !s.sunucu],
      site: [false, !o.site],
      kaldir: [web, !kurulu || calisiyor],
    };
    for (const oge of $('menu').querySelectorAll('[data-is]')) {
      const [gizli, pasif] = kurallar[oge.dataset.is];
      oge.hidden = gizli;
      oge.disabled = pasif;
    }
    $('menu').querySelector('.ayrac').hidden = web;
  }

  function sahneyiCiz() {
    const o = oyun(d.secili);
    if (!o) return;
    const s = durum(o);
    $('oyun-tur').textContent = o.tur === 'web' ? 'Çok oyunculu · Tarayıcı oyunu' : 'Masaüstü oyunu';
    const slogan = $('oyun-slogan');
    slogan.textContent = o.slogan == null ? '' : String(o.slogan);
    slogan.hidden = !slogan.textContent;
    anaDugmeCiz(o, s);
    bilgileriCiz(o, s);
    menuyuCiz(o, s);
    ilerlemeyiCiz();
  }

  // ------------------------------------------------------------ progress

  // The three figures of a stage (percentage, sizes, time left) count one and the same thing:
  //  - checking: the bytes of the installed files checked / to check;
  //  - downloading: the bytes this job downloaded / has to download (not the whole install),
  //    and the time the rest takes at the smoothed speed;
  //  - installing without a download: the bytes written / to write.
  // Checking with nothing to check is the job finding where it stands (what is already on
  // disk or staged from an earlier run): it has no figures, so it shows none (null).
  function olcu(is) {
    if (is.asama === 'denetim') {
      if (sayi(is.denetlenecek) <= 0) return null;
      return [sayi(is.denetlenen), sayi(is.denetlenecek), 'denetlendi'];
    }
    if (sayi(is.indirilecek) > 0) return [sayi(is.indirilen), sayi(is.indirilecek), 'indirildi'];
    return [sayi(is.yazilan), sayi(is.yazilacak), 'yazıldı'];
  }

  // The percentage, or null when the stage has nothing to measure.
  function yuzde(is) {
    if (is && is.tur === 'sirada') return null;
    if (!is || is.tur !== 'ilerleme') return 0;
    if (is.asama === 'uygulama' || is.asama === 'bitti') return 100;
    const o = olcu(is);
    if (!o) return null;
    const [yapilan, toplam] = o;
    if (toplam <= 0) return 0;
    const y = Math.floor(yapilan * 100 / toplam);
    return Math.max(0, Math.min(is.asama === 'denetim' ? 100 : 99, y));
  }

  function asamaAdi(is) {
    if (is && is.tur === 'sirada') return siraYazisi(is);
    if (!is || is.tur !== 'ilerleme') return 'Hazırlanıyor';
    switch (is.asama) {
      case 'denetim': return olcu(is) ? 'Dosyalar denetleniyor' : 'Kaldığı yer bulunuyor';
      case 'indirme': return sayi(is.indirilecek) > 0 ? 'İndiriliyor' : 'Kuruluyor';
      case 'uygulama':
      case 'bitti': return 'Tamamlanıyor';
      default: return 'Hazırlanıyor';
    }
  }

  // The sidebar has room for about 150 px of status: the checking stage goes by its
  // short name there ("40% · Denetleniyor"), the progress box keeps the full one.
  function kisaAsamaAdi(is) {
    return is && is.tur === 'ilerleme' && is.asama === 'denetim' ? 'Denetleniyor' : asamaAdi(is);
  }

  function detay(id, is) {
    if (!is || is.tur !== 'ilerleme') return '';
    if (is.asama !== 'denetim' && is.asama !== 'indirme') return '';
    const o = olcu(is);
    if (!o) return '';
    const [yapilan, toplam, fiil] = o;
    let metin = boyut(yapilan) + ' / ' + boyut(toplam) + ' ' + fiil;
    if (fiil !== 'indirildi') return metin;

    const indirilecek = toplam;
    const ornek = al(d.hiz, id);
    const hiz = ornek ? ornek.hiz : 0;
    if (hiz > 0) {
      metin += ' · ' + boyut(hiz) + '/sn';
      const kalan = sure(Math.max(0, indirilecek - sayi(is.indirilen)) / hiz);
      if (kalan) metin += ' · ' + kalan + ' kaldı';
    }
    return metin;
  }

  function ilerlemeyiCiz() {
    const kutu = $('ilerleme');
    const is = al(d.isler, d.secili);
    if (!is) {
      kutu.hidden = true;
      return;
    }
    kutu.hidden = false;
    const y = yuzde(is);
    $('il-asama').textContent = asamaAdi(is);
    $('il-yuzde').textContent = y == null ? '' : y + '%';
    $('il-cubuk').style.width = (y ?? 0) + '%';
    $('il-detay').textContent = detay(d.secili, is);
  }

  function hiziOrnekle(id, indirilen) {
    const simdi = performance.now();
    const h = al(d.hiz, id);
    if (!h) {
      d.hiz[id] = { t: simdi, b: indirilen, hiz: 0 };
    } else if (simdi - h.t >= HIZ_ORNEK_ARASI) {
      const anlik = (indirilen - h.b) * 1000 / (simdi - h.t);
      d.hiz[id] = { t: simdi, b: indirilen, hiz: h.hiz !== 0 ? 0.7 * h.hiz + 0.3 * anlik : anlik };
    }
  }

  function ilerlemeOlayi(olay) {
    const p = olay && olay.payload;
    if (!p || typeof p !== 'object' || typeof p.oyun !== 'string') return;
    const id = p.oyun;

    const onceki = al(d.isler, id);
    if (p.tur === 'ilerleme' || p.tur === 'sirada') {
      // A job waiting its turn has no speed; the sample starts anew when it runs.
      if (p.tur === 'sirada') delete d.hiz[id];
      else hiziOrnekle(id, sayi(p.indirilen));
      delete d.otomatikHata[id];
      d.isler[id] = p;
      if (id === d.secili) {
        if (!onceki || onceki.tur !== p.tur) sahneyiCiz();
        else ilerlemeyiCiz();
      }
      yanPaneliCiz();
      return;
    }

    delete d.isler[id];
    delete d.hiz[id];
    if (p.tur === 'bitti') {
      const o = oyun(id);
      // A repair says what it did; the count comes with its final event.
      if (Number.isInteger(p.onarilan)) bildir(p.onarilan > 0 ? p.onarilan + ' dosya onarıldı.' : 'Tüm dosyalar sağlam.');
      else bildir((o ? oyunAdi(o) : id) + ' hazır. İyi oyunlar!');
    } else if (p.tur === 'iptal' && onceki && onceki.tur === 'sirada') {
      const o = oyun(id);
      bildir((o ? oyunAdi(o) : id) + ' sıradan çıkarıldı.');
    } else if (p.tur === 'iptal') {
      bildir('İşlem durduruldu. Kaldığın yerden devam edebilirsin.');
    } else if (p.tur === 'hata' && p.otomatik) {
      d.otomatikHata[id] = p.mesaj ? String(p.mesaj) : 'Bir hata oluştu.';
    } else if (p.tur === 'hata') {
      bildir(p.mesaj ? String(p.mesaj) : 'Bir hata oluştu.', true);
    }
    kurulumlariYenile().then(async () => {
      // A job works from the catalog it fetched itself: a finished one that leaves another
      // version than this page's catalog offers saw a newer catalog, which the page takes too.
      const o = oyun(id);
      if (p.tur === 'bitti' && o && durum(o).hal === 'guncelleme') {
        const oncekiYerel = d.yerel;
        if (!(await katalogYukle())) katalogDegisti(oncekiYerel);
      }
      yanPaneliCiz();
      if (id === d.secili) sahneyiCiz();
    });
  }

  // ------------------------------------------------------------- actions

  function sec(id) {
    d.secili = id;
    try {
      localStorage.setItem('secili', id);
    } catch {
      // storage may be unavailable; the selection still works for this run
    }
    const o = oyun(id);
    const kok = document.documentElement.style;
    if (typeof o.renk === 'string' && /^#[0-9a-f]{3,8}$/i.test(o.renk)) kok.setProperty('--oyun', o.renk);
    else kok.removeProperty('--oyun');

    // The stage is where the chosen game's button is: bring it into view when the list
    // was scrolled down to the news.
    document.querySelector('.ana').scrollTop = 0;
    adCiz(o);
    kapaklariCiz(o);
    yanPaneliCiz();
    sahneyiCiz();
    haberleriCiz();
    notlariCiz();
    menuyuKapat();
  }

  async function anaDugme() {
    const o = oyun(d.secili);
    if (!o) return;
    const s = durum(o);
    switch (s.hal) {
      case 'calisiyor':
        cagir('iptal', { oyun: o.id }).catch(YOKSAY);
        return;
      case 'kurulu-degil':
      case 'yarim':
      case 'guncelleme':
        kurBaslat(o.id);
        return;
      case 'web':
      case 'hazir': {
        d.aciliyor = o.id;
        sahneyiCiz();
        try {
          await cagir('oyna', { oyun: o.id });
        } catch (e) {
          bildir(hataYazisi(e), true);
        }
        setTimeout(() => {
          d.aciliyor = null;
          sahneyiCiz();
        }, OYNA_BEKLEME);
        return;
      }
      default:
    }
  }

  async function kurBaslat(id, onar = false, baslat = () => cagir('kur', { oyun: id, onar })) {
    const yerTutucu = { tur: 'baslangic' };
    delete d.otomatikHata[id];
    d.isler[id] = yerTutucu;
    delete d.hiz[id];
    yanPaneliCiz();
    sahneyiCiz();
    try {
      await baslat();
    } catch (e) {
      // Only drop our own placeholder: if events already arrived, a job is
      // running after all and its events own the display.
      if (al(d.isler, id) === yerTutucu) delete d.isler[id];
      yanPaneliCiz();
      sahneyiCiz();
      bildir(hataYazisi(e), true);
    }
  }

  // ------------------------------------------------------------ keyboard

  const ODAKLANABILIR = 'button, [href], input, select, textarea, [tabindex]:not([tabindex="-1"])';

  // The Tab stops inside `kap`, in document order: enabled and drawn.
  function duraklar(kap) {
    return [...kap.querySelectorAll(ODAKLANABILIR)]
      .filter((e) => !e.disabled && e.tabIndex >= 0 && e.getClientRects().length && !e.closest('[inert]'));
  }

  // Tab and Shift+Tab go round inside `kap`: from its last stop to its first and back.
  function turlat(e, kap) {
    const hepsi = duraklar(kap);
    if (!hepsi.length) return;
    const ilk = hepsi[0];
    const son = hepsi[hepsi.length - 1];
    const simdiki = document.activeElement;
    if (e.shiftKey && (simdiki === ilk || !kap.contains(simdiki))) {
      e.preventDefault();
      son.focus();
    } else if (!e.shiftKey && (simdiki === son || !kap.contains(simdiki))) {
      e.preventDefault();
      ilk.focus();
    }
  }

  // A dialog is modal: while it is open the page behind it takes neither focus nor clicks,
  // and Tab goes round inside it. Closing gives focus back to the control that opened it, or,
  // when that is gone (a menu item), to the menu button.
  const acikPencereler = [];

  function pencereAc(perde) {
    acikPencereler.push({ perde, donus: document.activeElement });
    for (const arka of document.body.children) {
      if (arka !== perde && !arka.matches('script, #bildirim')) arka.inert = true;
    }
  }

  function pencereKapat(perde) {
    const i = acikPencereler.findIndex((p) => p.perde === perde);
    if (i < 0) return;
    const [{ donus }] = acikPencereler.splice(i, 1);
    const ust = acikPencereler[acikPencereler.length - 1];
    for (const arka of document.body.children) {
      arka.inert = ust ? arka !== ust.perde && !arka.matches('script, #bildirim') : false;
    }
    const hedef = donus && donus.isConnected && donus.getClientRects().length && !donus.disabled
      ? donus
      : $('menu-dugme');
    hedef.focus();
  }

  // The menu button pattern: the items are reached with the arrow keys, Home and End; Escape
  // closes the menu and focuses the button again; Tab closes it and moves on from the button.
  const menuOgeleri = () => [...$('menu').querySelectorAll('[role="menuitem"]')]
    .filter((b) => !b.hidden && !b.disabled);

  function menuyuKapat() {
    $('menu').hidden = true;
    $('menu-dugme').setAttribute('aria-expanded', 'false');
  }

  function menuyuAc(odak = 'ilk') {
    $('menu').hidden = false;
    $('menu-dugme').setAttribute('aria-expanded', 'true');
    const ogeler = menuOgeleri();
    if (ogeler.length) (odak === 'son' ? ogeler[ogeler.length - 1] : ogeler[0]).focus();
    else $('menu').focus();
  }

  function menuyuAcKapa(e) {
    e.stopPropagation();
    if ($('menu').hidden) menuyuAc();
    else menuyuKapat();
  }

  function menuDugmesiTusu(e) {
    if (e.key === 'ArrowDown' || e.key === 'ArrowUp') {
      e.preventDefault();
      menuyuAc(e.key === 'ArrowUp' ? 'son' : 'ilk');
    }
  }

  function menuTusu(e) {
    const ogeler = menuOgeleri();
    const i = ogeler.indexOf(document.activeElement);
    let hedef = null;
    switch (e.key) {
      case 'ArrowDown': hedef = ogeler[(i + 1) % ogeler.length]; break;
      case 'ArrowUp': hedef = ogeler[(i - 1 + ogeler.length) % ogeler.length]; break;
      case 'Home': hedef = ogeler[0]; break;
      case 'End': hedef = ogeler[ogeler.length - 1]; break;
      case 'Escape':
        e.preventDefault();
        e.stopPropagation();
        menuyuKapat();
        $('menu-dugme').focus();
        return;
      case 'Tab':
        // Focus goes back to the button first, so Tab moves on from there.
        menuyuKapat();
        $('menu-dugme').focus();
        return;
      default:
        return;
    }
    e.preventDefault();
    if (hedef) hedef.focus();
  }

  // Outside the dialogs Tab goes round the page too: past the last stop it comes back to the
  // first instead of leaving the page, where nothing would show where focus is.
  function sayfaTusu(e) {
    if (e.key === 'Escape') {
      if (!$('menu').hidden) {
        menuyuKapat();
        $('menu-dugme').focus();
      }
      ayarlariKapat();
      return;
    }
    if (e.key !== 'Tab' || e.defaultPrevented) return;
    const ust = acikPencereler[acikPencereler.length - 1];
    turlat(e, ust ? ust.perde : document.body);
  }

  async function menuIsi(is) {
    menuyuKapat();
    $('menu-dugme').focus();
    const o = oyun(d.secili);
    if (!o) return;
    try {
      if (is === 'simdi') {
        await cagir('simdi_indir', { oyun: o.id });
      } else if (is === 'onar') {
        kurBaslat(o.id, true);
      } else if (is === 'klasor') {
        await cagir('klasoru_ac', { oyun: o.id });
      } else if (is === 'site') {
        await cagir('baglanti_ac', { adres: o.site });
      } else if (is === 'tasi') {
        const yol = await klasorSor('Oyunun taşınacağı klasörü seç');
        if (yol) await tasi(o, yol);
      } else if (is === 'ekle') {
        const yol = await klasorSor('Oyunun kurulu olduğu klasörü seç');
        if (yol) kurBaslat(o.id, true, () => cagir('kurulum_ekle', { oyun: o.id, yol }));
      } else if (is === 'kaldir') {
        const ad = oyunAdi(o);
        const evet = await onayla(
          ad + ' kaldırılsın mı?',
          'Oyun dosyaları silinir. Kayıtlı oyun ilerlemen etkilenmez. İstediğin zaman yeniden yükleyebilirsin.',
          'Kaldır',
        );
        if (!evet) return;
        await cagir('kaldir', { oyun: o.id });
        await kurulumlariYenile();
        bildir(ad + ' kaldırıldı.');
        yanPaneliCiz();
        sahneyiCiz();
      }
    } catch (e) {
      bildir(hataYazisi(e), true);
    }
  }

  // The game's folder, with everything in it, into the chosen folder. There is no progress
  // to show: the menu item stays disabled until the move has ended.
  async function tasi(o, yol) {
    const ad = oyunAdi(o);
    d.tasinan[o.id] = true;
    sahneyiCiz();
    bildir(ad + ' taşınıyor…');
    try {
      const sonuc = await cagir('tasi', { oyun: o.id, yol });
      await kurulumlariYenile();
      bildir(ad + ' taşındı: ' + String(sonuc && sonuc.klasor));
    } finally {
      delete d.tasinan[o.id];
      yanPaneliCiz();
      sahneyiCiz();
    }
  }

  // The shell's folder picker: the chosen path, or null when cancelled.
  async function klasorSor(baslik) {
    const yol = await cagir('kabuk_klasor_sec', {
      options: { directory: true, multiple: false, title: baslik, defaultPath: d.bilgi.kurulumKoku },
    });
    return typeof yol === 'string' && yol ? yol : null;
  }

  // The window buttons float over the page in the shell; while a dialog's backdrop covers
  // the page they go under it too. A shell without that command changes nothing.
  function perdeBildir(acik) {
    cagir('kabuk_perde', { acik }).catch(YOKSAY);
  }

  function onayla(baslik, metin, onayYazisi) {
    return new Promise((coz) => {
      const cevapla = (cevap) => {
        perde.remove();
        pencereKapat(perde);
        perdeBildir(false);
        coz(cevap);
      };
      const vazgec = el('button', { type: 'button', class: 'dugme-ikinci', onclick: () => cevapla(false) }, 'Vazgeç');
      const perde = el('div', { class: 'perde' },
        el('div', {
          class: 'pencere',
          role: 'alertdialog',
          'aria-modal': 'true',
          'aria-labelledby': 'onay-baslik',
          onkeydown: (e) => {
            if (e.key === 'Escape') {
              e.stopPropagation();
              cevapla(false);
            }
          },
        },
        el('header', null, el('h2', { id: 'onay-baslik' }, baslik)),
        el('p', { style: 'color:var(--tx2);margin:6px 0 18px' }, metin),
        el('div', { style: 'display:flex;justify-content:flex-end;gap:10px;margin-bottom:14px' },
          vazgec,
          el('button', {
            type: 'button',
            class: 'dugme-ikinci',
            style: 'color:#ff8a7d',
            onclick: () => cevapla(true),
          }, onayYazisi))));
      document.body.append(perde);
      pencereAc(perde);
      perdeBildir(true);
      vazgec.focus();
    });
  }

  async function kurulumlariYenile() {
    try {
      const liste = await cagir('kurulumlar_al');
      d.kurulumlar = liste && typeof liste === 'object' ? liste : {};
      d.yer = Object.create(null);
      oynananlariAl(Object.fromEntries(Object.entries(d.kurulumlar).map(([id, k]) => [id, k && k.oynaniyor])));
    } catch (e) {
      console.warn('Kurulum listesi alınamadı:', hataYazisi(e));
    }
  }

  function bildir(mesaj, hata = false) {
    const kutu = $('bildirim');
    kutu.hidden = true;
    kutu.textContent = mesaj;
    kutu.className = hata ? 'bildirim hata' : 'bildirim';
    void kutu.offsetWidth; // restart the entrance when one message replaces another
    kutu.hidden = false;
    clearTimeout(bildirimZamanlayici);
    bildirimZamanlayici = setTimeout(() => {
      kutu.hidden = true;
    }, hata ? HATA_BILDIRIM_SURESI : BILDIRIM_SURESI);
  }

  // --------------------------------------------------- news, patch notes

  function haberKarti(h) {
    const resim = h.gorsel
      ? el('img', { src: adres(h.gorsel), alt: '', loading: 'lazy', onerror: () => resim.remove() })
      : null;
    const baglanti = h.baglanti;
    return el('button', {
      type: 'button',
      class: baglanti ? 'haber bagli' : 'haber',
      onclick: baglanti
        ? () => cagir('baglanti_ac', { adres: baglanti }).catch((e) => bildir(hataYazisi(e), true))
        : null,
    },
    resim,
    el('div', null,
      el('time', null, tarih(h.tarih)),
      el('h3', null, h.baslik),
      el('p', null, h.ozet ?? '')));
  }

  function haberleriCiz() {
    const kutu = $('haberler');
    if (!d.haberlerGeldi) {
      kutu.replaceChildren(bos('Yükleniyor…'));
      return;
    }
    const uygun = (d.haberler || []).filter((h) => h && typeof h === 'object' && (h.oyun == null || h.oyun === d.secili));
    if (!uygun.length) {
      kutu.replaceChildren(bos(d.haberler == null ? 'Haberler yüklenemedi.' : 'Şimdilik haber yok.'));
      return;
    }
    kutu.replaceChildren(...uygun.slice(0, 6).map(haberKarti));
  }

  function notKarti(n) {
    return el('article', { class: 'not' },
      el('header', null,
        el('h3', null, n.baslik || 'Sürüm ' + (n.surum ?? '')),
        el('span', { class: 'etiket' }, n.surum)),
      el('time', null, tarih(n.tarih)),
      el('ul', null, Array.isArray(n.maddeler) ? n.maddeler.map((m) => el('li', null, m)) : null));
  }

  async function notlariCiz() {
    const id = d.secili;
    const kutu = $('notlar');
    if (!Object.prototype.hasOwnProperty.call(d.notlar, id)) {
      kutu.replaceChildren(bos('Yükleniyor…'));
      if (!notIstekleri[id]) {
        notIstekleri[id] = cagir('json_al', { yol: id + '/notlar.json' })
          .catch(() => null)
          .then((cevap) => {
            d.notlar[id] = cevap;
            delete notIstekleri[id];
          });
      }
      await notIstekleri[id];
      if (d.secili !== id) return;
    }
    const liste = d.notlar[id];
    if (liste === null) {
      kutu.replaceChildren(bos('Yama notları yüklenemedi.'));
    } else if (!Array.isArray(liste) || !liste.length) {
      kutu.replaceChildren(bos('Henüz yama notu yok.'));
    } else {
      kutu.replaceChildren(...liste.slice(0, 8).map((n) => notKarti(n && typeof n === 'object' ? n : {})));
    }
  }

  // ------------------------------------------------------------- settings

  function ayarlariAc() {
    if (!$('ayarlar').hidden) return;
    $('ayar-klasor').textContent = d.bilgi.kurulumKoku;
    // The system the launcher runs on; the platform key names the builds it installs.
    const sistem = typeof d.bilgi.sistem === 'string' && d.bilgi.sistem ? d.bilgi.sistem : platformAdi(d.bilgi.platform);
    $('ayar-hakkinda').textContent = 'Oskan Client ' + d.bilgi.surum + ' · Oskan Games · ' + sistem;
    $('ayarlar').hidden = false;
    pencereAc($('ayarlar'));
    perdeBildir(true);
    $('ayarlar-kapat').focus();
    cagir('hiz_siniri_al').then(hizSiniriGoster, YOKSAY);
    cagir('otomatik_guncelleme_al').then((acik) => { $('otomatik-guncelleme').checked = acik !== false; }, YOKSAY);
  }

  async function otomatikGuncellemeAyarla() {
    const kutu = $('otomatik-guncelleme');
    try {
      kutu.checked = (await cagir('otomatik_guncelleme_ayarla', { acik: kutu.checked })) !== false;
    } catch (e) {
      kutu.checked = !kutu.checked;
      bildir(hataYazisi(e), true);
    }
  }

  const hizMetni = (mb) => (mb == null ? '' : String(mb).replace('.', ','));

  function hizSiniriGoster(mb) {
    $('hiz-siniri').value = hizMetni(mb);
  }

  async function hizSiniriKaydet(e) {
    e.preventDefault();
    const dugme = $('hiz-kaydet');
    dugme.disabled = true;
    try {
      const mb = await cagir('hiz_siniri_ayarla', { sinir: $('hiz-siniri').value });
      hizSiniriGoster(mb);
      bildir(mb == null ? 'İndirme hızı sınırı kaldırıldı.' : 'İndirme hızı sınırı: ' + hizMetni(mb) + ' MB/sn.');
    } catch (hata) {
      bildir(hataYazisi(hata), true);
    } finally {
      dugme.disabled = false;
    }
  }

  function ayarlariKapat() {
    if ($('ayarlar').hidden) return;
    $('ayarlar').hidden = true;
    perdeBildir(false);
    pencereKapat($('ayarlar'));
  }

  async function klasorSec() {
    const dugme = $('klasor-sec');
    dugme.disabled = true;
    try {
      const yol = await klasorSor('Kurulum klasörünü seç');
      if (!yol) return;
      await cagir('kurulum_koku_ayarla', { yol });
      d.bilgi = await cagir('baslangic');
      $('ayar-klasor').textContent = d.bilgi.kurulumKoku;
      bildir('Kurulum klasörü değişti. Yeni yüklemeler buraya iner.');
    } catch (e) {
      bildir(hataYazisi(e), true);
    } finally {
      dugme.disabled = false;
    }
  }

  // -------------------------------------------------------------- start-up

  function hataEkrani(mesaj) {
    $('oyun-ad').textContent = 'Bağlantı yok';
    const slogan = $('oyun-slogan');
    slogan.textContent = mesaj;
    slogan.hidden = false;
    anaDugmeyiKur('Tekrar dene');
    $('ana-dugme').addEventListener('click', () => location.reload());
    // Nothing else works without a catalog: the news and patch-note columns would wait
    // forever, and the menu and the settings would do nothing, so none of them is shown.
    document.querySelector('.alt').hidden = true;
    document.querySelector('.menu-kap').hidden = true;
    $('ayarlar-ac').hidden = true;
  }

  const CEVRIMDISI_YAZISI = {
    onbellek: 'Sunucuya ulaşılamıyor. Son kaydedilen bilgiler gösteriliyor.',
    yerel: 'Sunucuya ulaşılamıyor. Kurulu oyunlar gösteriliyor.',
  };

  function seridiCiz() {
    $('cevrimdisi-yazi').textContent = CEVRIMDISI_YAZISI[d.yerel ? 'yerel' : 'onbellek'];
    $('cevrimdisi').hidden = !d.cevrimdisi;
  }

  // A catalog of the installed games alone, from the installation records, for a launcher
  // that has neither the server nor a verified copy of the catalog: they still play.
  function yerelKatalog() {
    const liste = Object.entries(d.kurulumlar)
      .filter(([, k]) => k && typeof k === 'object')
      .map(([id, k]) => ({ id, ad: typeof k.ad === 'string' && k.ad ? k.ad : id, tur: 'kurulu', yerel: true }));
    return liste.length ? { oyunlar: liste } : null;
  }

  // The version of this platform's build that a game's patch notes were loaded for.
  function notSurumu(o) {
    const p = sunucuKaydi(o);
    return p && p.surum != null ? String(p.surum) : '';
  }

  // Answers the failure's text, or null when a catalog came.
  async function katalogYukle() {
    try {
      const cevap = await cagir('katalog_al');
      const onceki = Object.create(null);
      for (const o of oyunlar()) onceki[o.id] = notSurumu(o);
      d.katalog = cevap ? cevap.katalog : null;
      // A game whose build changed has new patch notes to show: its old ones are not kept.
      let seciliDegisti = false;
      for (const id of Object.keys(d.notlar)) {
        if (id in onceki && notSurumu(oyun(id)) !== onceki[id]) {
          delete d.notlar[id];
          seciliDegisti = seciliDegisti || id === d.secili;
        }
      }
      if (seciliDegisti) notlariCiz();
      d.cevrimdisi = !!(cevap && cevap.cevrimdisi);
      d.yerel = false;
      seridiCiz();
      return null;
    } catch (e) {
      d.cevrimdisi = true;
      if (d.katalog) seridiCiz();
      return hataYazisi(e);
    }
  }

  // "Tekrar dene" on the offline line: the catalog once more, without a restart.
  async function tekrarDene() {
    const dugme = $('cevrimdisi-dene');
    dugme.disabled = true;
    const oncekiYerel = d.yerel;
    try {
      const hata = await katalogYukle();
      if (hata) {
        bildir(hata, true);
        return;
      }
      katalogDegisti(oncekiYerel);
      if (!d.cevrimdisi) {
        bildir('Sunucuya yeniden ulaşıldı.');
        yuklenemeyenleriTekrarIste();
      }
    } finally {
      dugme.disabled = false;
      if (dugme.getClientRects().length) dugme.focus();
      else if (!$('ana-dugme').disabled) $('ana-dugme').focus();
    }
  }

  // The news and patch notes that could not be loaded while the server was away.
  function yuklenemeyenleriTekrarIste() {
    for (const id of Object.keys(d.notlar)) if (d.notlar[id] === null) delete d.notlar[id];
    notlariCiz();
    if (d.haberlerGeldi && d.haberler === null) haberleriIste();
  }

  function haberleriIste() {
    return cagir('json_al', { yol: 'haberler.json' })
      .then((liste) => { d.haberler = Array.isArray(liste) ? liste : []; }, () => { d.haberler = null; })
      .then(() => {
        d.haberlerGeldi = true;
        haberleriCiz();
      });
  }

  // After a catalog came: the selection stays if the game is still there; a catalog that
  // replaces the installed-games list draws the whole stage anew (covers, title, news).
  function katalogDegisti(tumu) {
    const ilk = oyunlar()[0];
    if (!oyun(d.secili) && ilk) sec(ilk.id);
    else if (tumu && oyun(d.secili)) sec(d.secili);
    else {
      yanPaneliCiz();
      sahneyiCiz();
    }
  }

  function bosKutuphane() {
    $('oyun-ad').textContent = 'Kütüphane boş';
    const slogan = $('oyun-slogan');
    slogan.textContent = 'Katalogda henüz oyun yok.';
    slogan.hidden = false;
    anaDugmeyiKur('Yakında', '', { pasif: true });
    for (const oge of $('menu').querySelectorAll('[data-is]')) oge.disabled = true;
    $('notlar').replaceChildren(bos('Henüz yama notu yok.'));
  }

  async function periyodikYenile() {
    if (Object.keys(d.isler).length) return;
    const oncekiYerel = d.yerel;
    if (await katalogYukle()) return;
    katalogDegisti(oncekiYerel);
  }

  // The programs running from the games' folders, as the launcher's watcher last saw them.
  function oynananlariAl(harita) {
    d.oynanan = Object.create(null);
    if (!harita || typeof harita !== 'object') return;
    for (const [id, t] of Object.entries(harita)) if (Number.isFinite(t)) d.oynanan[id] = t;
  }

  function oynananOlayi(olay) {
    const p = olay && olay.payload;
    if (!p || typeof p !== 'object') return;
    const bitenVar = Object.keys(d.oynanan).some((id) => al(p, id) == null);
    oynananlariAl(p);
    if (!d.katalog) return;
    yanPaneliCiz();
    sahneyiCiz();
    if (bitenVar) oynamaSureleriniYenile();
  }

  // A game that ended has its session counted: the installation list brings the new play
  // time, and only that is taken from it (the watcher's event says what runs).
  async function oynamaSureleriniYenile() {
    let liste;
    try {
      liste = await cagir('kurulumlar_al');
    } catch {
      return;
    }
    if (!liste || typeof liste !== 'object') return;
    for (const [id, yeni] of Object.entries(liste)) {
      const k = al(d.kurulumlar, id);
      if (!k || !yeni || typeof yeni !== 'object') continue;
      k.son_oynama = yeni.son_oynama;
      k.toplam_sure = yeni.toplam_sure;
    }
    yanPaneliCiz();
    sahneyiCiz();
  }

  function kayitliSecim() {
    try {
      return localStorage.getItem('secili');
    } catch {
      return null;
    }
  }

  function denetimleriBagla() {
    $('ana-dugme').addEventListener('click', anaDugme);
    $('menu-dugme').addEventListener('click', menuyuAcKapa);
    $('menu-dugme').addEventListener('keydown', menuDugmesiTusu);
    $('menu').addEventListener('keydown', menuTusu);
    $('cevrimdisi-dene').addEventListener('click', tekrarDene);
    for (const oge of $('menu').querySelectorAll('[data-is]')) {
      oge.addEventListener('click', () => {
        menuIsi(oge.dataset.is);
      });
    }
    document.addEventListener('click', menuyuKapat);
    $('ayarlar-ac').addEventListener('click', ayarlariAc);
    $('ayarlar-kapat').addEventListener('click', ayarlariKapat);
    $('ayarlar').addEventListener('click', (e) => {
      if (e.target === e.currentTarget) ayarlariKapat();
    });
    $('klasor-sec').addEventListener('click', klasorSec);
    $('gunluk-ac').addEventListener('click', () => cagir('gunluk_klasorunu_ac').catch((e) => bildir(hataYazisi(e), true)));
    $('siralama').value = d.siralama;
    $('siralama').addEventListener('change', siralamaDegisti);
    $('hiz-formu').addEventListener('submit', hizSiniriKaydet);
    $('otomatik-guncelleme').addEventListener('change', otomatikGuncellemeAyarla);
    $('tumunu-guncelle').addEventListener('click', tumunuGuncelle);
  }

  async function basla() {
    try {
      d.bilgi = await cagir('baslangic');
      $('launcher-surum').textContent = 'Oskan Client ' + d.bilgi.surum;
      await kopru.listen('is', ilerlemeOlayi);
      await kopru.listen('oynanan', oynananOlayi);
      document.addEventListener('keydown', sayfaTusu);
      // A click on the desktop notice of an ended job selects its game.
      await kopru.listen('sec', (e) => {
        const id = e && e.payload ? e.payload.oyun : undefined;
        if (typeof id === 'string' && oyun(id)) sec(id);
      });

      d.siralama = kayitliSiralama();
      const [katalogHatasi] = await Promise.all([katalogYukle(), kurulumlariYenile()]);
      if (katalogHatasi) {
        d.katalog = yerelKatalog();
        if (!d.katalog) {
          hataEkrani(katalogHatasi);
          return;
        }
        d.yerel = true;
        seridiCiz();
      }

      // Jobs already running when the page (re)loaded show as starting
      // until their next progress event.
      for (const [id, k] of Object.entries(d.kurulumlar)) {
        if (k && k.calisiyor && !al(d.isler, id)) d.isler[id] = { tur: 'baslangic' };
      }

      denetimleriBagla();

      const kayitli = kayitliSecim();
      const ilk = oyun(kayitli) || oyunlar()[0];
      if (ilk) sec(ilk.id);
      else bosKutuphane();
    } catch (e) {
      bildir(hataYazisi(e), true);
      return;
    }

    haberleriIste();

    setInterval(periyodikYenile, YENILEME_ARASI);
    // "Oynanıyor · 12 dk" counts on while the game runs.
    setInterval(() => {
      if (!Object.keys(d.oynanan).length) return;
      yanPaneliCiz();
      sahneyiCiz();
    }, OYNAMA_YENILEME);
  }

  basla();
})();
