// oskan-ornek-oyun: makes the files of a sample game from a fixed seed, for the demo content
// and the benchmarks. The same arguments always give the same bytes.
//   oskan-ornek-oyun --cikti KLASOR --boyut MIB [--tohum N] [--ad fernquarry] [--dosya N]
//                    [--buyuk N [--buyuk-pay 70]]
//   oskan-ornek-oyun --cikti KLASOR --degistir ESKI-KLASOR [--tohum N] [--oran 5]
//                    [--duzenleme daginik|kumeli]
// Three large packs hold 70 % of the bytes; the rest is split into small files, a few dozen
// by default or about --dosya of them (2 KiB up to about a MiB, most of them small). With
// --buyuk N, N packs hold --buyuk-pay percent of the bytes instead, the largest four times the
// size of the smallest, for a game whose bytes sit in a dozen big files.
// The second form makes the next version of a game: edits in place, bytes inserted in the
// middle of the largest file, one file added and one dropped, about --oran percent changed.
// "daginik" edits spread small edits over every file above 1 MiB; "kumeli" edits a few dozen
// runs of 256 KiB to 4 MiB, as a patch that replaces some assets does, and prints the number
// of bytes that changed.
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// xorshift64*: small, fast and the same everywhere; no need for more than that here.
struct Uretec {
  uint64_t s;
  explicit Uretec(uint64_t tohum) : s(tohum * 0x9E3779B97F4A7C15ull + 1) {}
  uint64_t operator()() {
    s ^= s >> 12;
    s ^= s << 25;
    s ^= s >> 27;
    return s * 2685821657736338717ull;
  }
  uint64_t aralik(uint64_t n) { return (*this)() % n; }
};

const char* const kKelimeler[] = {
    "taş", "ocak", "eğrelti", "ışık", "kazma", "derin", "kuzey", "rüzgar", "yol", "kaya",
    "amber", "gölge", "harita", "bölüm", "görev", "oyuncu", "ses", "doku", "model", "seviye"};

// Fills with a mix: incompressible runs, text-like runs and zero runs.
void doldur(std::string& veri, Uretec& r, int tur) {
  size_t i = 0;
  while (i < veri.size()) {
    size_t uzunluk = std::min<size_t>(veri.size() - i, 4096 + r.aralik(1 << 20));
    int kip = tur >= 0 ? tur : static_cast<int>(r.aralik(10));
    if (kip <= 4) {  // incompressible
      for (size_t j = 0; j < uzunluk; j += 8) {
        uint64_t v = r();
        std::memcpy(&veri[i + j], &v, std::min<size_t>(8, uzunluk - j));
      }
    } else if (kip <= 8) {  // text-like
      size_t j = 0;
      while (j < uzunluk) {
        const char* k = kKelimeler[r.aralik(std::size(kKelimeler))];
        for (const char* c = k; *c && j < uzunluk; ++c) veri[i + j++] = *c;
        if (j < uzunluk) veri[i + j++] = r.aralik(12) == 0 ? '\n' : ' ';
      }
    } else {  // zeros
      std::memset(&veri[i], 0, uzunluk);
    }
    i += uzunluk;
  }
}

void yaz(const fs::path& yol, const std::string& veri, bool calistirilabilir = false) {
  fs::create_directories(yol.parent_path());
  std::ofstream(yol, std::ios::binary | std::ios::trunc).write(veri.data(), static_cast<std::streamsize>(veri.size()));
  fs::permissions(yol, calistirilabilir ? fs::perms(0755) : fs::perms(0644));
}

std::string oku(const fs::path& yol) {
  std::ifstream f(yol, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

std::string program(const std::string& ad, const std::string& surum) {
  return "#!/bin/sh\n"
         "# " + ad + " " + surum + ": the demo game's program.\n"
         "cd \"$(dirname \"$0\")/..\" || exit 1\n"
         "dosya=$(find veri -type f | wc -l)\n"
         "boyut=$(du -sh veri | cut -f1)\n"
         "echo\n"
         "echo '   ___                 ___                           '\n"
         "echo '  | __|__ _ _ _ _     / _ \\\\ _  _ __ _ _ _ _ _ _  _  '\n"
         "echo '  | _/ -_) `_| ` \\\\   | (_) | || / _` | `_| `_| || | '\n"
         "echo '  |_|\\\\___|_| |_||_|   \\\\__\\\\_\\\\\\\\_,_\\\\__,_|_| |_|  \\\\_, | '\n"
         "echo '                                              |__/  '\n"
         "echo \"  " + ad + " " + surum + " — $dosya veri dosyası, $boyut\"\n"
         "echo '  Taş ocağının basamaklarında kaybolmuş bir yol ara.'\n"
         "if command -v notify-send >/dev/null 2>&1; then notify-send '" + ad + "' 'Oyun başladı'; fi\n";
}

// The upper bound b of sizes drawn log-uniformly from [a, b] so that their mean is `ortalama`.
double log_tekduze_ust(double a, double ortalama) {
  double alt = a * 1.0001, ust = std::max(a * 2, ortalama * 64);
  for (int i = 0; i < 200; ++i) {
    double b = (alt + ust) / 2;
    ((b - a) / std::log(b / a) < ortalama ? alt : ust) = b;
  }
  return (alt + ust) / 2;
}

// `adet` packs holding `pay` percent of `toplam`, their sizes in a geometric run from the
// smallest to four times it.
std::vector<std::pair<std::string, uint64_t>> paketler(uint64_t toplam, uint64_t adet,
                                                       uint64_t pay) {
  std::vector<double> agirlik;
  double agirlik_toplami = 0;
  for (uint64_t i = 0; i < adet; ++i) {
    agirlik.push_back(std::pow(4.0, adet > 1 ? static_cast<double>(i) / (adet - 1) : 0));
    agirlik_toplami += agirlik.back();
  }
  std::vector<std::pair<std::string, uint64_t>> sonuc;
  for (uint64_t i = 0; i < adet; ++i) {
    auto boyut = static_cast<uint64_t>(toplam * pay / 100 * agirlik[i] / agirlik_toplami);
    sonuc.push_back({"veri/paketler/paket-" + std::to_string(i) + ".pak", boyut});
  }
  return sonuc;
}

int yeni_oyun(const fs::path& cikti, uint64_t mib, uint64_t tohum, const std::string& ad,
              uint64_t dosya_sayisi, uint64_t buyuk, uint64_t buyuk_pay) {
  Uretec r(tohum);
  uint64_t toplam = mib << 20;
  std::vector<std::pair<std::string, uint64_t>> dosyalar = {
      {"veri/dunya.pak", toplam * 40 / 100},
      {"veri/dokular/kaya.pak", toplam * 15 / 100},
      {"veri/sesler/muzik.pak", toplam * 15 / 100},
  };
  uint64_t kalan = toplam - toplam * 70 / 100;
  if (buyuk) {
    dosyalar = paketler(toplam, buyuk, buyuk_pay);
    kalan = toplam;
    for (auto& [yol, boyut] : dosyalar) kalan -= boyut;
  }
  const char* klasorler[] = {"veri/haritalar", "veri/modeller", "veri/dokular/kucuk", "veri/metin"};
  const double en_az = 2048;
  const double en_cok =
      dosya_sayisi ? log_tekduze_ust(en_az, static_cast<double>(kalan) / dosya_sayisi) : 0;
  for (int i = 0; kalan > 0; ++i) {
    uint64_t boyut = 2048 + r.aralik(std::max<uint64_t>(1, toplam / 40));
    if (dosya_sayisi) {
      double t = static_cast<double>(r.aralik(1 << 30)) / (1 << 30);
      boyut = static_cast<uint64_t>(en_az * std::pow(en_cok / en_az, t));
    }
    uint64_t n = std::min<uint64_t>(kalan, boyut);
    dosyalar.push_back({std::string(klasorler[i % 4]) + "/parca-" + std::to_string(i) + ".dat", n});
    kalan -= n;
  }
  for (auto& [yol, boyut] : dosyalar) {
    std::string veri(boyut, '\0');
    doldur(veri, r, yol.find("/metin/") != std::string::npos ? 6 : -1);
    yaz(cikti / yol, veri);
  }
  yaz(cikti / "bin" / ad, program(ad, "1"), true);
  yaz(cikti / "BENIOKU.txt", ad + ": Oskan Games örnek oyunu.\n");
  return 0;
}

struct Duzenleme {
  uint64_t konum = 0, uzunluk = 0;
};

// Runs of 256 KiB to 4 MiB at places drawn in proportion to the files' sizes, until `butce`
// bytes are covered; a run that would pass the end of its file is cut there.
std::map<fs::path, std::vector<Duzenleme>> kumeli_duzenlemeler(
    const std::vector<std::pair<fs::path, uint64_t>>& adaylar, uint64_t butce, Uretec& r) {
  std::map<fs::path, std::vector<Duzenleme>> sonuc;
  uint64_t toplam = 0;
  for (auto& [d, b] : adaylar) toplam += b;
  while (butce > 0 && toplam > 0) {
    uint64_t n = std::min<uint64_t>(butce, (256 << 10) + r.aralik(3840 << 10));
    uint64_t genel = r.aralik(toplam);
    for (auto& [d, b] : adaylar) {
      if (genel >= b) {
        genel -= b;
        continue;
      }
      uint64_t uzunluk = std::min<uint64_t>(n, b - genel);
      sonuc[d].push_back({genel, uzunluk});
      butce -= uzunluk;
      break;
    }
  }
  return sonuc;
}

int degistir(const fs::path& cikti, const fs::path& eski, uint64_t tohum, uint64_t oran,
             bool kumeli) {
  Uretec r(tohum + 7777);
  std::vector<fs::path> dosyalar;
  uint64_t toplam = 0;
  for (auto& e : fs::recursive_directory_iterator(eski)) {
    if (e.is_regular_file()) {
      dosyalar.push_back(fs::relative(e.path(), eski));
      toplam += e.file_size();
    }
  }
  std::sort(dosyalar.begin(), dosyalar.end());
  fs::path en_buyuk;
  uint64_t en_buyuk_boyut = 0;
  for (auto& d : dosyalar) {
    uint64_t b = fs::file_size(eski / d);
    if (b > en_buyuk_boyut) en_buyuk_boyut = b, en_buyuk = d;
  }
  // One small data file is dropped, the rest carried over.
  fs::path dusen;
  for (auto& d : dosyalar) {
    if (d.string().find("parca-") != std::string::npos) dusen = d;
  }
  auto program_mi = [](const fs::path& d) {
    return d.filename() == d.parent_path().filename() || d.parent_path() == "bin";
  };
  uint64_t butce = toplam * oran / 100;
  uint64_t ekleme = std::min<uint64_t>(butce / 5, 4 << 20);
  uint64_t eklenen = std::max<uint64_t>(butce / 20, 4096);
  std::map<fs::path, std::vector<Duzenleme>> duzenlemeler;
  if (kumeli) {
    std::vector<std::pair<fs::path, uint64_t>> adaylar;
    for (auto& d : dosyalar) {
      if (d != dusen && !program_mi(d) && d.parent_path() != "") {
        adaylar.push_back({d, fs::file_size(eski / d)});
      }
    }
    duzenlemeler = kumeli_duzenlemeler(adaylar, butce - std::min(butce, ekleme + eklenen), r);
  }
  uint64_t degisen = 0;
  for (auto& d : dosyalar) {
    if (d == dusen) continue;
    std::string veri = oku(eski / d);
    bool calistirilabilir =
        (fs::status(eski / d).permissions() & fs::perms::owner_exec) != fs::perms::none;
    if (program_mi(d)) {
      veri = program(d.filename().string(), "2");
    } else if (kumeli) {
      for (const Duzenleme& e : duzenlemeler[d]) {
        std::string yeni(e.uzunluk, '\0');
        doldur(yeni, r, 0);
        veri.replace(e.konum, e.uzunluk, yeni);
        degisen += e.uzunluk;
      }
    } else if (veri.size() > (1u << 20)) {
      // Edits in place, spread over the file, in proportion to its size.
      uint64_t duzenleme = veri.size() * (oran * 100 - 20) / 10000;
      while (duzenleme > 0) {
        uint64_t n = std::min<uint64_t>(duzenleme, 16384 + r.aralik(262144));
        uint64_t konum = r.aralik(veri.size() - n);
        std::string yeni(n, '\0');
        doldur(yeni, r, 0);
        veri.replace(konum, n, yeni);
        duzenleme -= n;
        degisen += n;
      }
    }
    if (d == en_buyuk) {
      std::string ek(ekleme, '\0');
      doldur(ek, r, -1);
      veri.insert(veri.size() / 2 + r.aralik(4096), ek);
      degisen += ekleme;
    }
    yaz(cikti / d, veri, calistirilabilir);
  }
  std::string yeni(eklenen, '\0');
  doldur(yeni, r, -1);
  yaz(cikti / "veri/eklenti/yeni-bolum.pak", yeni);
  degisen += eklenen;
  if (kumeli) std::cout << "degisen_bayt " << degisen << "\n";
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::map<std::string, std::string> a;
  for (int i = 1; i + 1 < argc; i += 2) a[argv[i]] = argv[i + 1];
  if (!a.count("--cikti") || (!a.count("--boyut") && !a.count("--degistir"))) {
    std::cerr << "kullanım: oskan-ornek-oyun --cikti KLASOR (--boyut MIB | --degistir ESKI) "
                 "[--tohum N] [--ad AD] [--dosya N] [--buyuk N] [--buyuk-pay YUZDE] [--oran YUZDE] "
                 "[--duzenleme daginik|kumeli]\n";
    return 2;
  }
  fs::path cikti = a["--cikti"];
  std::error_code h;
  if (fs::exists(cikti, h) && !fs::is_empty(cikti, h)) {
    std::cerr << "oskan-ornek-oyun: çıktı klasörü boş değil: " << cikti << "\n";
    return 1;
  }
  uint64_t tohum = a.count("--tohum") ? std::stoull(a["--tohum"]) : 1;
  if (a.count("--degistir")) {
    std::string kip = a.count("--duzenleme") ? a["--duzenleme"] : "daginik";
    if (kip != "daginik" && kip != "kumeli") {
      std::cerr << "oskan-ornek-oyun: --duzenleme daginik ya da kumeli olmalı\n";
      return 2;
    }
    return degistir(cikti, a["--degistir"], tohum, a.count("--oran") ? std::stoull(a["--oran"]) : 5,
                    kip == "kumeli");
  }
  uint64_t buyuk_pay = a.count("--buyuk-pay") ? std::stoull(a["--buyuk-pay"]) : 70;
  if (buyuk_pay < 1 || buyuk_pay > 95) {
    std::cerr << "oskan-ornek-oyun: --buyuk-pay 1 ile 95 arasında olmalı\n";
    return 2;
  }
  return yeni_oyun(cikti, std::stoull(a["--boyut"]), tohum, a.count("--ad") ? a["--ad"] : "oyun",
                   a.count("--dosya") ? std::stoull(a["--dosya"]) : 0,
                   a.count("--buyuk") ? std::stoull(a["--buyuk"]) : 0, buyuk_pay);
}
