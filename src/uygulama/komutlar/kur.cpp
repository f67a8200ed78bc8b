// kur: checks an install, update or repair request, records the install folder and starts
// the job, which reports through the event "is" until it ends.
#include <memory>
#include <optional>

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
#include "uygulama/kuyruk.hpp"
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

// The event of a job that waits for its turn: its place in line, 1 for the next.
Json sirada_yuku(const std::string& oyun, size_t sira) {
  return {{"oyun", oyun}, {"tur", "sirada"}, {"sira", sira}};
}

// Sends a progress payload at once and then every 200 ms, until cancelled. Every third time
// it also looks at the queue: a job whose entry was taken out (iptal, in any process) stops;
// one that is no longer the first living entry ("Şimdi indir" for another game) pauses.
// A paused job is in line again at once, while its stages stop.
Gorev<void> raporcu(std::shared_ptr<IsGirdisi> is, Baglam& b, std::atomic<bool>& duraklat) {
  for (unsigned tur = 0;; ++tur) {
    b.kabuk.olay_gonder("is", duraklat ? sirada_yuku(is->oyun, 1) : is->ilerleme->yuk(is->oyun));
    if (tur % 3 == 2 && !is->iptal_edildi()) {
      auto bak = [oyun = is->oyun] { return kuyruktaki_yer(oyun); };
      KuyruktakiYer yer = co_await b.calisma.engelle(std::move(bak));
      if (yer.okundu && (!yer.var || yer.onde > 0)) {
        duraklat = yer.var;
        is->iptal->store(true);
      }
    }
    co_await uyu(std::chrono::milliseconds(200));
  }
}

KuyrukGirdisi kuyruk_girdisi(const IsIstegi& istek) {
  return {istek.oyun, istek.onar, istek.otomatik,
          istek.benimsenen ? std::optional(istek.benimsenen->string()) : std::nullopt};
}

// What a job holds from its acceptance to its end: its registry entry's cancel flag and its
// game's job lock; and its entry in the queue.
struct Sahiplik {
  IptalBayragi iptal;
  IsKilidi kilit;
};

Sonuc<Sahiplik> sahiplen(Durum& durum, const IsIstegi& istek) {
  IptalBayragi iptal = durum.is_ekle(istek.oyun);
  if (!iptal) return Hata{kIsSuruyor};
  // The registry keeps one job per game in this process, the job lock across processes.
  auto kilit = is_kilidi_al(istek.oyun);
  if (!kilit) {
    durum.is_sil(istek.oyun);
    return std::move(kilit).hatayi_al();
  }
  if (auto s = kuyruga_gir(durum, kuyruk_girdisi(istek)); !s) {
    durum.is_sil(istek.oyun);
    return std::move(s).hatayi_al();
  }
  return Sahiplik{std::move(iptal), std::move(kilit).deger()};
}

// The job's end: out of the queue and the registry, its lock let go, then the notice and the
// final event. An automatic update that did not succeed is not queued automatically again in
// this process, and says so quietly: no desktop notice, "otomatik" in the event.
void bitir(Baglam& b, const IsIstegi& istek, const std::string& ad, Json son, IsKilidi kilit) {
  (void)kuyruktan_cik(b.durum, istek.oyun);
  const bool basarili = son.value("tur", "") == "bitti";
  if (istek.otomatik || basarili) b.durum.otomatik_durdur(istek.oyun, !basarili);
  b.durum.is_sil(istek.oyun);
  // Let go before the final event, so whoever reads the records then finds the game free.
  { IsKilidi birakilan = std::move(kilit); }
  if (istek.otomatik) son["otomatik"] = true;
  // The notice first: whoever waits for the final event finds the job wholly done.
  if (basarili || !istek.otomatik) b.kabuk.is_bitti_bildir(istek.oyun, ad, sonuc_metni(son, ad));
  b.kabuk.olay_gonder("is", son);
}

Json son_olay(const std::string& oyun, const Sonuc<void>& sonuc) {
  Json son = Json::object();
  son["oyun"] = oyun;
  if (sonuc) {
    son["tur"] = "bitti";
  } else if (sonuc.hata() == kIptalIsareti) {
    son["tur"] = "iptal";
  } else {
    son["tur"] = "hata";
    son["mesaj"] = sonuc.hata();
  }
  return son;
}

Gorev<void> sirada_bekle(Baglam b, IsIstegi istek, IptalBayragi iptal, IsKilidi kilit);

Gorev<void> is_calistir(std::shared_ptr<IsGirdisi> is, IsIstegi istek, IsKilidi kilit,
                        DosyaKilidi indirme_yeri, Baglam b) {
  using namespace asio::experimental::awaitable_operators;
  is_basi_gunlukle(*is);
  std::atomic<bool> duraklat{false};
  Sonuc<size_t> sonuc;
  try {
    auto v = co_await (asamalar(is) || raporcu(is, b, duraklat));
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
  { DosyaKilidi birakilan = std::move(indirme_yeri); }
  if (!sonuc && sonuc.hata() == kIptalIsareti && duraklat) {
    // Paused for a game moved before it: it waits at its place again and, once its turn
    // comes, starts over and resumes what it staged. Unless it was cancelled meanwhile.
    auto bak = [oyun = is->oyun] { return kuyruktaki_yer(oyun); };
    KuyruktakiYer yer = co_await b.calisma.engelle(std::move(bak));
    if (yer.var) {
      is->iptal->store(false);
      asio::co_spawn(b.calisma.isci(),
                     sirada_bekle(b, std::move(istek), is->iptal, std::move(kilit)),
                     asio::detached);
      co_return;
    }
  }
  Json son = son_olay(is->oyun, sonuc ? Sonuc<void>{} : Sonuc<void>{Hata{sonuc.hata()}});
  if (sonuc) {
    son["surum"] = is->yeni.surum;
    if (is->onar) son["onarilan"] = *sonuc;
  }
  is_sonu_gunlukle(*is, son);
  bitir(b, istek, is->ad, std::move(son), std::move(kilit));
}

// Prepares the job whose turn it is and starts it; the lock and the download slot go to the
// job only when it starts.
Gorev<Sonuc<void>> hazirla_baslat(Baglam& b, const IsIstegi& istek, IptalBayragi iptal,
                                  std::optional<IsKilidi>& kilit,
                                  std::optional<DosyaKilidi>& indirme_yeri) {
  // A move of the game that was stopped is finished or undone before the job reads the record.
  auto tasima = [&] { yarim_tasimayi_bitir(b.durum, istek.oyun); };
  co_await b.calisma.engelle(std::move(tasima));
  auto is = co_await hazirla(b, istek.oyun, istek.onar, istek.benimsenen, iptal);
  if (!is) co_return std::move(is).hatayi_al();
  // The job and its chunk tasks share one strand: their bookkeeping needs no locks, and
  // the long file work goes to the blocking pool.
  asio::co_spawn(
      asio::make_strand(b.calisma.isci()),
      is_calistir(std::move(is).deger(), istek, std::move(*kilit), std::move(*indirme_yeri), b),
      asio::detached);
  co_return Sonuc<void>{};
}

// One look at the queue for a waiting job.
struct SiraBakisi {
  bool cikarildi = false;  // its entry was taken out
  // Its turn: the slot is its. (A pointer: GCC's sanitizer build takes an empty optional's
  // move for a read of the lock it does not hold.)
  std::unique_ptr<DosyaKilidi> indirme_yeri = nullptr;
  size_t sira = 1;  // otherwise its place in line
};

Sonuc<SiraBakisi> siraya_bak(Durum& durum, const IsIstegi& istek) {
  KuyruktakiYer yer = kuyruktaki_yer(istek.oyun);
  // A queue file lost or damaged meanwhile: the job enters it again.
  if (!yer.okundu) {
    if (auto s = kuyruga_gir(durum, kuyruk_girdisi(istek)); !s) return std::move(s).hatayi_al();
    return SiraBakisi{};
  }
  if (!yer.var) return SiraBakisi{.cikarildi = true};
  if (yer.onde == 0) {
    auto slot = indirme_yerini_al();
    if (!slot) return std::move(slot).hatayi_al();
    if (*slot) return SiraBakisi{.indirme_yeri = std::make_unique<DosyaKilidi>(std::move(**slot))};
  }
  return SiraBakisi{.sira = std::max<size_t>(1, yer.onde)};
}

// Waits for the job's turn, telling the page its place whenever it changes and every second
// (so a reloaded page learns it), then prepares and runs it. Every end is a final event.
Gorev<void> sirada_bekle(Baglam b, IsIstegi istek, IptalBayragi iptal, IsKilidi kilit) {
  std::optional<IsKilidi> sahip(std::move(kilit));
  std::optional<DosyaKilidi> indirme_yeri;
  std::optional<size_t> bildirilen;
  auto son_bildirim = std::chrono::steady_clock::time_point{};
  Sonuc<void> sonuc;
  while (!indirme_yeri) {
    if (iptal->load()) {
      sonuc = Hata{kIptalIsareti};
      break;
    }
    auto bak = [&durum = b.durum, &istek] { return siraya_bak(durum, istek); };
    auto bakis = co_await b.calisma.engelle(std::move(bak));
    if (!bakis || bakis->cikarildi) {
      sonuc = bakis ? Hata{kIptalIsareti} : Hata{bakis.hata()};
      break;
    }
    if (bakis->indirme_yeri) {
      indirme_yeri = std::move(*bakis->indirme_yeri);
      break;
    }
    const auto simdi = std::chrono::steady_clock::now();
    if (bildirilen != bakis->sira || simdi - son_bildirim >= std::chrono::seconds(1)) {
      b.kabuk.olay_gonder("is", sirada_yuku(istek.oyun, bakis->sira));
      bildirilen = bakis->sira;
      son_bildirim = simdi;
    }
    co_await uyu(std::chrono::milliseconds(250), *iptal);
  }
  if (indirme_yeri) sonuc = co_await hazirla_baslat(b, istek, iptal, sahip, indirme_yeri);
  if (!sonuc) {
    indirme_yeri.reset();
    bitir(b, istek, istek.oyun, son_olay(istek.oyun, sonuc), std::move(*sahip));
  }
}

}  // namespace

Gorev<Sonuc<Json>> kur(Baglam& b, Json arg) {
  // A named request: g++ 12 destroys a temporary inside a co_await expression twice.
  IsIstegi istek{.oyun = arg.at("oyun").get<std::string>(), .onar = arg.at("onar").get<bool>()};
  co_return co_await isi_baslat(b, std::move(istek));
}

Gorev<Sonuc<Json>> isi_baslat(Baglam& b, IsIstegi istek) {
  auto sahip = sahiplen(b.durum, istek);
  if (!sahip) co_return std::move(sahip).hatayi_al();
  IptalBayragi iptal = sahip->iptal;
  std::optional<IsKilidi> kilit(std::move(sahip->kilit));
  // Its turn now when no living entry is before it and no job downloads: then a failure to
  // prepare is kur's answer, as it was before there was a queue.
  auto bak = [&] { return siraya_bak(b.durum, istek); };
  auto bakis = co_await b.calisma.engelle(std::move(bak));
  if (bakis && bakis->indirme_yeri) {
    std::optional<DosyaKilidi> indirme_yeri(std::move(*bakis->indirme_yeri));
    auto s = co_await hazirla_baslat(b, istek, iptal, kilit, indirme_yeri);
    if (s) co_return Json(nullptr);
    (void)kuyruktan_cik(b.durum, istek.oyun);
    b.durum.is_sil(istek.oyun);
    co_return std::move(s).hatayi_al();
  }
  asio::co_spawn(b.calisma.isci(), sirada_bekle(b, std::move(istek), iptal, std::move(*kilit)),
                 asio::detached);
  co_return Json(nullptr);
}

void isi_siraya_koy(Baglam& b, IsIstegi istek) {
  auto sahip = sahiplen(b.durum, istek);
  if (!sahip) return;
  asio::co_spawn(b.calisma.isci(),
                 sirada_bekle(b, std::move(istek), sahip->iptal, std::move(sahip->kilit)),
                 asio::detached);
}

void kuyrugu_devral(Baglam& b) {
  for (const auto& g : kuyrugu_oku().value_or(Kuyruk{})) {
    isi_siraya_koy(
        b, {.oyun = g.oyun,
            .onar = g.onar,
            .benimsenen = g.benimsenen ? std::optional<fs::path>(*g.benimsenen) : std::nullopt,
            .otomatik = g.otomatik});
  }
}

}  // namespace oskan
