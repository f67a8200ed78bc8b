// oskan-yayinla: the maker's tool for publishing to the launcher's content server.
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "lib/dosya.hpp"
#include "yayinci/imzalayici.hpp"

namespace {

using namespace oskan;

// A shorter usage text that covers only key generation and signing.
constexpr const char* kYardim = R"(oskan-yayinla: Oskan Client içerik sunucusu için yayın aracı

Kullanım:
  oskan-yayinla anahtar-uret OZEL-ANAHTAR.pem
      Yeni bir Ed25519 anahtar çifti üretir. Özel anahtarı verilen dosyaya (PKCS#8 PEM)
      yazar, açık anahtarı launcher'a derlenecek biçimde (44 karakter base64) basar:
        cmake -DOSKAN_IMZA_ANAHTARI=<açık anahtar> ...
  oskan-yayinla imzala --anahtar OZEL-ANAHTAR.pem BELGE...
      Her belgenin yanına imza belgesini (BELGE.sig) yazar.
  oskan-yayinla --help
      Bu metni gösterir.

Özel anahtar hiçbir zaman depoya konmaz.
)";

int hata(const std::string& m) {
  std::cerr << "oskan-yayinla: " << m << "\n";
  return 1;
}

// The path count is checked before a key pair is generated. An existing file is refused rather
// than overwritten, and the private key file is set to owner read and write once written.
int anahtar_uret_komutu(const std::vector<std::string>& a) {
  if (a.size() != 1) return hata("anahtar-uret tek bir dosya yolu ister");
  auto cift = yayinci::anahtar_uret();
  if (!cift) return hata(cift.hata());
  std::error_code h;
  if (std::filesystem::exists(a[0], h)) return hata("dosya zaten var, üzerine yazılmaz: " + a[0]);
  if (auto s = dosya_yaz(a[0], cift->ozel_pem); !s) return hata(a[0] + ": " + s.hata());
  std::filesystem::permissions(a[0], std::filesystem::perms::owner_read |
                                         std::filesystem::perms::owner_write, h);
  std::cout << cift->acik_metin << "\n";
  return 0;
}

int imzala_komutu(const std::vector<std::string>& a) {
  // Options are positional here: "--anahtar KEY" must come first, then at least one document, and
  // any other order is refused. Documents are signed in order, stopping at the first that fails;
  // catalogs get no time stamp.
  if (a.size() < 3 || a[0] != "--anahtar") return hata("kullanım: imzala --anahtar ANAHTAR BELGE...");
  auto imzalayici = yayinci::Imzalayici::yukle(a[1]);
  if (!imzalayici) return hata(imzalayici.hata());
  for (size_t i = 2; i < a.size(); ++i) {
    auto belge = dosya_oku(a[i]);
    if (!belge) return hata("okunamadı: " + a[i]);
    if (auto s = dosya_yaz(a[i] + ".sig", imzalayici->imzala(*belge)); !s) {
      return hata(a[i] + ".sig: " + s.hata());
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> a(argv + 1, argv + argc);
  // Help goes to stdout for no arguments or an explicit help word, but only the explicit request
  // exits with 0; an empty command line exits with 2.
  if (a.empty() || a[0] == "--help" || a[0] == "-h" || a[0] == "yardim") {
    std::cout << kYardim;
    return a.empty() ? 2 : 0;
  }
  std::string komut = a[0];
  // The command word is dropped, so each handler sees only its own arguments.
  a.erase(a.begin());
  if (komut == "anahtar-uret") return anahtar_uret_komutu(a);
  if (komut == "imzala") return imzala_komutu(a);
  std::cerr << kYardim;
  return 2;
}
