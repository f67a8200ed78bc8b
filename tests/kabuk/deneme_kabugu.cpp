// The launcher's shell with a test page (tests/kabuk/sayfa) in place of the launcher's page,
// and a few test-only shell commands that the page uses to report and to drive the native
// side from worker threads, as the core does.
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "kabuk/gtk/uygulama.hpp"

using namespace oskan;

int main(int argc, char** argv) {
  kabuk::KabukKomutlari ek;
  ek["deneme_rapor"] = [](Kabuk&, const Json& rapor, CevapIsleyici yanit) {
    std::fprintf(stderr, "rapor: %s\n", json_yaz(rapor).c_str());
    std::fflush(stderr);
    yanit(Cevap::basari(nullptr));
  };
  ek["deneme_hata"] = [](Kabuk&, const Json&, CevapIsleyici yanit) {
    std::thread([yanit] { yanit(Cevap::basarisiz("Deneme başarısız.")); }).detach();
  };
  ek["deneme_olay"] = [](Kabuk& kabuk, const Json& arg, CevapIsleyici yanit) {
    int adet = arg.value("adet", 0);
    std::thread([&kabuk, adet, yanit] {
      for (int i = 0; i < adet; ++i) kabuk.olay_gonder("is", Json{{"sira", i}});
      yanit(Cevap::basari(nullptr));
    }).detach();
  };
  ek["deneme_oyun_penceresi"] = [](Kabuk& kabuk, const Json& arg, CevapIsleyici yanit) {
    OyunPenceresi p{arg.value("etiket", ""), arg.value("adres", ""), arg.value("baslik", ""),
                    arg.value("ev", "")};
    std::thread([&kabuk, p, yanit] {
      auto acildi = kabuk.oyun_penceresi_ac(p);
      auto one = kabuk.pencereyi_one_getir(p.etiket);
      auto yok = kabuk.pencereyi_one_getir("oyun-boyle-bir-pencere-yok");
      yanit(Cevap::basari(Json{{"acildi", acildi.tamam()},
                               {"oneGetirildi", one.has_value() && one->tamam()},
                               {"olmayanBulundu", yok.has_value()}}));
    }).detach();
  };
  // What the page is to do in this run: OSKAN_DENEME_SENARYO as JSON, or null for everything.
  ek["deneme_senaryo"] = [](Kabuk&, const Json&, CevapIsleyici yanit) {
    const char* senaryo = std::getenv("OSKAN_DENEME_SENARYO");
    auto belge = json_oku(senaryo ? senaryo : "null");
    yanit(Cevap::basari(belge ? belge->deger : Json(nullptr)));
  };
  return kabuk::calistir(argc, argv, std::move(ek));
}
