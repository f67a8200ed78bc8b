// oskan-yayinla: the maker's tool for publishing to the launcher's content server.
#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "kurulum/manifest.hpp"
#include "sunucu/imza.hpp"
#include "temel/dosya.hpp"
#include "yayinci/denetim.hpp"
#include "yayinci/imzalayici.hpp"
#include "yayinci/katalog_damgasi.hpp"
#include "yayinci/yayin.hpp"

namespace {

using namespace oskan;

// The usage text: printed to stdout when help is asked for, and to stderr with exit status 2 when
// no command, or an unknown word, is given.
constexpr const char* kYardim = R"(oskan-yayinla: Oskan Client içerik sunucusu için yayın aracı

Kullanım:
  oskan-yayinla anahtar-uret OZEL-ANAHTAR.pem
      Yeni bir Ed25519 anahtar çifti üretir. Özel anahtarı verilen dosyaya (PKCS#8 PEM)
      yazar, açık anahtarı launcher'a derlenecek biçimde (44 karakter base64) basar:
        cmake -DOSKAN_IMZA_ANAHTARI=<açık anahtar> ...
  oskan-yayinla imzala --anahtar OZEL-ANAHTAR.pem BELGE...
      Her belgenin yanına imza belgesini (BELGE.sig) yazar. Adı katalog.json olan belgeye
      önce imza zamanını ("yayin", 1970'ten beri saniye, UTC) yazar; launcher, bildiği son
      katalogdan eski zamanlı bir kataloğu kabul etmez.
  oskan-yayinla yayinla --anahtar OZEL-ANAHTAR.pem --sunucu AGAC --oyun KIMLIK --surum SURUM
                       --kaynak KLASOR --calistir YOL [--ad "Oyunun Adı"] [--seviye 12]
                       [--en-az 256K] [--ortalama 1M] [--en-cok 4M] [--hedef 0]
                       [--uzerine-yaz]
      Oyunun bir sürümünü (macOS) sunucu ağacına yayınlar: KLASOR'deki her dosyayı içeriğe
      göre parçalara böler, ağaçta olmayan her parçayı zstd ile sıkıştırıp bir kez saklar
      (AGAC/KIMLIK/parca/), imzalı sürüm bilgisini yazar (AGAC/KIMLIK/macos/SURUM.json ve
      .sig), katalogda oyunun macOS girdisini bu sürüme çevirir ve kataloğu imza
      zamanıyla yeniden imzalar.
      Katalog ya da oyunun girdisi yoksa oluşturulur; kataloğun geri kalanı olduğu gibi kalır.
        KIMLIK, SURUM    harf, rakam, ".", "_", "-", "+"; harf ya da rakamla başlar
        --calistir YOL   oyunu başlatan dosyanın KLASOR'e göre yolu (ör. "Oyun.app")
        --ad AD          oyunun katalogdaki adı (yeni oyunda varsayılan: kimlik)
        --seviye N       zstd seviyesi, 1..22 (varsayılan 12)
        --en-az, --ortalama, --en-cok BOYUT
                         parça boyutları; K, M ekleri (KiB, MiB) kabul edilir. Varsayılan
                         256K / 1M / 4M; yalnız ortalama verilirse en az = ortalama/4, en çok =
                         ortalama*4. En çok 64M.
        --hedef BOYUT    sıkıştırılmış parçalar için hedef boyut (0: yok): iyi sıkışan
                         dosyaların sınırları ikinin kuvvetiyle büyütülür (en çok 16M), böylece
                         indirme daha az ve daha dolu isteklerle biter
        --uzerine-yaz    aynı sürüm başka içerikle yayınlanmışsa onu değiştirir (o sürümü
                         kurmuş oyuncular değişikliği güncelleme olarak görmez)
      Aynı içerikle yeniden yayınlamak yalnız kataloğu o sürüme çevirir.
  oskan-yayinla denetle --sunucu AGAC [--anahtar-acik ACIK-ANAHTAR]
      Ağacı launcher'ın gözüyle denetler: kataloğun ve her sürüm bilgisinin imzası (açık
      anahtar verilmezse launcher'a derlenen anahtarla), sürüm bilgilerinin geçerliliği, her
      parça nesnesinin varlığı, açılınca verdiği boyut ve SHA-256'sı. Sorun varsa her birini
      yazar ve 1 ile çıkar.
  oskan-yayinla --help
      Bu metni gösterir.

Özel anahtar hiçbir zaman depoya konmaz.
)";

// Prints the message after the tool's name on stderr and returns 1, so each command can end with
// return hata(...) as its exit status.
int hata(const std::string& m) {
  std::cerr << "oskan-yayinla: " << m << "\n";
  return 1;
}

// The key pair is generated before the path is checked. An existing file is refused rather than
// overwritten. The public key is printed to stdout only after the private key has been written to
// disk.
int anahtar_uret_komutu(const std::string& yol) {
  auto cift = yayinci::anahtar_uret();
  if (!cift) return hata(cift.hata());
  std::error_code h;
  if (std::filesystem::exists(yol, h)) return hata("dosya zaten var, üzerine yazılmaz: " + yol);
  if (auto s = dosya_yaz(yol, cift->ozel_pem); !s) return hata(yol + ": " + s.hata());
  std::filesystem::permissions(
      yol, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write, h);
  std::cout << cift->acik_metin << "\n";
  return 0;
}

// Loads the private key once and signs the documents in the order given, stopping at the first
// failure; documents before it keep the .sig files already written.
int imzala_komutu(const std::string& anahtar, const std::vector<std::string>& belgeler) {
  auto imzalayici = yayinci::Imzalayici::yukle(anahtar);
  if (!imzalayici) return hata(imzalayici.hata());
  for (const auto& belge_yolu : belgeler) {
    auto belge = dosya_oku(belge_yolu);
    if (!belge) return hata("okunamadı: " + belge_yolu);
    // A catalog is signed with its signing time in it.
    if (std::filesystem::path(belge_yolu).filename() == "katalog.json") {
      // Only the file name decides: any document named katalog.json, in whatever folder, is
      // stamped.
      auto damgali = yayinci::katalogu_damgala(*belge);
      if (!damgali) return hata(belge_yolu + ": " + damgali.hata());
      belge = std::move(*damgali);
      // The stamped text replaces the catalog on disk through atomik_yaz, so readers see the old
      // or the stamped catalog whole, and the signature below is made over these very bytes.
      if (auto s = yayinci::atomik_yaz(belge_yolu, *belge); !s) {
        return hata(belge_yolu + ": " + s.hata());
      }
    }
    if (auto s = dosya_yaz(belge_yolu + ".sig", imzalayici->imzala(*belge)); !s) {
      return hata(belge_yolu + ".sig: " + s.hata());
    }
  }
  return 0;
}

// A subcommand's options as CLI11 reads them: every value as text, flags any number of times.
// What CLI11 lets through (an unknown argument, a value option given twice) is refused by
// kabul() in the tool's words.
class Secenekler {
 public:
  // Each value option keeps all its occurrences (TakeAll), which is what lets kabul() count
  // repeats; flags are added plain and may be repeated.
  Secenekler(CLI::App& uygulama, const std::string& komut, std::vector<std::string> degerli,
             const std::vector<std::string>& bayrakli = {})
      : komut_(uygulama.add_subcommand(komut)), degerli_(std::move(degerli)) {
    for (const auto& ad : degerli_) {
      komut_->add_option(ad)->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    }
    for (const auto& ad : bayrakli) komut_->add_flag(ad);
  }

  CLI::App* komut() const { return komut_; }
  // True only when this subcommand was named on the command line; main uses it to pick the
  // command.
  explicit operator bool() const { return komut_->parsed(); }

  // The value of an option, or null when it was not given.
  const std::string* al(const std::string& ad) const {
    // With TakeAll every occurrence is a result; the first is returned, and callers run kabul() to
    // refuse repeats.
    const auto& r = komut_->get_option(ad)->results();
    return r.empty() ? nullptr : &r.front();
  }
  // Counts occurrences, so it serves for a flag such as --uzerine-yaz, which is on however many
  // times it is given.
  bool var(const std::string& ad) const { return komut_->get_option(ad)->count() > 0; }

  Sonuc<void> kabul() const {
    // remaining() holds the arguments the subcommand did not match, kept rather than rejected
    // because extras are allowed; only the first is named in the error.
    if (auto fazla = komut_->remaining(); !fazla.empty()) {
      return Hata{"bilinmeyen seçenek: " + fazla.front() + " (bkz. oskan-yayinla --help)"};
    }
    for (const auto& ad : degerli_) {
      if (komut_->get_option(ad)->count() > 1) return Hata{ad + " iki kez verildi"};
    }
    return {};
  }

 private:
  CLI::App* komut_;
  std::vector<std::string> degerli_;
};

// "1048576", "256K", "1M", "4MiB"; K and M are binary.
std::optional<size_t> boyut_coz(const std::string& m) {
  // Reads the leading decimal digits. The cap of 2^40, checked at each digit, keeps the value
  // times the largest multiplier, 2^20, well inside 64 bits. An argument with no leading digit
  // gives nullopt.
  size_t i = 0;
  uint64_t sayi = 0;
  while (i < m.size() && m[i] >= '0' && m[i] <= '9') {
    sayi = sayi * 10 + static_cast<uint64_t>(m[i] - '0');
    if (sayi > (1ull << 40)) return std::nullopt;
    ++i;
  }
  if (i == 0) return std::nullopt;
  // The rest must be exactly one of the listed suffixes: "256K" is 256 × 1024 = 262144 and "4MiB"
  // is 4194304, while "1.5M" leaves ".5M" and "2KB" leaves "KB", so both are refused.
  std::string ek = m.substr(i);
  uint64_t carpan = 1;
  if (ek == "" || ek == "B") {
  } else if (ek == "K" || ek == "k" || ek == "KiB") {
    carpan = 1024;
  } else if (ek == "M" || ek == "m" || ek == "MiB") {
    carpan = 1024 * 1024;
  } else {
    return std::nullopt;
  }
  return static_cast<size_t>(sayi * carpan);
}

// Divides by 1024 until the value is below 1024 or the unit is TiB, then prints one decimal; under
// 1024 bytes the exact count is printed. For example, 1572864 becomes 1536 and then 1.5, giving
// "1.5 MiB".
std::string bayt_metni(uint64_t b) {
  const char* birimler[] = {"bayt", "KiB", "MiB", "GiB", "TiB"};
  double d = static_cast<double>(b);
  int i = 0;
  while (d >= 1024 && i < 4) {
    d /= 1024;
    ++i;
  }
  char t[64];
  if (i == 0) {
    std::snprintf(t, sizeof t, "%llu bayt", static_cast<unsigned long long>(b));
  } else {
    std::snprintf(t, sizeof t, "%.1f %s", d, birimler[i]);
  }
  return t;
}

int yayinla_komutu(const Secenekler& s) {
  if (auto k = s.kabul(); !k) return hata(k.hata());
  // Every missing required option is gathered and named in one message, rather than stopping at
  // the first.
  std::vector<std::string> eksik;
  for (const char* ad : {"--anahtar", "--sunucu", "--oyun", "--surum", "--kaynak", "--calistir"}) {
    if (!s.al(ad)) eksik.push_back(ad);
  }
  if (!eksik.empty()) {
    std::string m = "yayinla için eksik seçenek:";
    for (const auto& e : eksik) m += " " + e;
    return hata(m);
  }
  yayinci::YayinAyarlari y;
  y.sunucu = *s.al("--sunucu");
  y.oyun = *s.al("--oyun");
  y.surum = *s.al("--surum");
  y.kaynak = *s.al("--kaynak");
  y.calistir = *s.al("--calistir");
  if (const auto* ad = s.al("--ad")) y.ad = *ad;
  y.uzerine_yaz = s.var("--uzerine-yaz");
  if (const auto* v = s.al("--seviye")) {
    try {
      size_t son = 0;
      // stoi reads a leading integer and reports how far it got; anything left over, as in "12x",
      // is turned into the same error as a value with no number.
      y.seviye = std::stoi(*v, &son);
      if (son != v->size()) throw std::invalid_argument(*v);
    } catch (const std::exception&) {
      return hata("--seviye bir tam sayı ister: " + *v);
    }
  }
  std::optional<size_t> en_az, ortalama, en_cok, hedef_z;
  // Each parsed size is written through the pointer paired with its option name; a value that does
  // not parse ends the command, naming that option.
  for (auto [ad, hedef] : {std::pair{"--en-az", &en_az}, std::pair{"--ortalama", &ortalama},
                           std::pair{"--en-cok", &en_cok}, std::pair{"--hedef", &hedef_z}}) {
    if (const auto* v = s.al(ad)) {
      *hedef = boyut_coz(*v);
      if (!*hedef) return hata(std::string(ad) + " bir boyut ister (ör. 256K, 1M): " + *v);
    }
  }
  // Sizes not given are derived from the average: with only --ortalama 2M, en_az is 512K and
  // en_cok is 8M, the latter capped at kEnBuyukParca. Bounds that are given are taken as they are.
  y.boyutlar.ortalama = ortalama.value_or(y.boyutlar.ortalama);
  y.boyutlar.en_az = en_az.value_or(y.boyutlar.ortalama / 4);
  y.boyutlar.en_cok = en_cok.value_or(std::min<size_t>(y.boyutlar.ortalama * 4, kEnBuyukParca));
  y.hedef = hedef_z.value_or(y.hedef);

  // The key is loaded only after every option has been parsed, so option mistakes are reported
  // before the key file is touched.
  auto imzalayici = yayinci::Imzalayici::yukle(*s.al("--anahtar"));
  if (!imzalayici) return hata(imzalayici.hata());

  auto baslangic = std::chrono::steady_clock::now();
  auto o = yayinci::yayinla(y, *imzalayici);
  if (!o) return hata(o.hata());
  for (const auto& u : o->uyarilar) std::cerr << "oskan-yayinla: uyarı: " << u << "\n";
  double sure = std::chrono::duration<double>(std::chrono::steady_clock::now() - baslangic).count();
  char sure_metni[32];
  std::snprintf(sure_metni, sizeof sure_metni, "%.1f", sure);
  // The first line tells a republish of identical content, which only switched the catalog, apart
  // from a newly published version.
  std::cout << y.oyun << " " << y.surum
            << (o->ayni_surum ? " zaten aynı içerikle yayınlanmıştı; katalog bu sürüme çevrildi.\n"
                              : " yayınlandı.\n")
            << "  dosya: " << o->dosya << ", boyut: " << o->boyut << " bayt ("
            << bayt_metni(o->boyut) << ")\n"
            << "  parça: " << o->parca << " (" << o->farkli_parca
            << " farklı), yeni nesne: " << o->yeni_nesne << " (" << bayt_metni(o->yazilan) << ")\n"
            << "  indirme: " << o->indirme << " bayt (" << bayt_metni(o->indirme) << ")\n"
            << "  süre: " << sure_metni << " sn\n";
  return 0;
}

// Checks the tree against the key compiled into the launcher unless --anahtar-acik supplies
// another. Every problem is printed, and the exit status is 1 if there was any, else 0.
int denetle_komutu(const Secenekler& s) {
  if (auto k = s.kabul(); !k) return hata(k.hata());
  if (!s.al("--sunucu")) return hata("denetle için eksik seçenek: --sunucu");
  std::filesystem::path agac = *s.al("--sunucu");
  std::error_code ec;
  if (!std::filesystem::is_directory(agac, ec)) {
    return hata("sunucu ağacı yok ya da bir klasör değil: " + agac.string());
  }
  sunucu::AcikAnahtar anahtar = sunucu::imza_anahtari();
  if (const auto* metin = s.al("--anahtar-acik")) {
    auto k = sunucu::anahtar_coz(*metin);
    if (!k) return hata("--anahtar-acik geçersiz: " + k.hata());
    anahtar = *k;
  }
  auto d = yayinci::agaci_denetle(agac, anahtar);
  for (const auto& m : d.sorunlar) std::cout << "SORUN: " << m << "\n";
  std::cout << "katalogda " << d.oyun << " oyun; " << d.manifest << " sürüm bilgisi, " << d.nesne
            << " parça nesnesi (" << bayt_metni(d.nesne_bayti) << ") denetlendi: ";
  if (d.sorunlar.empty()) {
    std::cout << "sorun yok.\n";
    return 0;
  }
  std::cout << d.sorunlar.size() << " sorun.\n";
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  // With no arguments at all, the help goes to stdout but the exit status is 2, as for a misuse.
  if (argc < 2) {
    std::cout << kYardim;
    return 2;
  }
  CLI::App uygulama("", "oskan-yayinla");
  // The help is the Turkish text above; subcommands inherit "no help flag" and "keep unknown
  // arguments", and a second subcommand name on a line is an argument like any other.
  uygulama.set_help_flag();
  uygulama.allow_extras();
  uygulama.require_subcommand(0, 1);
  // The tool's own -h/--help takes the place of the removed CLI11 help flag, so help always prints
  // kYardim.
  auto* yardim = uygulama.add_flag("-h,--help");
  auto* yardim_komutu = uygulama.add_subcommand("yardim");
  std::vector<std::string> yollar, belgeler;
  auto* uret = uygulama.add_subcommand("anahtar-uret");
  uret->add_option("YOL", yollar);
  Secenekler imzala(uygulama, "imzala", {"--anahtar"});
  imzala.komut()->add_option("BELGE", belgeler);
  Secenekler yayinla(uygulama, "yayinla",
                     {"--anahtar", "--sunucu", "--oyun", "--surum", "--kaynak", "--calistir",
                      "--ad", "--seviye", "--en-az", "--ortalama", "--en-cok", "--hedef"},
                     {"--uzerine-yaz"});
  Secenekler denetle(uygulama, "denetle", {"--sunucu", "--anahtar-acik"});

  // Parse errors are held rather than reported at once, so that a help request and the
  // anahtar-uret and imzala usage messages take precedence over them.
  std::optional<std::string> ayristirma;
  try {
    uygulama.parse(argc, argv);
  } catch (const CLI::ArgumentMismatch&) {
    // Every option takes the next argument, whatever it looks like: only the last one can be
    // left without its value.
    ayristirma = std::string(argv[argc - 1]) + " bir değer ister";
  } catch (const CLI::ParseError& e) {
    ayristirma = std::string("geçersiz seçenek: ") + e.what() + " (bkz. oskan-yayinla --help)";
  }

  // Help wins over everything, even over a failed parse.
  if (yardim->count() > 0 || *yardim_komutu) {
    std::cout << kYardim;
    return 0;
  }
  // An unknown word before the subcommand is an unknown command.
  if (!uygulama.remaining().empty()) {
    // Unlike help that was asked for, this goes to stderr with exit status 2.
    std::cerr << kYardim;
    return 2;
  }
  if (*uret) {
    // A parse error, an extra argument, or a path count other than one all collapse into the
    // single usage message for this command.
    if (ayristirma || yollar.size() != 1 || !uret->remaining().empty()) {
      return hata("anahtar-uret tek bir dosya yolu ister");
    }
    return anahtar_uret_komutu(yollar[0]);
  }
  if (imzala) {
    const auto* anahtar = imzala.al("--anahtar");
    // Likewise for imzala: a parse error, an unknown or repeated option, a missing key or no
    // documents all give its usage line.
    if (ayristirma || !imzala.kabul() || !anahtar || belgeler.empty()) {
      return hata("kullanım: imzala --anahtar ANAHTAR BELGE...");
    }
    return imzala_komutu(*anahtar, belgeler);
  }
  if ((yayinla || denetle) && ayristirma) return hata(*ayristirma);
  if (yayinla) return yayinla_komutu(yayinla);
  if (denetle) return denetle_komutu(denetle);
  std::cerr << kYardim;
  return 2;
}
