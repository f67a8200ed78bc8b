/*
 * Checks a server tree in a fixed order. It reads the catalog first, then the manifest files found
 * on disk, then each announced or found manifest, and last every chunk object those manifests
 * name, spread over worker threads. The catalog pass fills the announced-build map that the
 * manifest checks compare against, and the manifest checks fill the object map that the final pass
 * reads, so the order in calistir is required. Problems from every pass go into one list under a
 * mutex and are sorted at the end, so the report does not depend on thread timing.
 */
#include "yayinci/denetim.hpp"

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "kurulum/manifest.hpp"
#include "kurulum/ozet.hpp"
#include "kurulum/parca_kaynagi.hpp"
#include "temel/dosya.hpp"
#include "temel/json.hpp"
#include "temel/klasorler.hpp"
#include "yayinci/yayin.hpp"

namespace oskan::yayinci {

namespace fs = std::filesystem;

namespace {

// One entry per (game, hash) holds the n and z first seen for that chunk and the manifest that
// first named it. A later manifest naming the same hash with different values is reported against
// that manifest.
struct NesneBilgisi {
  uint64_t n = 0;
  uint64_t z = 0;
  std::string manifest;  // the first manifest that names it
};

class Denetleyici {
 public:
  Denetleyici(const fs::path& agac, const sunucu::AcikAnahtar& anahtar)
      : agac_(agac), anahtar_(anahtar) {}

  DenetimSonucu calistir(unsigned is_parcacigi) {
    katalogu_denetle();
    agactaki_manifestleri_bul();
    for (const auto& [oyun, surum] : manifestler_) manifesti_denetle(oyun, surum);
    nesneleri_denetle(is_parcacigi);
    std::sort(s_.sorunlar.begin(), s_.sorunlar.end());
    // The result is moved out, so each Denetleyici serves a single calistir call.
    return std::move(s_);
  }

 private:
  // Locked because the worker threads of nesneleri_denetle report through it as well.
  void sorun(std::string m) {
    std::lock_guard k(m_);
    s_.sorunlar.push_back(std::move(m));
  }

  // A signed document's bytes, with its signature checked; none when the document is missing.
  std::optional<std::string> imzali_oku(const std::string& goreli) {
    auto belge = dosya_oku(agac_ / goreli);
    if (!belge) {
      sorun(goreli + ": yok ya da okunamadı");
      return std::nullopt;
    }
    // A missing or bad signature is reported, but the bytes are still returned so that the
    // contents get checked too.
    auto imza = dosya_oku(agac_ / (goreli + ".sig"));
    if (!imza) {
      sorun(goreli + ".sig: yok ya da okunamadı");
    } else if (!sunucu::imza_dogrula(*belge, *imza, anahtar_)) {
      sorun(goreli + ".sig: imza doğrulanamadı");
    }
    return belge;
  }

  void katalogu_denetle() {
    auto bayt = imzali_oku("katalog.json");
    if (!bayt) return;
    auto belge = json_oku(*bayt);
    if (!belge) {
      sorun("katalog.json: okunamadı: " + belge.hata());
      return;
    }
    const Json& k = belge->deger;
    if (!k.is_object() || !k.contains("oyunlar") || !k["oyunlar"].is_array()) {
      sorun("katalog.json: \"oyunlar\" dizisi yok");
      return;
    }
    for (const Json& g : k["oyunlar"]) {
      // Every entry is counted as a game, even one skipped below for a missing id, build for this
      // platform or version; those are skipped without a report.
      ++s_.oyun;
      if (!g.is_object() || !g.contains("id") || !g["id"].is_string()) continue;
      if (!g.contains("platformlar") || !g["platformlar"].is_object()) continue;
      const Json& p = g["platformlar"];
      if (!p.contains(kPlatform) || !p[kPlatform].is_object()) continue;
      const Json& yapi = p[kPlatform];
      if (!yapi.contains("surum") || !yapi["surum"].is_string()) continue;
      std::string oyun = g["id"].get<std::string>(), surum = yapi["surum"].get<std::string>();
      // Names that cannot appear in a server address are reported and not checked any further.
      if (!yayin_adi_gecerli(oyun) || !yayin_adi_gecerli(surum)) {
        sorun("katalog.json: \"" + oyun + "\" oyununun kimliği ya da sürümü (\"" + surum +
              "\") sunucu adresinde kullanılamaz");
        continue;
      }
      // Being a set, it merges the catalog's pairs with the ones found on disk in
      // agactaki_manifestleri_bul.
      manifestler_.insert({oyun, surum});
      duyurulan_[{oyun, surum}] = yapi;
    }
  }

  void agactaki_manifestleri_bul() {
    std::error_code ec;
    for (const auto& g : fs::directory_iterator(agac_, ec)) {
      // Symlinked game folders are skipped, and symlink_status keeps a symlinked platform folder
      // from being followed. The error_code turns an unreadable folder into no entries instead of
      // an exception.
      if (!g.is_directory() || g.is_symlink()) continue;
      const fs::path klasor = g.path() / kPlatform;
      if (!fs::is_directory(fs::symlink_status(klasor))) continue;
      for (const auto& d : fs::directory_iterator(klasor, ec)) {
        std::string ad = d.path().filename().string();
        // Requiring more than the five characters of ".json" leaves out a bare ".json". The
        // ".json.sig" companions end in ".sig" and are not taken. For example, "1.2.0.json" gives
        // version "1.2.0".
        if (!d.is_regular_file() || ad.size() <= 5 || !ad.ends_with(".json")) continue;
        manifestler_.insert({g.path().filename().string(), ad.substr(0, ad.size() - 5)});
      }
    }
  }

  void manifesti_denetle(const std::string& oyun, const std::string& surum) {
    const std::string goreli = manifest_yolu(oyun, surum);
    ++s_.manifest;
    if (!fs::exists(agac_ / goreli)) {
      // The catalog note appears when the missing pair is one the catalog announced.
      sorun(goreli + ": yok" +
            (duyurulan_.count({oyun, surum}) ? " (katalog bu sürümü duyuruyor)" : ""));
      return;
    }
    auto bayt = imzali_oku(goreli);
    if (!bayt) return;
    auto m = manifest_dogrula(*bayt, oyun, surum);
    if (!m) {
      sorun(goreli + ": " + m.hata());
      return;
    }
    if (auto d = duyurulan_.find({oyun, surum}); d != duyurulan_.end()) {
      const Json& yapi = d->second;
      // The catalog value must be an unsigned integer equal to the manifest's value; a missing
      // value or one of another type counts as a mismatch.
      auto sayi_mi = [&](const char* ad, uint64_t beklenen) {
        return yapi.contains(ad) && yapi[ad].is_number_unsigned() &&
               yapi[ad].get<uint64_t>() == beklenen;
      };
      if (!sayi_mi("indirme", m->indirme) || !sayi_mi("boyut", m->boyut)) {
        sorun("katalog.json: \"" + oyun + "\" için indirme/boyut " + goreli + " ile uyuşmuyor");
      }
    }
    // indirme sums the compressed size z of every chunk and boyut sums the file sizes; both must
    // match the manifest's own totals.
    uint64_t indirme = 0, boyut = 0;
    for (const Dosya& d : m->dosyalar) {
      boyut += d.boyut;
      for (const Parca& p : d.parcalar) {
        indirme += p.z;
        // Keyed by game and hash, so a hash shared by two games is checked once per game, and a
        // hash repeated within one game is checked once.
        auto [it, yeni] = nesneler_.try_emplace({oyun, p.h}, NesneBilgisi{p.n, p.z, goreli});
        if (!yeni && (it->second.n != p.n || it->second.z != p.z)) {
          sorun(goreli + ": " + p.h + " parçası " + it->second.manifest +
                " içindekinden farklı n/z ile anılıyor");
        }
      }
    }
    if (indirme != m->indirme || boyut != m->boyut) {
      sorun(goreli + ": \"indirme\"/\"boyut\" dosyaların toplamıyla uyuşmuyor");
    }
  }

  void nesneleri_denetle(unsigned is_parcacigi) {
    // Pointers into nesneler_ stay valid because the map is not changed while the workers run.
    std::vector<std::pair<const std::pair<std::string, std::string>*, const NesneBilgisi*>> isler;
    for (const auto& [anahtar, bilgi] : nesneler_) isler.push_back({&anahtar, &bilgi});
    std::atomic<size_t> sonraki{0};
    std::atomic<uint64_t> bayt{0};
    auto isci = [&] {
      for (;;) {
        // The atomic counter gives each index to exactly one worker, and each worker stops once
        // the counter passes the end.
        size_t i = sonraki++;
        if (i >= isler.size()) return;
        const auto& [oyun, h] = *isler[i].first;
        const NesneBilgisi& b = *isler[i].second;
        const fs::path yol = nesne_yolu(agac_, oyun, h);
        const std::string goreli = yol.lexically_relative(agac_).generic_string();
        auto govde = dosya_oku(yol);
        if (!govde) {
          sorun(goreli + ": parça nesnesi yok (" + b.manifest + ")");
          continue;
        }
        bayt += govde->size();
        // A size mismatch is reported, but decompression is still tried so that a hash problem
        // shows up as well.
        if (govde->size() != b.z) {
          sorun(goreli + ": boyutu " + std::to_string(govde->size()) + ", sürüm bilgisinde z " +
                std::to_string(b.z));
        }
        auto acik = zstd_ac(*govde, b.n);
        if (!acik) {
          sorun(goreli + ": zstd ile açılamadı ya da " + std::to_string(b.n) + " bayt vermedi");
        } else if (sha256(*acik) != h) {
          sorun(goreli + ": açılan baytların SHA-256'sı adıyla uyuşmuyor");
        }
      }
    };
    // Zero means one thread per hardware thread, and at least one when the hardware count is
    // unknown.
    unsigned n = is_parcacigi ? is_parcacigi : std::max(1u, std::thread::hardware_concurrency());
    std::vector<std::thread> iscler;
    for (unsigned i = 0; i < n; ++i) iscler.emplace_back(isci);
    for (auto& t : iscler) t.join();
    s_.nesne = isler.size();
    s_.nesne_bayti = bayt;
  }

  const fs::path agac_;
  const sunucu::AcikAnahtar& anahtar_;
  std::mutex m_;
  DenetimSonucu s_;
  std::set<std::pair<std::string, std::string>> manifestler_;      // (game, version)
  std::map<std::pair<std::string, std::string>, Json> duyurulan_;  // the catalog's build entries
  std::map<std::pair<std::string, std::string>, NesneBilgisi> nesneler_;  // (game, hash)
};

}  // namespace

DenetimSonucu agaci_denetle(const fs::path& agac, const sunucu::AcikAnahtar& anahtar,
                            unsigned is_parcacigi) {
  return Denetleyici(agac, anahtar).calistir(is_parcacigi);
}

}  // namespace oskan::yayinci
