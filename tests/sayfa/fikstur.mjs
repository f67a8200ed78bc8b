// Demo data for the page tests: two games, news and patch notes, shaped
// like the native commands' answers.

export const KURULUM_KOKU = '/Users/deniz/Library/Application Support/Oskan Client/Oyunlar';

export function bilgi(sunucu) {
  return { platform: 'macos', sunucu, surum: '0.1.0', kurulumKoku: KURULUM_KOKU };
}

export function fernquarry(ek = {}) {
  return {
    id: 'fernquarry',
    ad: 'FernQuarry',
    tur: 'kurulu',
    slogan: 'Terk edilmiş taş ocağının basamaklarında, eğrelti otlarının arasında kaybolmuş bir yolu ara.',
    renk: '#e3a63b',
    site: 'https://oskangames.com/fernquarry',
    ikon: 'fernquarry/ikon.png',
    platformlar: {
      macos: { surum: '1.4.2', indirme: 1288490189, boyut: 2684354560 },
      windows: { surum: '1.4.2', indirme: 1310720000, boyut: 2747269120 },
    },
    ...ek,
  };
}

export function glimmo(ek = {}) {
  return {
    id: 'glimmo',
    ad: 'Glimmo',
    tur: 'web',
    slogan: 'Parıldayan taşları eşleştir, zincirleri patlat, arkadaşlarınla aynı tahtada yarış.',
    renk: '#ff5fa2',
    adres: 'https://glimmo.oskangames.com:8443/oyna',
    site: 'https://glimmo.oskangames.com',
    ...ek,
  };
}

export function katalog(oyunlar = [fernquarry(), glimmo()]) {
  return { surum: 7, oyunlar };
}

export function haberler() {
  return [
    {
      oyun: 'fernquarry',
      gorsel: 'resim/fernquarry.webp',
      tarih: '2025-03-05',
      baslik: 'FernQuarry 1.4: Kuzey ocağı açıldı',
      ozet: 'Yeni bölge, üç yeni alet ve gece boyunca değişen ışık.',
      baglanti: 'https://oskangames.com/haber/fernquarry-1-4',
    },
    {
      gorsel: 'resim/glimmo.jpg',
      tarih: '2025-02-18',
      baslik: 'Oskan Client artık macOS için hazır',
      ozet: 'Oyunlarını tek yerden yükle, güncelle ve başlat.',
      baglanti: 'https://oskangames.com/haber/client',
    },
    {
      oyun: 'glimmo',
      gorsel: 'resim/glimmo.jpg',
      tarih: '2025-02-02',
      baslik: 'Glimmo turnuvası başlıyor',
      ozet: 'Her hafta sonu en yüksek zinciri kuran kazanır.',
    },
    {
      tarih: '2025-01-20',
      baslik: 'Kış indirimi sona erdi',
      ozet: 'Katılan herkese teşekkürler.',
    },
  ];
}

export function notlar(oyun) {
  if (oyun === 'glimmo') {
    return [
      { surum: '2.3', baslik: 'Parıltı zinciri', tarih: '2025-02-28', maddeler: ['Zincir çarpanı 8x’e çıktı.', 'Yeni renk körlüğü teması.'] },
      { surum: '2.2', tarih: '2025-01-30', maddeler: ['Arkadaş listesi eklendi.'] },
    ];
  }
  return [
    {
      surum: '1.4.2',
      baslik: 'Kuzey ocağı',
      tarih: '2025-03-05',
      maddeler: ['Kuzey ocağı bölgesi eklendi.', 'Gece ışığı artık mevsime göre değişiyor.', 'Kazma titreşimi azaltıldı.'],
    },
    { surum: '1.4.1', tarih: '2025-02-12', maddeler: ['Kayıt dosyası bozulmasına yol açan hata giderildi.'] },
    { surum: '1.4.0', baslik: 'Eğrelti bahçesi', tarih: '2025-01-22', maddeler: ['Bahçe sistemi.', 'Yeni müzik.'] },
  ];
}

// The default answers of the stand-in bridge, keyed by command (json_al by
// command and path).
export function yanitlar(sunucu) {
  return {
    baslangic: { deger: bilgi(sunucu) },
    katalog_al: { deger: { katalog: katalog(), cevrimdisi: false } },
    kurulumlar_al: { deger: {} },
    'json_al haberler.json': { deger: haberler() },
    'json_al fernquarry/notlar.json': { deger: notlar('fernquarry') },
    'json_al glimmo/notlar.json': { deger: notlar('glimmo') },
    kur: { deger: null },
    iptal: { deger: null },
    oyna: { deger: null },
    kaldir: { deger: null },
    klasoru_ac: { deger: null },
    gunluk_klasorunu_ac: { deger: null },
    baglanti_ac: { deger: null },
    kurulum_koku_ayarla: { deger: null },
    kabuk_klasor_sec: { deger: null },
    kabuk_perde: { deger: null },
    simdi_indir: { deger: null },
    otomatik_guncelleme_al: { deger: true },
    otomatik_guncelleme_ayarla: { deger: false },
  };
}
