// The launcher's shell with a test page (tests/kabuk/sayfa) in place of the launcher's page,
// and a few test-only shell commands that the page uses to report and to drive the native
// side from worker threads, as the core does. With OSKAN_DENEME_BILDIRIM set to a folder,
// each file "1", "2", … that appears there reports the end of a job of "fernquarry" to the
// shell from a worker thread, as the core does when a job ends (with the file's text as the
// message when it has one), and is renamed "<n>.tamam" once the shell has dealt with it.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "kabuk/gtk/ana_is.hpp"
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
  static Kabuk* kabuk_ = nullptr;
  ek["deneme_kabuk"] = [](Kabuk& kabuk, const Json&, CevapIsleyici yanit) {
    kabuk_ = &kabuk;
    yanit(Cevap::basari(nullptr));
  };
  if (const char* klasor = std::getenv("OSKAN_DENEME_BILDIRIM")) {
    std::thread([klasor = std::filesystem::path(klasor)] {
      for (int sira = 1;;) {
        std::error_code h;
        if (kabuk_ && std::filesystem::exists(klasor / std::to_string(sira), h)) {
          std::ifstream dosya(klasor / std::to_string(sira));
          std::string metin((std::istreambuf_iterator<char>(dosya)),
                            std::istreambuf_iterator<char>());
          if (metin.empty()) metin = "FernQuarry hazır. İyi oyunlar! #" + std::to_string(sira);
          kabuk_->is_bitti_bildir("fernquarry", "FernQuarry", metin);
          // Done once the main loop has run what the shell queued: "<n>.tamam".
          kabuk::ana_dongude_bekle(kabuk::ana_dongu(), [] { return 0; });
          std::filesystem::rename(klasor / std::to_string(sira),
                                  klasor / (std::to_string(sira) + ".tamam"), h);
          ++sira;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    }).detach();
  }
  return kabuk::calistir(argc, argv, std::move(ek));
}
