/*
 * Reads, validates and writes the JSON manifest. cevir walks the parsed document through Nesne,
 * which turns any missing, duplicate or wrongly typed field into an OkumaHatasi that manifest_oku
 * returns as the error. manifest_dogrula then applies the server rules: format 1, safe and unique
 * paths, chunk sums matching file sizes, totals within 64 bits, and the expected game, platform
 * and version. yerel_manifest_oku accepts a local file after only the path checks, and
 * manifest_yaz writes the same fields back.
 */
#include "kurulum/manifest.hpp"

#include <limits>
#include <set>

#include "kurulum/ad_esitligi.hpp"
#include "kurulum/guvenli_yol.hpp"
#include "kurulum/oyun_klasoru.hpp"
#include "temel/dosya.hpp"
#include "temel/klasorler.hpp"

namespace oskan {

namespace {

// Thrown from the reading helpers and caught only in manifest_oku, which turns it into the
// returned error.
struct OkumaHatasi {
  std::string aciklama;
};

// Reads the members of one object of the document, knowing where it sits so that a member
// given twice is caught.
class Nesne {
 public:
  // yer is this object's location in the document: empty for the root, "/dosyalar/2" for the third
  // file.
  Nesne(const JsonBelge& belge, const Json& deger, std::string yer)
      : belge_(belge), deger_(deger), yer_(std::move(yer)) {
    if (!deger_.is_object()) throw OkumaHatasi{"expected an object at " + yer_or_root()};
  }

  const Json& alan(const char* ad) const {
    auto it = deger_.find(ad);
    if (it == deger_.end())
      throw OkumaHatasi{"missing field `" + std::string(ad) + "` at " + yer_or_root()};
    // Duplicates are looked up by location, e.g. "/dosyalar/0/yol", so a member given twice fails
    // as soon as it is read.
    if (belge_.yinelendi(yer_ + "/" + ad)) {
      throw OkumaHatasi{"duplicate field `" + std::string(ad) + "` at " + yer_or_root()};
    }
    return *it;
  }
  // Only tests presence, for optional members; reading one still goes through alan and its
  // duplicate check.
  bool var(const char* ad) const { return deger_.contains(ad); }

  std::string metin(const char* ad) const {
    const Json& d = alan(ad);
    if (!d.is_string()) throw tur_hatasi(ad, "a string");
    return d.get<std::string>();
  }
  // With a bound the value must fit within it and the error names u32; without one, any unsigned
  // 64-bit value passes. Negative or fractional numbers fail is_number_unsigned, so bicim -1 and
  // bicim 4294967296 both fail.
  uint64_t sayi(const char* ad, uint64_t en_cok = std::numeric_limits<uint64_t>::max()) const {
    const Json& d = alan(ad);
    if (!d.is_number_unsigned() || d.get<uint64_t>() > en_cok) {
      throw tur_hatasi(ad, en_cok == std::numeric_limits<uint64_t>::max() ? "u64" : "u32");
    }
    return d.get<uint64_t>();
  }
  bool mantik(const char* ad) const {
    const Json& d = alan(ad);
    if (!d.is_boolean()) throw tur_hatasi(ad, "a boolean");
    return d.get<bool>();
  }
  const Json& dizi(const char* ad) const {
    const Json& d = alan(ad);
    if (!d.is_array()) throw tur_hatasi(ad, "a sequence");
    return d;
  }
  std::string alt_yer(const char* ad, size_t i) const {
    return yer_ + "/" + ad + "/" + std::to_string(i);
  }

 private:
  OkumaHatasi tur_hatasi(const char* ad, const char* beklenen) const {
    return {"invalid type for field `" + std::string(ad) + "` at " + yer_or_root() + ": expected " +
            beklenen};
  }
  // The root's empty location is shown as "/" in messages.
  std::string yer_or_root() const { return yer_.empty() ? "/" : yer_; }

  // References into the caller's document: a Nesne must not outlive belge, which holds for each
  // one made inside cevir.
  const JsonBelge& belge_;
  const Json& deger_;
  std::string yer_;
};

Manifest cevir(const JsonBelge& belge) {
  Nesne k(belge, belge.deger, "");
  Manifest m;
  m.bicim = static_cast<uint32_t>(k.sayi("bicim", std::numeric_limits<uint32_t>::max()));
  m.oyun = k.metin("oyun");
  m.platform = k.metin("platform");
  m.surum = k.metin("surum");
  m.calistir = k.metin("calistir");
  m.boyut = k.sayi("boyut");
  m.indirme = k.sayi("indirme");
  const Json& dosyalar = k.dizi("dosyalar");
  m.dosyalar.reserve(dosyalar.size());
  for (size_t i = 0; i < dosyalar.size(); ++i) {
    std::string yer = k.alt_yer("dosyalar", i);
    Nesne d(belge, dosyalar[i], yer);
    Dosya f;
    f.yol = d.metin("yol");
    f.boyut = d.sayi("boyut");
    f.sha256 = d.metin("sha256");
    const Json& parcalar = d.dizi("parcalar");
    f.parcalar.reserve(parcalar.size());
    for (size_t j = 0; j < parcalar.size(); ++j) {
      // Chunk locations extend the file's, e.g. "/dosyalar/2/parcalar/0".
      Nesne p(belge, parcalar[j], yer + "/parcalar/" + std::to_string(j));
      f.parcalar.push_back({p.metin("h"), p.sayi("n"), p.sayi("z")});
    }
    // A missing calistirilabilir leaves the default false.
    if (d.var("calistirilabilir")) f.calistirilabilir = d.mantik("calistirilabilir");
    m.dosyalar.push_back(std::move(f));
  }
  return m;
}

// Adds to a running total; false when the sum does not fit in 64 bits.
bool topla(uint64_t& toplam, uint64_t deger) {
  // On overflow the builtin still stores the wrapped sum, so after false toplam is meaningless and
  // the caller must stop.
  return !__builtin_add_overflow(toplam, deger, &toplam);
}

}  // namespace

bool sha256_metni_mi(std::string_view s) {
  // Exactly 64 lower-case hex digits; an upper-case digit is refused.
  if (s.size() != 64) return false;
  for (char c : s) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

Sonuc<Manifest> manifest_oku(std::string_view bayt) {
  auto belge = json_oku(bayt);
  if (!belge) return std::move(belge).hatayi_al();
  try {
    return cevir(*belge);
  } catch (const OkumaHatasi& h) {
    return Hata{h.aciklama};
  }
}

Sonuc<Manifest> manifest_dogrula(std::string_view bayt, const std::string& oyun,
                                 const std::string& surum) {
  auto okunan = manifest_oku(bayt);
  if (!okunan) return Hata{"Sürüm bilgisi okunamadı: " + okunan.hata()};
  Manifest& m = *okunan;
  const std::string gecersiz = "Sürüm bilgisi geçersiz: ";
  // Any format other than 1 is refused with a request to update.
  if (m.bicim != 1) {
    return Hata{"Bu sürüm launcher'ın daha yeni bir sürümünü gerektiriyor. Launcher'ı güncelle."};
  }
  if (!guvenli_goreli_yol(m.calistir)) return Hata{gecersiz + "çalıştırılacak dosya"};
  // Views into m's own strings, which stay alive and unchanged while the set is used.
  std::set<std::string_view> yollar;
  AdYerleri yerler;
  // Every sum the job makes of these sizes (bytes to write, to check, to download) stays
  // within these totals, so a manifest whose totals fit cannot wrap a counter.
  uint64_t tum_boyut = 0, tum_z = 0;
  for (const Dosya& d : m.dosyalar) {
    if (!guvenli_goreli_yol(d.yol) || !sha256_metni_mi(d.sha256)) return Hata{gecersiz + d.yol};
    if (!yollar.insert(d.yol).second) return Hata{gecersiz + "aynı dosya iki kez"};
    if (!yerler.ekle(d.yol)) return Hata{gecersiz + d.yol};
    uint64_t toplam_n = 0, toplam_z = 0;
    bool sigdi = true;
    for (const Parca& p : d.parcalar) {
      // Each chunk is 1 byte to kEnBuyukParca (64 MiB) uncompressed.
      if (!sha256_metni_mi(p.h) || p.n < 1 || p.n > kEnBuyukParca) return Hata{gecersiz + d.yol};
      // Once a sum overflows, the short-circuit skips the remaining additions.
      sigdi = sigdi && topla(toplam_n, p.n) && topla(toplam_z, p.z);
    }
    // The chunks must add up exactly to the file: a chunk of 64 MiB plus one of 10 bytes only fits
    // boyut 67108874.
    if (!sigdi || toplam_n != d.boyut) return Hata{gecersiz + d.yol};
    if (!topla(tum_boyut, d.boyut) || !topla(tum_z, toplam_z)) return Hata{gecersiz + d.yol};
  }
  // Identity is compared only after the structure has passed, so a malformed manifest is reported
  // as invalid.
  if (m.oyun != oyun || m.platform != kPlatform || m.surum != surum) {
    return Hata{"Sunucudaki sürüm bilgisi tutarsız."};
  }
  return okunan;
}

std::string manifest_yaz(const Manifest& m) {
  Json j = Json::object();
  j["bicim"] = m.bicim;
  j["oyun"] = m.oyun;
  j["platform"] = m.platform;
  j["surum"] = m.surum;
  j["calistir"] = m.calistir;
  j["boyut"] = m.boyut;
  j["indirme"] = m.indirme;
  Json dosyalar = Json::array();
  for (const Dosya& d : m.dosyalar) {
    Json f = Json::object();
    f["yol"] = d.yol;
    f["boyut"] = d.boyut;
    f["sha256"] = d.sha256;
    Json parcalar = Json::array();
    for (const Parca& p : d.parcalar) {
      Json pj = Json::object();
      pj["h"] = p.h;
      pj["n"] = p.n;
      pj["z"] = p.z;
      parcalar.push_back(std::move(pj));
    }
    f["parcalar"] = std::move(parcalar);
    // The flag is written only when true, matching the reader, which takes its absence as false.
    if (d.calistirilabilir) f["calistirilabilir"] = true;
    dosyalar.push_back(std::move(f));
  }
  j["dosyalar"] = std::move(dosyalar);
  return json_yaz(j);
}

std::optional<Manifest> yerel_manifest_oku(const std::filesystem::path& kurulum_klasoru) {
  int hata = 0;
  auto kok = OyunKlasoru::ac(kurulum_klasoru, false, hata);
  if (!kok) return std::nullopt;
  // Read through the opened folder's descriptor, relative to the install folder.
  auto bayt = icerik_oku(kok->fd(), ".launcher/manifest.json");
  if (!bayt) return std::nullopt;
  auto m = manifest_oku(*bayt);
  // The local file gets only the reading rules and the path checks below, not manifest_dogrula's
  // hash, chunk and identity checks.
  if (!m) return std::nullopt;
  // What it names is removed, copied from and started: a path that would not pass in a
  // server's manifest makes the whole file count as damaged.
  if (!guvenli_goreli_yol(m->calistir)) return std::nullopt;
  for (const Dosya& d : m->dosyalar) {
    if (!guvenli_goreli_yol(d.yol)) return std::nullopt;
  }
  return std::move(m).deger();
}

std::string manifest_yolu(const std::string& oyun, const std::string& surum) {
  // Joins id, platform and version: oyun "x" with surum "1.2" gives "x/" + kPlatform +
  // "/1.2.json".
  return oyun + "/" + kPlatform + "/" + surum + ".json";
}

}  // namespace oskan
