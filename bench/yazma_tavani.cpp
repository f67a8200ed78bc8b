// yazma_tavani: how fast this machine writes a game's files durably, the disk side of the
// install ceiling, doing the durable work an install must do: every regular file under KAYNAK
// gets a file of the same size, written in 1 MiB appends from memory into a staging folder
// (HEDEF/.hazirlik), flushed with fsync before the writer takes its next file and renamed into
// its place under HEDEF; at the end every folder that received a file is flushed. Prints
// "BAYT SANIYE CPU": the bytes, the wall time and the CPU time of the writers and of the
// kernel on their behalf (the kernel's own write-back threads are not counted in it).
//   yazma_tavani [--yazici N] [--dogrudan] KAYNAK HEDEF
// With --yazici N (default 1), N threads write side by side, each taking the next file in
// name order as soon as its last one is flushed: the disk's limit when one file's flush
// overlaps the next file's writes. With --dogrudan the writes go past the page cache
// (O_DIRECT, whole 4 KiB blocks, the last one padded and the file cut back to its size), as
// the launcher writes where the file system allows it.
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr size_t kBlok = 4096;

double cpu_saniyesi() {
  rusage r{};
  ::getrusage(RUSAGE_SELF, &r);
  auto s = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return s(r.ru_utime) + s(r.ru_stime);
}

using Dosyalar = std::vector<std::pair<fs::path, uint64_t>>;

// Writes the files the shared counter hands out until none are left; false on the first
// failure (after printing it), which also stops the other writers.
bool yaz(const Dosyalar& dosyalar, const fs::path& hedef, const char* tampon, size_t tampon_boyu,
         bool dogrudan, std::atomic<size_t>& sira, std::atomic<bool>& hata) {
  for (size_t i; !hata && (i = sira.fetch_add(1)) < dosyalar.size();) {
    const auto& [yol, boyut] = dosyalar[i];
    fs::path p = hedef / ".hazirlik" / std::to_string(i);
    int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | (dogrudan ? O_DIRECT : 0),
                    0644);
    bool iyi = fd >= 0;
    for (uint64_t kalan = boyut; iyi && kalan > 0;) {
      size_t n = static_cast<size_t>(std::min<uint64_t>(kalan, tampon_boyu));
      // Past the cache a write is whole blocks: the last one is padded.
      size_t yazilacak = dogrudan ? (n + kBlok - 1) / kBlok * kBlok : n;
      ssize_t w = ::write(fd, tampon, yazilacak);
      iyi = w == static_cast<ssize_t>(yazilacak);
      if (iyi) kalan -= n;
    }
    iyi = iyi && (!dogrudan || boyut % kBlok == 0 || ::ftruncate(fd, static_cast<off_t>(boyut)) == 0);
    iyi = iyi && ::fsync(fd) == 0;
    iyi = iyi && ::rename(p.c_str(), (hedef / yol).c_str()) == 0;
    if (!iyi) {
      std::perror(p.c_str());
      hata = true;
    }
    if (fd >= 0) ::close(fd);
  }
  return !hata;
}

}  // namespace

int main(int argc, char** argv) {
  int yazici = 1;
  bool dogrudan = false;
  for (;;) {
    if (argc >= 5 && std::strcmp(argv[1], "--yazici") == 0) {
      yazici = std::atoi(argv[2]);
      argv += 2, argc -= 2;
    } else if (argc >= 4 && std::strcmp(argv[1], "--dogrudan") == 0) {
      dogrudan = true;
      argv += 1, argc -= 1;
    } else {
      break;
    }
  }
  if (argc != 3 || yazici < 1 || yazici > 64) {
    std::fprintf(stderr, "kullanım: yazma_tavani [--yazici N] [--dogrudan] KAYNAK HEDEF\n");
    return 2;
  }
  Dosyalar dosyalar;
  for (auto& e : fs::recursive_directory_iterator(argv[1])) {
    if (e.is_regular_file()) dosyalar.push_back({fs::relative(e.path(), argv[1]), e.file_size()});
  }
  std::sort(dosyalar.begin(), dosyalar.end());
  // Bytes that do not compress or repeat within a MiB, so the file system does no less work.
  // Aligned for writes past the cache.
  constexpr size_t kTampon = 1 << 20;
  std::unique_ptr<char, decltype(&std::free)> bellek(
      static_cast<char*>(std::aligned_alloc(kBlok, kTampon)), std::free);
  char* tampon = bellek.get();
  uint64_t s = 0x9E3779B97F4A7C15ull;
  for (size_t i = 0; i + 8 <= kTampon; i += 8) {
    s ^= s >> 12, s ^= s << 25, s ^= s >> 27;
    uint64_t v = s * 2685821657736338717ull;
    std::memcpy(&tampon[i], &v, 8);
  }
  fs::path hedef = argv[2];
  uint64_t toplam = 0;
  auto bas = std::chrono::steady_clock::now();
  const double cpu_bas = cpu_saniyesi();
  // Folders first, so the writers never race to make the same one.
  std::vector<fs::path> klasorler{hedef / ".hazirlik"};
  fs::create_directories(klasorler[0]);
  for (auto& [yol, boyut] : dosyalar) {
    if (klasorler.back() != (hedef / yol).parent_path()) {
      klasorler.push_back((hedef / yol).parent_path());
    }
    std::error_code h;
    fs::create_directories((hedef / yol).parent_path(), h);
    if (h) {
      std::fprintf(stderr, "%s: %s\n", (hedef / yol).parent_path().c_str(), h.message().c_str());
      return 1;
    }
    toplam += boyut;
  }
  std::atomic<size_t> sira{0};
  std::atomic<bool> hata{false};
  std::vector<std::thread> yazicilar;
  for (int i = 1; i < yazici; ++i) {
    yazicilar.emplace_back([&] { yaz(dosyalar, hedef, tampon, kTampon, dogrudan, sira, hata); });
  }
  yaz(dosyalar, hedef, tampon, kTampon, dogrudan, sira, hata);
  for (auto& t : yazicilar) t.join();
  if (hata) return 1;
  std::sort(klasorler.begin(), klasorler.end());
  klasorler.erase(std::unique(klasorler.begin(), klasorler.end()), klasorler.end());
  for (const fs::path& k : klasorler) {
    int fd = ::open(k.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
      std::perror(k.c_str());
      return 1;
    }
    ::close(fd);
  }
  double sure = std::chrono::duration<double>(std::chrono::steady_clock::now() - bas).count();
  std::printf("%llu %.3f %.3f\n", static_cast<unsigned long long>(toplam), sure,
              cpu_saniyesi() - cpu_bas);
  return 0;
}
