/*
 * Sends the page's commands to their handlers. A fixed table gives each command name its required
 * arguments and either a main-thread handler, which is run at once, or a coroutine, which is
 * started on the background worker. The caller's callback receives exactly one reply per call.
 * Unknown names and arguments that do not fit are refused and not logged. A handler's error or a
 * std::exception it throws becomes a failure that is written to the support log.
 */
#include "uygulama/komutlar/komut_tablosu.hpp"

#include <exception>
#include <string>
#include <variant>
#include <vector>

#include "temel/gunluk.hpp"

namespace oskan {

namespace {

// metin requires a JSON string and mantik a JSON boolean; no other kinds are checked.
enum class ArgTuru { metin, mantik };

struct Arguman {
  const char* ad;
  ArgTuru tur;
};

using AnaIsleyici = Sonuc<Json> (*)(Baglam&, const Json&);
using ArkaIsleyici = Gorev<Sonuc<Json>> (*)(Baglam&, Json);

struct Komut {
  std::string_view ad;
  std::vector<Arguman> argumanlar;
  // Which alternative the variant holds decides whether cagir runs the handler inline or on the
  // worker.
  std::variant<AnaIsleyici, ArkaIsleyici> isleyici;
};

constexpr Arguman kOyun{"oyun", ArgTuru::metin};

// Built once, on first use, and kept for the program's life, so pointers and string_views into it
// stay valid.
const std::vector<Komut>& tablo() {
  static const std::vector<Komut> t = {
      {"baslangic", {}, ArkaIsleyici{baslangic}},
      {"katalog_al", {}, ArkaIsleyici{katalog_al}},
      {"kurulumlar_al", {}, ArkaIsleyici{kurulumlar_al}},
      {"json_al", {{"yol", ArgTuru::metin}}, ArkaIsleyici{json_al}},
      {"kur", {kOyun, {"onar", ArgTuru::mantik}}, ArkaIsleyici{kur}},
      {"iptal", {kOyun}, AnaIsleyici{iptal}},
      {"oyna", {kOyun}, ArkaIsleyici{oyna}},
      {"kaldir", {kOyun}, AnaIsleyici{kaldir}},
      {"klasoru_ac", {kOyun}, AnaIsleyici{klasoru_ac}},
      {"gunluk_klasorunu_ac", {}, AnaIsleyici{gunluk_klasorunu_ac}},
      {"baglanti_ac", {{"adres", ArgTuru::metin}}, AnaIsleyici{baglanti_ac}},
      {"kurulum_koku_ayarla", {{"yol", ArgTuru::metin}}, AnaIsleyici{kurulum_koku_ayarla}},
      {"yer_al", {kOyun}, ArkaIsleyici{yer_al}},
      {"hiz_siniri_al", {}, ArkaIsleyici{hiz_siniri_al}},
      {"hiz_siniri_ayarla", {{"sinir", ArgTuru::metin}}, AnaIsleyici{hiz_siniri_ayarla}},
      {"tasi", {kOyun, {"yol", ArgTuru::metin}}, ArkaIsleyici{tasi}},
      {"kurulum_ekle", {kOyun, {"yol", ArgTuru::metin}}, ArkaIsleyici{kurulum_ekle}},
      {"simdi_indir", {kOyun}, AnaIsleyici{simdi_indir}},
      {"otomatik_guncelleme_al", {}, ArkaIsleyici{otomatik_guncelleme_al}},
      {"otomatik_guncelleme_ayarla",
       {{"acik", ArgTuru::mantik}},
       AnaIsleyici{otomatik_guncelleme_ayarla}},
  };
  return t;
}

// A linear scan, which returns the first entry with that name.
const Komut* bul(std::string_view ad) {
  for (const auto& k : tablo()) {
    if (k.ad == ad) return &k;
  }
  return nullptr;
}

// The refusal text for arguments that do not fit the command, or empty when they fit.
std::string arguman_denetle(const Komut& k, const Json& arg) {
  std::string komut(k.ad);
  // For example, an array or null as the arguments is refused before any name is looked at.
  if (!arg.is_object()) return "command " + komut + ": arguments must be a JSON object";
  // Only the listed arguments are checked, so extra keys pass. The first failure in table order is
  // the one reported: kur given only {"oyun":"x"} answers "command kur: missing required argument
  // 'onar'".
  for (const auto& a : k.argumanlar) {
    auto it = arg.find(a.ad);
    if (it == arg.end()) return "command " + komut + ": missing required argument '" + a.ad + "'";
    bool uygun = a.tur == ArgTuru::metin ? it->is_string() : it->is_boolean();
    if (!uygun) {
      return "command " + komut + ": argument '" + a.ad + "' must be a " +
             (a.tur == ArgTuru::metin ? "string" : "boolean");
    }
  }
  return {};
}

// Every failure a command answers is written to the support log with the command's name.
Cevap basarisiz(std::string_view komut, std::string metin) {
  gunluk::hata("komut", std::string(komut) + ": " + metin);
  return Cevap::basarisiz(std::move(metin));
}

Cevap cevapla(std::string_view komut, Sonuc<Json> s) {
  // An error result goes through basarisiz, so it is logged; a successful value is passed on as it
  // is.
  if (!s) return basarisiz(komut, s.hata());
  return Cevap::basari(std::move(s).deger());
}

}  // namespace

bool KomutTablosu::var(std::string_view ad) const {
  return bul(ad) != nullptr;
}

void KomutTablosu::cagir(std::string_view ad, const Json& argumanlar, CevapIsleyici yanit) {
  const Komut* k = bul(ad);
  // Refusals use Cevap::reddet directly, so they do not reach the support log.
  if (!k) return yanit(Cevap::reddet("command " + std::string(ad) + " not found"));
  if (auto red = arguman_denetle(*k, argumanlar); !red.empty()) {
    return yanit(Cevap::reddet(red));
  }
  if (auto* ana = std::get_if<AnaIsleyici>(&k->isleyici)) {
    if (!*ana) return yanit(Cevap::basarisiz("Bu özellik henüz hazır değil."));
    try {
      return yanit(cevapla(k->ad, (*ana)(baglam_, argumanlar)));
    } catch (const std::exception& e) {
      return yanit(basarisiz(k->ad, e.what()));
    }
  }
  // The coroutine takes the arguments by value, so it holds its own Json after cagir returns.
  auto arka = std::get<ArkaIsleyici>(k->isleyici);
  asio::co_spawn(baglam_.calisma.isci(), arka(baglam_, argumanlar),
                 [yanit = std::move(yanit), ad = k->ad](std::exception_ptr e, Sonuc<Json> s) {
                   // A null exception_ptr means the coroutine finished, and its Sonuc is answered
                   // like a main-thread result.
                   if (!e) return yanit(cevapla(ad, std::move(s)));
                   try {
                     std::rethrow_exception(e);
                   } catch (const std::exception& x) {
                     yanit(basarisiz(ad, x.what()));
                   }
                 });
}

}  // namespace oskan
