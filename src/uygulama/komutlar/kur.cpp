// kur: checks an install, update or repair request, records the install folder and starts
// the job, which reports through the event "is" until it ends.
#include "kurulum/denetim.hpp"
#include "kurulum/indirme.hpp"
#include "kurulum/uygulama.hpp"
#include "sunucu/adres.hpp"
#include "uygulama/ayarlar.hpp"
#include "uygulama/is_gunlugu.hpp"
#include "uygulama/is_kilidi.hpp"
#include "uygulama/katalog.hpp"
#include "uygulama/kayitlar.hpp"
#include "uygulama/klasor_kurali.hpp"
#include "uygulama/komutlar/komut.hpp"
#include "uygulama/sunucu_surumu.hpp"
#include "uygulama/tasima.hpp"

namespace oskan {

namespace fs = std::filesystem;

namespace {

// The folder for a game without a record: the default name under the install root, or
// "Ad (2)", "Ad (3)", … while the name is another game's.
fs::path bos_klasor(const fs::path& kok, const std::string& ad, const std::string& oyun,
                    const Kayitlar& kayitlar) {
  fs::path klasor = kok / ad;
  for (int n = 2; baska_oyunun(klasor, oyun, kayitlar); ++n) {
    klasor = kok / (ad + " (" + std::to_string(n) + ")");
  }
  return klasor;
}

// The game's name as the page shows it: "ad", or the id when there is none.
std::string oyun_adi(const Json& girdi, const std::string& oyun) {
  auto it = girdi.find("ad");
  if (it == girdi.end() || it->is_null()) return oyun;
  return it->is_string() ? it->get<std::string>() : it->dump();
}

// A job's outcome in the page's words. A repair says what it did.
std::string sonuc_metni(const Json& son, const std::string& ad) {
  const std::string tur = son.value("tur", "");
  if (tur == "bitti" && son.contains("onarilan")) {
    const auto n = son["onarilan"].get<uint64_t>();
    return n > 0 ? std::to_string(n) + " dosya onarıldı." : "Tüm dosyalar sağlam.";
  }
  if (tur == "bitti") return ad + " hazır. İyi oyunlar!";
  if (tur == "iptal") return "İşlem durduruldu. Kaldığın yerden devam edebilirsin.";
  std::string mesaj = son.value("mesaj", "");
  return mesaj.empty() ? "Bir hata oluştu." : mesaj;
}

Gorev<Sonuc<std::shared_ptr<IsGirdisi>>> hazirla(Baglam& b, std::string oyun, bool onar,
                                                 std::optional<fs::path> benimsenen,
                                                 IptalBayragi iptal) {
  auto sunucudan = co_await sunucu_surumu_al(b, oyun);
  if (!sunucudan) co_return std::move(sunucudan).hatayi_al();
  const Json& o = sunucudan->girdi;
  auto& manifest = sunucudan->manifest;
  // An adopted folder must hold a copy of this game, or the repair would write the game into
  // a folder of the player's.
  if (benimsenen && !oyunun_kopyasi_var(*benimsenen, manifest)) {
    co_return Hata{"Seçilen klasörde bu oyunun dosyaları yok: " + benimsenen->string()};
  }

  std::optional<std::string> eski_surum;
  fs::path klasor;
  std::optional<std::string> red;
  auto kayit = kayitlari_kosullu_guncelle(b.durum, [&](Kayitlar& k) {
    if (auto it = k.find(oyun); it != k.end()) {
      if (benimsenen) {
        red = kZatenKurulu;
        return false;
      }
      // Written unchanged (a damaged file becomes a valid one); a move's journal stays.
      klasor = it->second.klasor;
      eski_surum = it->second.surum;
      return true;
    }
    if (benimsenen) {
      // Checked again under the lock: another process may have taken the folder since.
      if (auto engel = klasor_engeli(*benimsenen, oyun, k)) {
        red = std::move(engel);
        return false;
      }
      klasor = *benimsenen;
    } else {
      klasor = bos_klasor(kurulum_koku_oku(), varsayilan_klasor_adi(o, oyun), oyun, k);
    }
    k[oyun] = Kayit{klasor.string(), std::nullopt};
    return true;
  });
  if (!kayit) co_return std::move(kayit).hatayi_al();
  if (red) co_return Hata{*red};
  auto eski = yerel_manifest_oku(klasor);
  if (eski && eski->oyun != oyun) {
    co_return Hata{"Bu oyunun klasöründe başka bir oyun kurulu: " + klasor.string()};
  }

  co_return std::make_shared<IsGirdisi>(IsGirdisi{
      .oyun = oyun,
      .ad = oyun_adi(o, oyun),
      .onar = onar,
      .klasor = klasor,
      .yeni = std::move(manifest),
      .eski = std::move(eski),
      .iptal = std::move(iptal),
      .calisma = b.calisma,
      .istemci = b.durum.istemci_paylas(),
      .sunucu = sunucu::sunucu_adresi(),
      .bekleme_tabani = b.is_ayarlari.yeniden_deneme_tabani,
      .hiz = &b.durum.hiz(),
  });
}

// Runs the stages; the answer is how many files the job assembled (for a repair: mended).
Gorev<Sonuc<size_t>> asamalar(std::shared_ptr<IsGirdisi> is) {
  auto liste = co_await denetim_asamasi(is);
  if (!liste) co_return std::move(liste).hatayi_al();
  const size_t yazilan = liste->size();
  if (auto s = co_await indirme_asamasi(is, *liste); !s) co_return std::move(s).hatayi_al();
  is->ilerleme->asama_ayarla("uygulama");
  auto uygulama = [is, l = std::move(liste).deger()] { return uygula(*is, l); };
  auto s = co_await is->calisma.engelle(std::move(uygulama));
  if (!s) co_return std::move(s).hatayi_al();
  is->ilerleme->asama_ayarla("bitti");
  co_return yazilan;
}

// Sends a progress payload at once and then every 200 ms, until cancelled.
Gorev<void> raporcu(std::shared_ptr<IsGirdisi> is, Kabuk& kabuk) {
  for (;;) {
    kabuk.olay_gonder("is", is->ilerleme->yuk(is->oyun));
    co_await uyu(std::chrono::milliseconds(200));
  }
}

Gorev<void> is_calistir(std::shared_ptr<IsGirdisi> is, IsKilidi kilit, Baglam b) {
  using namespace asio::experimental::awaitable_operators;
  is_basi_gunlukle(*is);
  Sonuc<size_t> sonuc;
  try {
    auto v = co_await (asamalar(is) || raporcu(is, b.kabuk));
    sonuc = std::get<0>(std::move(v));
  } catch (const std::exception& e) {
    sonuc = Hata{e.what()};
  }
  if (sonuc) {
    auto yaz = kayitlari_guncelle(b.durum, [&](Kayitlar& k) {
      if (auto it = k.find(is->oyun); it != k.end()) it->second.surum = is->yeni.surum;
    });
    (void)yaz;
  }
  b.durum.is_sil(is->oyun);
  // Let go before the final event, so whoever reads the records then finds the game free.
  { IsKilidi birakilan = std::move(kilit); }
  Json son = Json::object();
  son["oyun"] = is->oyun;
  if (sonuc) {
    son["tur"] = "bitti";
    son["surum"] = is->yeni.surum;
    if (is->onar) son["onarilan"] = *sonuc;
  } else if (sonuc.hata() == kIptalIsareti) {
    son["tur"] = "iptal";
  } else {
    son["tur"] = "hata";
    son["mesaj"] = sonuc.hata();
  }
  is_sonu_gunlukle(*is, son);
  // The notice first: whoever waits for the final event finds the job wholly done.
  b.kabuk.is_bitti_bildir(is->oyun, is->ad, sonuc_metni(son, is->ad));
  b.kabuk.olay_gonder("is", son);
}

}  // namespace

Gorev<Sonuc<Json>> kur(Baglam& b, Json arg) {
  co_return co_await isi_baslat(b, arg.at("oyun").get<std::string>(), arg.at("onar").get<bool>(),
                                std::nullopt);
}

Gorev<Sonuc<Json>> isi_baslat(Baglam& b, std::string oyun, bool onar,
                              std::optional<fs::path> benimsenen) {
  IptalBayragi iptal = b.durum.is_ekle(oyun);
  if (!iptal) co_return Hata{kIsSuruyor};
  // The registry keeps one job per game in this process, the job lock across processes.
  auto kilit = is_kilidi_al(oyun);
  if (!kilit) {
    b.durum.is_sil(oyun);
    co_return std::move(kilit).hatayi_al();
  }
  // A move of the game that was stopped is finished or undone before the job reads the record.
  auto bitir = [&] { yarim_tasimayi_bitir(b.durum, oyun); };
  co_await b.calisma.engelle(std::move(bitir));
  auto is = co_await hazirla(b, oyun, onar, std::move(benimsenen), iptal);
  if (!is) {
    b.durum.is_sil(oyun);
    co_return std::move(is).hatayi_al();
  }
  // The job and its chunk tasks share one strand: their bookkeeping needs no locks, and
  // the long file work goes to the blocking pool.
  asio::co_spawn(asio::make_strand(b.calisma.isci()),
                 is_calistir(std::move(is).deger(), std::move(kilit).deger(), b), asio::detached);
  co_return Json(nullptr);
}

}  // namespace oskan
