// yazma_tavani: how fast this machine writes a game's files with a flush after each one, the
// disk side of the install ceiling. Every regular file under KAYNAK gets a file of the same
// size under HEDEF, written in 1 MiB appends from memory and flushed with fsync before the
// next one starts; prints "BAYT SANIYE".
//   yazma_tavani KAYNAK HEDEF
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "kullanım: yazma_tavani KAYNAK HEDEF\n");
    return 2;
  }
  std::vector<std::pair<fs::path, uint64_t>> dosyalar;
  for (auto& e : fs::recursive_directory_iterator(argv[1])) {
    if (e.is_regular_file()) dosyalar.push_back({fs::relative(e.path(), argv[1]), e.file_size()});
  }
  std::sort(dosyalar.begin(), dosyalar.end());
  // Bytes that do not compress or repeat within a MiB, so the file system does no less work.
  std::vector<char> tampon(1 << 20);
  uint64_t s = 0x9E3779B97F4A7C15ull;
  for (size_t i = 0; i + 8 <= tampon.size(); i += 8) {
    s ^= s >> 12, s ^= s << 25, s ^= s >> 27;
    uint64_t v = s * 2685821657736338717ull;
    std::memcpy(&tampon[i], &v, 8);
  }
  fs::path hedef = argv[2];
  uint64_t toplam = 0;
  auto bas = std::chrono::steady_clock::now();
  for (auto& [yol, boyut] : dosyalar) {
    fs::path p = hedef / yol;
    fs::create_directories(p.parent_path());
    int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
      std::perror(p.c_str());
      return 1;
    }
    for (uint64_t kalan = boyut; kalan > 0;) {
      size_t n = static_cast<size_t>(std::min<uint64_t>(kalan, tampon.size()));
      ssize_t w = ::write(fd, tampon.data(), n);
      if (w <= 0) {
        std::perror(p.c_str());
        return 1;
      }
      kalan -= static_cast<uint64_t>(w);
    }
    if (::fsync(fd) != 0) {
      std::perror(p.c_str());
      return 1;
    }
    ::close(fd);
    toplam += boyut;
  }
  double sure = std::chrono::duration<double>(std::chrono::steady_clock::now() - bas).count();
  std::printf("%llu %.3f\n", static_cast<unsigned long long>(toplam), sure);
  return 0;
}
