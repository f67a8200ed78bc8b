/*
 * Keeps the download queue as JSON in the application-data folder and changes it only through
 * kuyrugu_guncelle, which takes Durum's file lock, re-reads the file, lets a callback edit the
 * vector and writes it back atomically. coz turns the document into a Kuyruk and rejects the whole
 * file on any malformed entry or repeated game, while json writes every entry back with all four
 * fields. kuyruga_gir, kuyruktan_cik and one_al are callbacks on that path; the last two go
 * through girdiyi_degistir, which also reports whether the game had an entry. kuyrugu_oku and
 * kuyruktaki_yer read without the lock.
 */
#include "uygulama/kuyruk.hpp"

#include <algorithm>
#include <set>

#include "temel/dosya.hpp"
#include "temel/hata_metni.hpp"
#include "temel/json.hpp"
#include "temel/klasorler.hpp"
#include "uygulama/durum.hpp"
#include "uygulama/is_kilidi.hpp"

namespace oskan {

namespace fs = std::filesystem;

namespace {

fs::path kuyruk_dosyasi() {
  return uygulama_veri_klasoru() / "kuyruk.json";
}

// {"sira": [{"oyun": …, "onar": …, "otomatik": …, "benimsenen": … or null}, …]}
std::optional<Kuyruk> coz(const JsonBelge& belge) {
  const Json& kok = belge.deger;
  if (!kok.is_object() || belge.yinelendi("/sira")) return std::nullopt;
  auto sira = kok.find("sira");
  if (sira == kok.end() || !sira->is_array()) return std::nullopt;
  Kuyruk kuyruk;
  // Holds every game id seen so far: a second entry for the same game makes insert report false,
  // and the whole queue then reads as damaged.
  std::set<std::string> gorulen;
  for (size_t i = 0; i < sira->size(); ++i) {
    const Json& g = (*sira)[i];
    const std::string yer = "/sira/" + std::to_string(i);
    if (!g.is_object()) return std::nullopt;
    for (const char* ad : {"oyun", "onar", "otomatik", "benimsenen"}) {
      if (belge.yinelendi(yer + "/" + ad)) return std::nullopt;
    }
    auto oyun = g.find("oyun");
    if (oyun == g.end() || !oyun->is_string() || !gorulen.insert(*oyun).second) {
      return std::nullopt;
    }
    bool onar = false, otomatik = false;
    // A missing "onar" or "otomatik" stays false; a present value that is not a boolean rejects
    // the whole file.
    for (auto [ad, hedef] : {std::pair{"onar", &onar}, {"otomatik", &otomatik}}) {
      auto it = g.find(ad);
      if (it == g.end()) continue;
      if (!it->is_boolean()) return std::nullopt;
      *hedef = it->get<bool>();
    }
    auto b = g.find("benimsenen");
    // An absent or null "benimsenen" both mean no adopted folder, so {"oyun": "x", "benimsenen":
    // null} gives x with none; any other non-string rejects the file.
    const bool benimsenen = b != g.end() && !b->is_null();
    if (benimsenen && !b->is_string()) return std::nullopt;
    kuyruk.push_back({*oyun, onar, otomatik});
    if (benimsenen) kuyruk.back().benimsenen = b->get<std::string>();
  }
  return kuyruk;
}

Json json(const Kuyruk& kuyruk) {
  Json sira = Json::array();
  for (const auto& g : kuyruk) {
    sira.push_back({{"oyun", g.oyun},
                    {"onar", g.onar},
                    {"otomatik", g.otomatik},
                    {"benimsenen", g.benimsenen ? Json(*g.benimsenen) : Json(nullptr)}});
  }
  return Json{{"sira", std::move(sira)}};
}

auto bul(Kuyruk& k, const std::string& oyun) {
  return std::find_if(k.begin(), k.end(), [&](const auto& g) { return g.oyun == oyun; });
}

// Under the file lock, applies `islem` to the game's entry when it has one; whether it had.
Sonuc<bool> girdiyi_degistir(Durum& durum, const std::string& oyun,
                             const std::function<void(Kuyruk&, Kuyruk::iterator)>& islem) {
  bool vardi = false;
  auto s = kuyrugu_guncelle(durum, [&](Kuyruk& k) {
    auto it = bul(k, oyun);
    vardi = it != k.end();
    if (vardi) islem(k, it);
    // When the game has no entry, the callback returns false, so the file is not rewritten.
    return vardi;
  });
  // A lock or write failure passes on as is; otherwise vardi holds what the callback found.
  if (!s) return std::move(s).hatayi_al();
  return vardi;
}

}  // namespace

std::optional<Kuyruk> kuyrugu_oku() {
  auto icerik = duzenli_dosya_oku(kuyruk_dosyasi());
  if (!icerik) return std::nullopt;
  auto belge = json_oku(*icerik);
  if (!belge) return std::nullopt;
  return coz(*belge);
}

Sonuc<void> kuyrugu_guncelle(Durum& durum, const std::function<bool(Kuyruk&)>& degistir) {
  auto kilit = durum.dosya_kilidi_al();
  if (!kilit) return std::move(kilit).hatayi_al();
  // A missing or damaged file reads as empty, so the next write replaces a damaged file with only
  // what the callback leaves.
  Kuyruk kuyruk = kuyrugu_oku().value_or(Kuyruk{});
  // Returning false skips the write and still counts as success.
  if (!degistir(kuyruk)) return {};
  auto s = json_atomik_yaz(kuyruk_dosyasi(), json(kuyruk));
  // Called whether or not the write succeeded; the write's result is what the caller gets.
  gecici_artiklari_sil(kuyruk_dosyasi());
  return s;
}

Sonuc<void> kuyruga_gir(Durum& durum, const KuyrukGirdisi& girdi) {
  return kuyrugu_guncelle(durum, [&](Kuyruk& k) {
    // A game already queued is left untouched: no write, and the new entry's flags and folder are
    // dropped.
    if (bul(k, girdi.oyun) != k.end()) return false;
    k.push_back(girdi);
    return true;
  });
}

Sonuc<bool> kuyruktan_cik(Durum& durum, const std::string& oyun) {
  return girdiyi_degistir(durum, oyun, [](Kuyruk& k, Kuyruk::iterator it) { k.erase(it); });
}

Sonuc<void> one_al(Durum& durum, const std::string& oyun) {
  auto vardi = girdiyi_degistir(
      durum, oyun, [](Kuyruk& k, Kuyruk::iterator it) { std::rotate(k.begin(), it, it + 1); });
  if (!vardi) return std::move(vardi).hatayi_al();
  // The update succeeded but found no entry.
  if (!*vardi) return Hata{kSiradaDegil};
  return {};
}

KuyruktakiYer kuyruktaki_yer(const std::string& oyun) {
  auto kuyruk = kuyrugu_oku();
  // An unreadable file gives okundu false, and the other fields then mean nothing.
  if (!kuyruk) return {};
  KuyruktakiYer yer{.okundu = true};
  for (const auto& g : *kuyruk) {
    if (g.oyun == oyun) {
      yer.var = true;
      break;
    }
    // Only entries ahead whose job lock is held count. For [a live, b dead, c], c gets onde 1; for
    // an absent game, var stays false and onde counts every live entry.
    if (is_kilidi_tutuluyor(g.oyun)) ++yer.onde;
  }
  return yer;
}

Sonuc<std::optional<DosyaKilidi>> indirme_yerini_al() {
  int hata_no = 0;
  auto kilit = DosyaKilidi::al(uygulama_veri_klasoru() / "indirme.kilit", false, hata_no);
  // An empty lock with hata_no still 0 means another job holds the slot; it is returned as none,
  // not as an error.
  if (!kilit && hata_no) return Hata{dosya_hatasi("İndirme sırası alınamadı", hata_no)};
  return kilit;
}

}  // namespace oskan
