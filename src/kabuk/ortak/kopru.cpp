/*
 * Receives the page's messages on the main thread, checks their origin and shape, and dispatches
 * them by tur. Calls go to the shell's own commands before the command table, a listen records an
 * event name, and the measuring and drag messages call their hooks. Events posted from any thread
 * collect in gelen_ under kilit_, move to bekleyen_ on the main thread in bosalt, and reach the
 * page through betik_calistir once it listens to their name. suren_cagri_ ties a running call to
 * an opener so that its answer can wait for it.
 */
#include "kabuk/ortak/kopru.hpp"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace oskan::kabuk {

namespace {

// Encodes the string as JSON, so it can be pasted into a script as a quoted literal with its
// characters escaped.
std::string js_metni(const std::string& s) {
  return json_yaz(Json(s));
}

void soyle(const char* satir) {
  std::fputs(satir, stderr);
  std::fflush(stderr);
}

}  // namespace

Kopru::Kopru(AnaDongu& dongu, Kabuk& kabuk, KomutTablosu& tablo, KabukKomutlari kendi_komutlari)
    : dongu_(dongu),
      kabuk_(kabuk),
      tablo_(tablo),
      kendi_(std::move(kendi_komutlari)),
      hazir_bildir_(std::getenv("OSKAN_DENEME") != nullptr) {
  // An empty OSKAN_OLCUM_SECICI counts as unset, so no measuring script is made.
  if (const char* secici = std::getenv("OSKAN_OLCUM_SECICI"); secici && *secici) olcum_ = secici;
}

void Kopru::ileti_geldi(bool sayfadan, std::string_view metin,
                        std::function<void(const Cevap&)> ver) {
  dongu_.sart();
  // A command may answer on any thread; the answer is always given on the main thread.
  CevapIsleyici cevapla = [this, ver = std::move(ver)](Cevap cevap) {
    // On the main thread the answer is given at once; otherwise a task holding its own copy of ver
    // is queued.
    if (dongu_.burada_mi()) return ver(cevap);
    dongu_.gonder([ver, cevap = std::move(cevap)] { ver(cevap); });
  };
  // Any document loaded in the bridged view could post to it: only the launcher's own page
  // is answered. Frames of other origins cannot be loaded into that page: its policy allows
  // frames from 'self' only.
  if (!sayfadan)
    return cevapla(Cevap::reddet("bridge: refused, the caller is not the launcher's page"));
  auto belge = json_oku(metin);
  if (!belge || !belge->deger.is_object())
    return cevapla(Cevap::reddet("bridge: malformed message"));
  ileti(belge->deger, std::move(cevapla));
}

void Kopru::ileti(const Json& ileti, CevapIsleyici cevapla) {
  auto metin = [&](const char* ad) -> const std::string* {
    auto it = ileti.find(ad);
    return it != ileti.end() && it->is_string() ? it->get_ptr<const std::string*>() : nullptr;
  };
  const std::string* tur = metin("tur");
  if (tur && *tur == "cagir") {
    const std::string* komut = metin("komut");
    if (!komut) return cevapla(Cevap::reddet("bridge: command name must be a string"));
    auto arg = ileti.find("argumanlar");
    // A missing argumanlar becomes an empty object; one that is present is passed as it is,
    // whatever its type.
    const Json argumanlar = arg != ileti.end() ? *arg : Json::object();
    // A shared slot, empty until cevabi_acilisa_bagla fills it during this call; both the answer
    // handler and suren_cagri_ point at it.
    auto acilis = std::make_shared<std::shared_ptr<Acilis>>();
    CevapIsleyici cevap = [this, acilis, cevapla = std::move(cevapla)](Cevap c) {
      // Only a command that answers on the main thread, while it is being called, can have
      // handed something to the opener (cevabi_acilisa_bagla).
      if (dongu_.burada_mi() && *acilis && c.tur == Cevap::Tur::deger) {
        return (*acilis)->bitince(
            [cevapla, c](const Sonuc<void>& s) { cevapla(s ? c : Cevap::basarisiz(s.hata())); });
      }
      cevapla(std::move(c));
    };
    // The previous slot is restored after the call, so a call nested inside another leaves
    // suren_cagri_ pointing back at the outer call's slot.
    auto onceki = std::exchange(suren_cagri_, acilis);
    if (auto kendi = kendi_.find(*komut); kendi != kendi_.end()) {
      kendi->second(kabuk_, argumanlar, std::move(cevap));
    } else {
      tablo_.cagir(*komut, argumanlar, std::move(cevap));
    }
    suren_cagri_ = std::move(onceki);
    return;
  }
  if (tur && *tur == "dinle") {
    const std::string* olay = metin("olay");
    if (!olay) return cevapla(Cevap::reddet("bridge: event name must be a string"));
    // The listen is answered before dinle flushes any waiting events.
    cevapla(Cevap::basari(nullptr));
    return dinle(*olay);
  }
  // "olcum" is taken only when OSKAN_OLCUM_SECICI was set; otherwise it falls through to the
  // unknown-message refusal.
  if (tur && *tur == "olcum" && olcum_) {
    soyle("kütüphane çizildi\n");
    return cevapla(Cevap::basari(nullptr));
  }
  if (tur && *tur == "surukle") {
    if (surukle_) surukle_();
    return cevapla(Cevap::basari(nullptr));
  }
  cevapla(Cevap::reddet("bridge: unknown message"));
}

bool Kopru::cevabi_acilisa_bagla(std::shared_ptr<Acilis> acilis) {
  dongu_.sart();
  if (!suren_cagri_) return false;
  *suren_cagri_ = std::move(acilis);
  return true;
}

void Kopru::yeni_belge() {
  dongu_.sart();
  dinlenen_.clear();
}

void Kopru::dinle(const std::string& olay) {
  dongu_.sart();
  // A name already heard does nothing; a new one may release events held for it.
  if (!dinlenen_.insert(olay).second) return;
  if (hazir_bildir_ && olay == "is") soyle("sayfa hazır\n");
  bosalt();
}

void Kopru::olay_gonder(const std::string& ad, const Json& yuk) {
  std::string metin = json_yaz(yuk);
  {
    std::lock_guard k(kilit_);
    gelen_.push_back({ad, std::move(metin)});
    // Only the first event since the last flush queues a bosalt. For example, three events sent
    // from a worker before the loop runs queue one task, which delivers all three.
    if (bosaltma_sirada_) return;
    bosaltma_sirada_ = true;
  }
  dongu_.gonder([this] { bosalt(); });
}

void Kopru::bosalt() {
  dongu_.sart();
  {
    std::lock_guard k(kilit_);
    for (auto& o : gelen_) bekleyen_.push_back(std::move(o));
    gelen_.clear();
    bosaltma_sirada_ = false;
  }
  // With no listener, or with the page not shown, events stay in bekleyen_ until a later flush,
  // such as the one dinle makes.
  if (dinlenen_.empty() || !sayfa_gosteriliyor()) return;
  std::deque<Olay> kalan;
  for (auto& o : bekleyen_) {
    // Events whose names are not heard are kept in order; heard ones go out in the order they were
    // sent.
    if (!dinlenen_.count(o.ad)) {
      kalan.push_back(std::move(o));
      continue;
    }
    betik_calistir("window.__OSKAN__.__ulas(" + js_metni(o.ad) + "," + o.yuk + ");");
  }
  bekleyen_ = std::move(kalan);
}

std::optional<std::string> Kopru::olcum_betigi() const {
  if (!olcum_) return std::nullopt;
  return "(() => { const secici = " + js_metni(*olcum_) + R"(;
      const bildir = () => requestAnimationFrame(() => requestAnimationFrame(
        () => window.webkit.messageHandlers.oskan.postMessage({ tur: 'olcum' })));
      const bak = () => document.querySelector(secici) !== null;
      document.addEventListener('DOMContentLoaded', () => {
        if (bak()) return bildir();
        const izle = new MutationObserver(() => { if (bak()) { izle.disconnect(); bildir(); } });
        izle.observe(document.documentElement, { childList: true, subtree: true });
      });
    })();)";
}

}  // namespace oskan::kabuk
