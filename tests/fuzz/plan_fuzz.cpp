// Fuzz target: from manifests and a folder to the job's plan. The input describes a new
// version (paths, contents, chunk boundaries, listed digests), optionally the installed one
// (written as the local manifest), a repair flag, and what the install folder holds at each
// path (nothing, either version's bytes, other bytes of the same or another size, a folder, a
// link to a file outside, a link on the way). The new manifest goes through the server
// manifest's validation and the old one through the local manifest reader; the check stage
// then runs on the runtime over the real folder, and the chunk index is built from its list.
// Checked against a reference that walks the folder with lstat:
//   - the check fails exactly when a link stands on the way to some listed file, and names it;
//   - otherwise the download list is, in ascending order, every file that is not a regular
//     file of its listed size, or is one whose bytes do not match its digest (a file the old
//     version lists with the same digest is trusted unread, unless repairing);
//   - the chunk index holds, in insertion order, the chunks of the old version's files that
//     the new one drops or downloads, then of the new version's files that are kept or that
//     the old version lists at another size, each only when it is a regular file of its
//     listed size reached without links, at the offset its chunks give.
#include <fuzzer/FuzzedDataProvider.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <map>

#include "fuzz/ortak.hpp"
#include "kurulum/denetim.hpp"
#include "kurulum/guvenli_yol.hpp"
#include "kurulum/ozet.hpp"
#include "kurulum/parca_kaynagi.hpp"

namespace {

namespace fs = std::filesystem;
using oskan::fuzz::bulgu;

constexpr const char* kOyun = "fernquarry";
constexpr const char* kSurum = "2.0";

enum class Durum { yok, yeni, eski, ayni_boyut, baska, klasor, baglanti, yolda_baglanti, son };

struct Senaryo {
  std::map<std::string, std::string> yeni, eski;  // path -> bytes
  bool eski_var = false, onar = false;
};

// A path: mostly from a small pool so versions share paths and folders, sometimes the input's.
std::string yol_sec(FuzzedDataProvider& v) {
  static const char* kHavuz[] = {"oyun", "a", "b.pak", "d/c", "d/e", "d/f/g", "x", "x/y", "e"};
  if (v.ConsumeIntegralInRange<int>(0, 7) == 0) return v.ConsumeRandomLengthString(12);
  return kHavuz[v.ConsumeIntegralInRange<size_t>(0, std::size(kHavuz) - 1)];
}

oskan::Dosya dosya_yap(FuzzedDataProvider& v, const std::string& yol, const std::string& bayt) {
  oskan::Dosya d{yol, bayt.size(), oskan::sha256(bayt), {}, false};
  // A listed digest that does not match the bytes now and then.
  if (v.ConsumeIntegralInRange<int>(0, 9) == 0) d.sha256 = oskan::sha256(bayt + "!");
  for (size_t bas = 0; bas < bayt.size();) {
    size_t n = v.ConsumeIntegralInRange<size_t>(1, bayt.size() - bas);
    std::string p = bayt.substr(bas, n);
    d.parcalar.push_back({oskan::sha256(p), n, n + 9});
    bas += n;
  }
  return d;
}

oskan::Manifest manifest_yap(FuzzedDataProvider& v,
                             const std::map<std::string, std::string>& dosyalar,
                             const std::string& surum) {
  oskan::Manifest m;
  m.oyun = kOyun;
  m.platform = "macos";
  m.surum = surum;
  m.calistir = dosyalar.empty() ? "oyun" : dosyalar.begin()->first;
  for (const auto& [yol, bayt] : dosyalar) {
    m.dosyalar.push_back(dosya_yap(v, yol, bayt));
    m.boyut += bayt.size();
    for (const auto& p : m.dosyalar.back().parcalar) m.indirme += p.z;
  }
  // The listed order is the input's, not the map's.
  for (size_t i = m.dosyalar.size(); i > 1; --i) {
    std::swap(m.dosyalar[i - 1], m.dosyalar[v.ConsumeIntegralInRange<size_t>(0, i - 1)]);
  }
  return m;
}

void yaz(const fs::path& yol, const std::string& bayt) {
  std::error_code h;
  fs::create_directories(yol.parent_path(), h);
  if (h) return;  // a file stands where a folder would go: the path stays unreachable
  // Nothing replaces what an earlier path made here (a folder, a link): the path keeps it.
  if (fs::exists(fs::symlink_status(yol, h))) return;
  oskan::fuzz::dosyaya_yaz(yol, bayt);
}

// How the reference sees a path: reached through a link on the way, not a regular file of
// the size, or a regular file of the size (then its bytes).
struct Gorunum {
  bool yolda_baglanti = false;
  std::optional<std::string> bayt;  // set when a regular file of the listed size
};

Gorunum bak(const fs::path& kok, const std::string& yol, uint64_t boyut) {
  Gorunum g;
  fs::path simdiki = kok;
  fs::path goreli(yol);
  auto son = std::prev(goreli.end());
  for (auto it = goreli.begin(); it != goreli.end(); ++it) {
    simdiki /= *it;
    struct stat b {};
    if (::lstat(simdiki.c_str(), &b) != 0) return g;
    if (it != son) {
      if (S_ISLNK(b.st_mode)) {
        g.yolda_baglanti = true;
        return g;
      }
      if (!S_ISDIR(b.st_mode)) return g;
      continue;
    }
    if (!S_ISREG(b.st_mode) || static_cast<uint64_t>(b.st_size) != boyut) return g;
    std::ifstream f(simdiki, std::ios::binary);
    g.bayt = std::string(std::istreambuf_iterator<char>(f), {});
  }
  return g;
}

oskan::Calisma& calisma() {
  static oskan::Calisma c(1, 2);
  return c;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* veri, size_t boyut) {
  static const fs::path taban = oskan::fuzz::gecici_veri_klasoru().parent_path();
  const fs::path kok = taban / "oyun";
  const fs::path dis = taban / "dis";
  std::error_code h;
  fs::remove_all(kok, h);
  fs::remove_all(dis, h);
  fs::create_directories(kok);
  fs::create_directories(dis);

  FuzzedDataProvider v(veri, boyut);
  Senaryo s;
  s.eski_var = v.ConsumeBool();
  s.onar = v.ConsumeBool();
  for (int i = v.ConsumeIntegralInRange<int>(1, 6); i > 0; --i) {
    std::string yol = yol_sec(v);
    s.yeni[yol] = v.ConsumeRandomLengthString(40);
  }
  if (s.eski_var) {
    for (int i = v.ConsumeIntegralInRange<int>(0, 6); i > 0; --i) {
      std::string yol = yol_sec(v);
      auto ayni = s.yeni.find(yol);
      // Often the same bytes as the new version: an unchanged file.
      s.eski[yol] =
          ayni != s.yeni.end() && v.ConsumeBool() ? ayni->second : v.ConsumeRandomLengthString(40);
    }
  }
  oskan::Manifest yeni_m = manifest_yap(v, s.yeni, kSurum);
  oskan::Manifest eski_m = manifest_yap(v, s.eski, "1.0");

  // The new manifest as the server sends it; refused ones are the manifest target's concern.
  auto yeni = oskan::manifest_dogrula(oskan::manifest_yaz(yeni_m), kOyun, kSurum);
  if (!yeni) return 0;
  // Paths of invalid UTF-8 come back with U+FFFD from writing: not this target's matter.
  if (!(*yeni == yeni_m)) return 0;

  // The folder, path by path in the new version's order, then the old one's.
  std::vector<std::string> yollar;
  for (const auto& d : yeni_m.dosyalar) yollar.push_back(d.yol);
  for (const auto& d : eski_m.dosyalar) {
    if (!s.yeni.count(d.yol)) yollar.push_back(d.yol);
  }
  int dis_sayac = 0;
  for (const std::string& yol : yollar) {
    // A path no manifest may name is never made (it could be the launcher's own folder).
    if (!oskan::guvenli_goreli_yol(yol)) continue;
    auto durum =
        static_cast<Durum>(v.ConsumeIntegralInRange<int>(0, static_cast<int>(Durum::son) - 1));
    std::string yeni_bayt = s.yeni.count(yol) ? s.yeni[yol] : std::string();
    std::string eski_bayt = s.eski.count(yol) ? s.eski[yol] : yeni_bayt;
    const fs::path tam = kok / yol;
    switch (durum) {
      case Durum::yok:
        break;
      case Durum::yeni:
        yaz(tam, yeni_bayt);
        break;
      case Durum::eski:
        yaz(tam, eski_bayt);
        break;
      case Durum::ayni_boyut: {
        std::string b = yeni_bayt;
        for (char& c : b) c = static_cast<char>(c ^ 0x5A);
        yaz(tam, b);
        break;
      }
      case Durum::baska:
        yaz(tam, v.ConsumeRandomLengthString(40));
        break;
      case Durum::klasor:
        yaz(tam / "icinde", "x");
        break;
      case Durum::baglanti:
      case Durum::yolda_baglanti: {
        // A link to bytes that would pass, outside the folder.
        fs::path hedef = dis / std::to_string(dis_sayac++);
        fs::path goreli(yol);
        bool yolda = durum == Durum::yolda_baglanti && ++goreli.begin() != goreli.end();
        fs::path baglanti = yolda ? kok / *goreli.begin() : tam;
        fs::path icerik = yolda ? hedef / goreli.lexically_relative(*goreli.begin()) : hedef;
        yaz(icerik, yeni_bayt);
        fs::create_directories(baglanti.parent_path(), h);
        if (!fs::exists(fs::symlink_status(baglanti, h)))
          fs::create_symlink(yolda ? hedef : icerik, baglanti, h);
        break;
      }
      case Durum::son:
        break;
    }
  }

  // The old manifest as the installed version's local manifest.
  // A local manifest naming a path no manifest may name counts as damaged: no old version.
  std::optional<oskan::Manifest> eski;
  if (s.eski_var) {
    fs::create_directories(kok / ".launcher");
    oskan::fuzz::dosyaya_yaz(kok / ".launcher/manifest.json", oskan::manifest_yaz(eski_m));
    eski = oskan::yerel_manifest_oku(kok);
    bool guvenli = oskan::guvenli_goreli_yol(eski_m.calistir);
    for (const auto& d : eski_m.dosyalar) guvenli = guvenli && oskan::guvenli_goreli_yol(d.yol);
    if (eski.has_value() != guvenli) {
      bulgu(std::string("the local manifest reader ") + (eski ? "accepted" : "refused") +
            " a manifest whose paths are " + (guvenli ? "safe" : "not all safe"));
    }
    if (eski && !(*eski == eski_m)) return 0;  // U+FFFD again, as above
  }

  // The reference, from the folder as it is before the check.
  std::map<std::string, std::string> eski_ozetler;
  if (eski) {
    for (const auto& d : eski->dosyalar) eski_ozetler[d.yol] = d.sha256;
  }
  std::optional<std::string> beklenen_baglanti;
  std::vector<size_t> beklenen_liste;
  for (size_t i = 0; i < yeni->dosyalar.size(); ++i) {
    const auto& d = yeni->dosyalar[i];
    Gorunum g = bak(kok, d.yol, d.boyut);
    if (g.yolda_baglanti) {
      beklenen_baglanti = d.yol;
      break;
    }
    if (!g.bayt) {
      beklenen_liste.push_back(i);
      continue;
    }
    auto it = eski_ozetler.find(d.yol);
    if (!s.onar && it != eski_ozetler.end() && it->second == d.sha256) continue;
    if (oskan::sha256(*g.bayt) != d.sha256) beklenen_liste.push_back(i);
  }

  auto is = std::make_shared<oskan::IsGirdisi>(oskan::IsGirdisi{
      .oyun = kOyun,
      .onar = s.onar,
      .klasor = kok,
      .yeni = *yeni,
      .eski = eski,
      .iptal = std::make_shared<std::atomic<bool>>(false),
      .calisma = calisma(),
  });
  auto liste = asio::co_spawn(calisma().isci(), oskan::denetim_asamasi(is), asio::use_future).get();
  if (beklenen_baglanti) {
    if (liste) bulgu("the check went on past a link on the way to " + *beklenen_baglanti);
    if (liste.hata().rfind(oskan::kBaglantiVar, 0) != 0) {
      bulgu("the check failed without naming the link: " + liste.hata());
    }
    return 0;
  }
  if (!liste) bulgu("the check failed: " + liste.hata());
  if (*liste != beklenen_liste) bulgu("the download list differs from the reference");

  // The chunk index from that list.
  std::set<std::string> yeni_yollar, indirilecek;
  for (const auto& d : yeni->dosyalar) yeni_yollar.insert(d.yol);
  for (size_t i : *liste) indirilecek.insert(yeni->dosyalar[i].yol);
  std::map<std::string, uint64_t> eski_boyutlar;
  oskan::ParcaDizini beklenen_dizin;
  auto ekle = [&](const oskan::Dosya& d) {
    Gorunum g = bak(kok, d.yol, d.boyut);
    if (!g.bayt) return;
    uint64_t konum = 0;
    for (const auto& p : d.parcalar) {
      beklenen_dizin[p.h].push_back({d.yol, konum});
      konum += p.n;
    }
  };
  if (eski) {
    for (const auto& d : eski->dosyalar) {
      eski_boyutlar[d.yol] = d.boyut;
      if (!yeni_yollar.count(d.yol) || indirilecek.count(d.yol)) ekle(d);
    }
  }
  for (const auto& d : yeni->dosyalar) {
    auto eb = eski_boyutlar.find(d.yol);
    if (!indirilecek.count(d.yol) || eb == eski_boyutlar.end() || eb->second != d.boyut) ekle(d);
  }
  auto dizin = oskan::parca_dizini_kur(is->kok->fd(), eski ? &*eski : nullptr, *yeni, *liste);
  if (dizin.size() != beklenen_dizin.size()) bulgu("the chunk index has other chunks");
  for (const auto& [h, yerler] : beklenen_dizin) {
    auto it = dizin.find(h);
    if (it == dizin.end() || it->second.size() != yerler.size())
      bulgu("the chunk index misses places");
    for (size_t k = 0; k < yerler.size(); ++k) {
      if (it->second[k].yol != yerler[k].yol || it->second[k].konum != yerler[k].konum) {
        bulgu("the chunk index has other places for a chunk");
      }
    }
  }
  return 0;
}
