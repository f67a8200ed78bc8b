// oskan-ornek-oyun: makes the files of a sample game from a fixed seed, for the demo content
// and the benchmarks. The same arguments always give the same bytes.
//   oskan-ornek-oyun --cikti KLASOR --boyut MIB [--tohum N] [--ad fernquarry]
//   oskan-ornek-oyun --cikti KLASOR --degistir ESKI-KLASOR [--tohum N] [--oran 5]
// The second form makes the next version of a game: edits in place, bytes inserted in the
// middle of the largest file, one file added and one dropped, about --oran percent changed.
#include <sys/stat.h>

#include <algorithm>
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
  // The whole generator state. Every byte the tool writes comes from this one value advancing, so
  // the same seed replays the same files.
  uint64_t s;
  // degistir seeds with tohum + 7777, so an edit pass draws a different stream from the game it
  // edits, even with the same --tohum.
  explicit Uretec(uint64_t tohum) : s(tohum * 0x9E3779B97F4A7C15ull + 1) {}
  uint64_t operator()() {
    s ^= s >> 12;
    s ^= s << 25;
    s ^= s >> 27;
    return s * 2685821657736338717ull;
  }
  // n is a divisor and must be nonzero; callers keep it so, for example with std::max(1, ...).
  uint64_t aralik(uint64_t n) { return (*this)() % n; }
};

// Several words hold multibyte UTF-8 letters, and doldur copies bytes, so the end of a run can cut
// a word mid-character.
const char* const kKelimeler[] = {
    "taş", "ocak", "eğrelti", "ışık", "kazma", "derin", "kuzey", "rüzgar", "yol", "kaya",
    "amber", "gölge", "harita", "bölüm", "görev", "oyuncu", "ses", "doku", "model", "seviye"};

// Fills with a mix: incompressible runs, text-like runs and zero runs.
void doldur(std::string& veri, Uretec& r, int tur) {
  size_t i = 0;
  while (i < veri.size()) {
    // Runs are 4096 bytes up to just over 1 MiB, cut to what is left. An empty string draws
    // nothing.
    size_t uzunluk = std::min<size_t>(veri.size() - i, 4096 + r.aralik(1 << 20));
    // With tur below zero, a draw of 0–4 gives random bytes (half the runs), 5–8 gives text (four
    // in ten) and 9 gives zeros. tur 0 or 6 forces one kind for every run.
    int kip = tur >= 0 ? tur : static_cast<int>(r.aralik(10));
    if (kip <= 4) {  // incompressible
      for (size_t j = 0; j < uzunluk; j += 8) {
        uint64_t v = r();
        // The last piece of a run may be shorter than 8 bytes: for a 4100-byte run, the final step
        // at j = 4096 copies only 4.
        std::memcpy(&veri[i + j], &v, std::min<size_t>(8, uzunluk - j));
      }
    } else if (kip <= 8) {  // text-like
      size_t j = 0;
      while (j < uzunluk) {
        const char* k = kKelimeler[r.aralik(std::size(kKelimeler))];
        for (const char* c = k; *c && j < uzunluk; ++c) veri[i + j++] = *c;
        // About one separator in twelve is a newline.
        if (j < uzunluk) veri[i + j++] = r.aralik(12) == 0 ? '\n' : ' ';
      }
    } else {  // zeros
      std::memset(&veri[i], 0, uzunluk);
    }
    i += uzunluk;
  }
}

// Parent folders are made first. The mode is set afterwards, so it does not depend on the umask.
void yaz(const fs::path& yol, const std::string& veri, bool calistirilabilir = false) {
  fs::create_directories(yol.parent_path());
  std::ofstream(yol, std::ios::binary | std::ios::trunc).write(veri.data(), static_cast<std::streamsize>(veri.size()));
  fs::permissions(yol, calistirilabilir ? fs::perms(0755) : fs::perms(0644));
}

std::string oku(const fs::path& yol) {
  std::ifstream f(yol, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

// The script moves to the folder above bin/ before counting veri/, so it works from any working
// directory. degistir writes it again with version "2".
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

int yeni_oyun(const fs::path& cikti, uint64_t mib, uint64_t tohum, const std::string& ad) {
  Uretec r(tohum);
  // For --boyut 100, toplam is 104857600. The three packs take 40, 15 and 15 percent, and kalan
  // keeps the remaining 30 percent.
  uint64_t toplam = mib << 20;
  std::vector<std::pair<std::string, uint64_t>> dosyalar = {
      {"veri/dunya.pak", toplam * 40 / 100},
      {"veri/dokular/kaya.pak", toplam * 15 / 100},
      {"veri/sesler/muzik.pak", toplam * 15 / 100},
  };
  uint64_t kalan = toplam - toplam * 70 / 100;
  const char* klasorler[] = {"veri/haritalar", "veri/modeller", "veri/dokular/kucuk", "veri/metin"};
  for (int i = 0; kalan > 0; ++i) {
    // Small files are 2 KiB plus up to toplam/40. At 100 MiB that is up to about 2.5 MiB,
    // averaging near 1.25 MiB, so the 30 MiB make roughly two dozen files; the last takes whatever
    // is left.
    uint64_t n = std::min<uint64_t>(kalan, 2048 + r.aralik(std::max<uint64_t>(1, toplam / 40)));
    dosyalar.push_back({std::string(klasorler[i % 4]) + "/parca-" + std::to_string(i) + ".dat", n});
    kalan -= n;
  }
  // One generator fills every file in list order, so adding, removing or resizing an entry changes
  // the bytes of all the files that follow.
  for (auto& [yol, boyut] : dosyalar) {
    std::string veri(boyut, '\0');
    doldur(veri, r, yol.find("/metin/") != std::string::npos ? 6 : -1);
    yaz(cikti / yol, veri);
  }
  yaz(cikti / "bin" / ad, program(ad, "1"), true);
  yaz(cikti / "BENIOKU.txt", ad + ": Oskan Games örnek oyunu.\n");
  return 0;
}

int degistir(const fs::path& cikti, const fs::path& eski, uint64_t tohum, uint64_t oran) {
  Uretec r(tohum + 7777);
  std::vector<fs::path> dosyalar;
  uint64_t toplam = 0;
  // The sort below fixes the order, because directory iteration order is unspecified and the
  // random draws follow that order.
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
    // The strict comparison keeps the first of equal sizes in sorted order.
    if (b > en_buyuk_boyut) en_buyuk_boyut = b, en_buyuk = d;
  }
  // One small data file is dropped, the rest carried over.
  fs::path dusen;
  for (auto& d : dosyalar) {
    // The last matching path in sorted order is dropped; when none matches, nothing is dropped.
    if (d.string().find("parca-") != std::string::npos) dusen = d;
  }
  // With 100 MiB and oran 5, butce is 5242880 and ekleme is min(1048576, 4 MiB) = 1048576.
  uint64_t butce = toplam * oran / 100;
  uint64_t ekleme = std::min<uint64_t>(butce / 5, 4 << 20);
  for (auto& d : dosyalar) {
    if (d == dusen) continue;
    std::string veri = oku(eski / d);
    // The old file's owner execute bit decides whether the copy is written 0755 or 0644.
    bool calistirilabilir = (fs::status(eski / d).permissions() & fs::perms::owner_exec) != fs::perms::none;
    // Files directly in bin/, or named like their own folder, count as the program and are
    // rewritten whole.
    if (d.filename() == d.parent_path().filename() || d.parent_path() == "bin") {
      veri = program(d.filename().string(), "2");
    } else if (veri.size() > (1u << 20)) {
      // Edits in place, spread over the file, in proportion to its size.
      uint64_t duzenleme = veri.size() * (oran * 100 - 20) / 10000;
      // For oran 5 the edits cover (500 − 20) / 10000 = 4.8 % of the file, about 2 MB of a 40 MiB
      // pack.
      while (duzenleme > 0) {
        uint64_t n = std::min<uint64_t>(duzenleme, 16384 + r.aralik(262144));
        // n never exceeds duzenleme, which stays below the file size for oran up to 100, so the
        // divisor is positive and each edit ends inside the file. Edits may overlap.
        uint64_t konum = r.aralik(veri.size() - n);
        std::string yeni(n, '\0');
        doldur(yeni, r, 0);
        // The replacement keeps the length, so untouched bytes keep their offsets.
        veri.replace(konum, n, yeni);
        duzenleme -= n;
      }
      // This check sits inside the size branch, so the insertion happens only when the largest
      // file is above 1 MiB and is not the program.
      if (d == en_buyuk) {
        std::string ek(ekleme, '\0');
        doldur(ek, r, -1);
        // The insertion lands within 4 KiB past the middle and shifts everything after it by
        // ekleme bytes.
        veri.insert(veri.size() / 2 + r.aralik(4096), ek);
      }
    }
    yaz(cikti / d, veri, calistirilabilir);
  }
  // The new file is a twentieth of the budget, with a floor of 4096 bytes: 262144 bytes for a 5
  // MiB budget. It is drawn last.
  std::string yeni(std::max<uint64_t>(butce / 20, 4096), '\0');
  doldur(yeni, r, -1);
  yaz(cikti / "veri/eklenti/yeni-bolum.pak", yeni);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::map<std::string, std::string> a;
  // Arguments are read as key–value pairs. A trailing lone argument is ignored, and a repeated key
  // keeps its last value.
  for (int i = 1; i + 1 < argc; i += 2) a[argv[i]] = argv[i + 1];
  if (!a.count("--cikti") || (!a.count("--boyut") && !a.count("--degistir"))) {
    std::cerr << "kullanım: oskan-ornek-oyun --cikti KLASOR (--boyut MIB | --degistir ESKI) "
                 "[--tohum N] [--ad AD] [--oran YUZDE]\n";
    return 2;
  }
  fs::path cikti = a["--cikti"];
  std::error_code h;
  // The error_code overloads keep a missing folder from throwing. Refusing a non-empty folder
  // keeps old files out of the new set.
  if (fs::exists(cikti, h) && !fs::is_empty(cikti, h)) {
    std::cerr << "oskan-ornek-oyun: çıktı klasörü boş değil: " << cikti << "\n";
    return 1;
  }
  uint64_t tohum = a.count("--tohum") ? std::stoull(a["--tohum"]) : 1;
  // When both --degistir and --boyut are given, --degistir wins.
  if (a.count("--degistir")) {
    return degistir(cikti, a["--degistir"], tohum, a.count("--oran") ? std::stoull(a["--oran"]) : 5);
  }
  return yeni_oyun(cikti, std::stoull(a["--boyut"]), tohum, a.count("--ad") ? a["--ad"] : "oyun");
}
