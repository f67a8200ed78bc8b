// oskan: runs one command of the launcher's command table without a window.
//   oskan KOMUT [JSON-ARGUMENTS]
// The value goes to stdout as one line of JSON (exit 0); a command's failure text goes to
// stderr (exit 1); a refused call (unknown command, bad arguments) to stderr (exit 2).
#include <cstdio>
#include <future>
#include <iostream>

#include "lib/klasorler.hpp"
#include "lib/komut_tablosu.hpp"
#include "sunucu/http_istemci.hpp"
#include "sunucu/imza.hpp"

namespace {

using namespace oskan;

class SurucuKabugu : public Kabuk {
 public:
  void olay_gonder(const std::string&, const Json&) override {}
  Sonuc<void> sistem_ac(const std::string&) override {
    return Hata{"Sistem açıcısı henüz hazır değil."};
  }
  std::optional<std::filesystem::path> onbellek_klasoru() override {
    return platform_onbellek_klasoru();
  }
  std::optional<Sonuc<void>> pencereyi_one_getir(const std::string&) override {
    return std::nullopt;
  }
  Sonuc<void> oyun_penceresi_ac(const OyunPenceresi&) override {
    return Hata{"komut sürücüsünün pencere sistemi yok"};
  }
};

int kullanim() {
  std::cerr << "kullanım: oskan KOMUT [JSON-ARGÜMANLAR]\n"
               "örnek:    oskan kur '{\"oyun\":\"fernquarry\",\"onar\":false}'\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  sunucu::imza_anahtarini_denetle();
  if (argc < 2 || argc > 3) return kullanim();
  std::string ad = argv[1];
  if (ad == "--help" || ad == "-h") {
    kullanim();
    return 0;
  }
  Json argumanlar = Json::object();
  if (argc == 3) {
    auto belge = json_oku(argv[2]);
    if (!belge || !belge->deger.is_object()) {
      std::cerr << "arguments must be a JSON object"
                << (belge ? std::string() : ": " + belge.hata()) << "\n";
      return 2;
    }
    argumanlar = std::move(belge->deger);
  }

  Calisma calisma;
  auto istemci = sunucu::HttpIstemci::olustur();
  if (!istemci) {
    std::cerr << "http istemcisi\n";
    return 70;
  }
  Durum durum(istemci);
  SurucuKabugu kabuk;
  KomutTablosu tablo({durum, kabuk, calisma});

  std::promise<Cevap> soz;
  auto gelecek = soz.get_future();
  tablo.cagir(ad, argumanlar, [&soz](Cevap c) { soz.set_value(std::move(c)); });
  Cevap cevap = gelecek.get();
  switch (cevap.tur) {
    case Cevap::Tur::deger:
      std::cout << json_yaz(cevap.deger) << std::endl;
      return 0;
    case Cevap::Tur::hata:
      std::cerr << cevap.metin << std::endl;
      return 1;
    case Cevap::Tur::red:
      std::cerr << cevap.metin << std::endl;
      return 2;
  }
  return 2;
}
