/*
 * Implements the test shell that records what the launcher asks of its host, and the helpers that
 * wait on its events. Every event goes into two lists under kilit: a queue that olay_bekle
 * consumes in arrival order, and a full history that olaylar copies; kosul_ wakes waiters on each
 * new event. son_olay_bekle drains the queue until a final job event for one game arrives, and
 * kur_bekle pairs that wait with the kur command.
 */
#include "ortak/komut_ortami.hpp"

#include <gtest/gtest.h>

namespace oskan::test {

void TestKabugu::olay_gonder(const std::string& ad, const Json& yuk) {
  std::lock_guard k(kilit);
  Json o = {{"olay", ad}, {"yuk", yuk}};
  // The queue is consumed by waiters, while hepsi_ keeps every event for later inspection.
  bekleyen_.push_back(o);
  hepsi_.push_back(o);
  kosul_.notify_all();
}

Sonuc<void> TestKabugu::sistem_ac(const std::string& hedef) {
  std::lock_guard k(kilit);
  acilanlar.push_back(hedef);
  // The target is recorded even when a failure is scripted.
  if (acici_hatasi) return Hata{*acici_hatasi};
  return {};
}

std::optional<Sonuc<void>> TestKabugu::pencereyi_one_getir(const std::string& etiket) {
  std::lock_guard k(kilit);
  for (const auto& p : pencereler) {
    // Succeeds only for a label that oyun_penceresi_ac stored earlier; otherwise nullopt.
    if (p.etiket == etiket) return Sonuc<void>{};
  }
  return std::nullopt;
}

Sonuc<void> TestKabugu::oyun_penceresi_ac(const OyunPenceresi& p) {
  std::lock_guard k(kilit);
  // A scripted failure leaves the window out of pencereler, so a later pencereyi_one_getir for its
  // label returns nullopt.
  if (pencere_hatasi) return Hata{*pencere_hatasi};
  pencereler.push_back(p);
  return {};
}

void TestKabugu::is_bitti_bildir(const std::string& oyun, const std::string& baslik,
                                 const std::string& metin) {
  std::lock_guard k(kilit);
  bildirimler.push_back({oyun, baslik, metin});
}

std::optional<Json> TestKabugu::olay_bekle(std::chrono::milliseconds sure) {
  std::unique_lock k(kilit);
  // The predicate guards against spurious wakeups; on time-out with an empty queue the result is
  // nullopt.
  if (!kosul_.wait_for(k, sure, [this] { return !bekleyen_.empty(); })) return std::nullopt;
  Json o = bekleyen_.front();
  bekleyen_.pop_front();
  return o;
}

Json TestKabugu::son_olay_bekle(const std::string& oyun, std::chrono::milliseconds sure) {
  auto son = std::chrono::steady_clock::now() + sure;
  for (;;) {
    // The deadline is fixed once, so each skipped event shortens the remaining wait instead of
    // restarting it.
    auto kalan = std::chrono::duration_cast<std::chrono::milliseconds>(
        son - std::chrono::steady_clock::now());
    if (kalan.count() <= 0) return nullptr;
    auto o = olay_bekle(kalan);
    if (!o) return nullptr;
    const Json& yuk = (*o)["yuk"];
    const std::string tur = yuk.value("tur", "");
    // Events of other games, non-"is" events and those with tur "ilerleme" or "sirada" are popped
    // and dropped from the queue, though hepsi_ still holds them.
    if ((*o)["olay"] == "is" && yuk.value("oyun", "") == oyun && tur != "ilerleme" &&
        tur != "sirada") {
      return yuk;
    }
  }
}

std::vector<Json> TestKabugu::olaylar() {
  std::lock_guard k(kilit);
  return hepsi_;
}

Json KomutOrtami::kur_bekle(const std::string& oyun, bool onar) {
  auto c = cagir("kur", {{"oyun", oyun}, {"onar", onar}});
  // Any answer other than a value counts as a refusal: the failure is recorded without stopping
  // the test, and null is returned.
  if (c.tur != Cevap::Tur::deger) {
    ADD_FAILURE() << "kur " << oyun << ": " << c.metin;
    return nullptr;
  }
  return kabuk.son_olay_bekle(oyun);
}

KomutOrtami::KomutOrtami(sunucu::IstemciAyarlari ayarlar)
    : sunucu(ev.kok() / "sunucu"),
      sunucu_adresi("FQ_LAUNCHER_SUNUCU", sunucu.adres()),
      durum(sunucu::HttpIstemci::olustur(ayarlar)) {
  // The server was built on this path before it existed; it is created here so tests can publish
  // into it.
  std::filesystem::create_directories(sunucu_klasoru());
  kabuk.onbellek = ev.onbellek();
}

}  // namespace oskan::test
