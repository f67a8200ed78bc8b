// Written here because no Debian library offers FastCDC-style chunking.
#include "yayinci/parcalayici.hpp"

#include <algorithm>
#include <array>
#include <bit>

#include "kurulum/manifest.hpp"

namespace oskan::yayinci {

namespace {

// The gear table: 256 random 64-bit values from splitmix64 with a fixed seed. The values are
// part of the chunk format: changing them moves every cut point, and a new version would then
// share no chunk with the versions published before it.
constexpr std::array<uint64_t, 256> gear_tablosu() {
  std::array<uint64_t, 256> t{};
  uint64_t durum = 0x4f534b414e434443ull;  // "OSKANCDC"
  for (auto& deger : t) {
    durum += 0x9e3779b97f4a7c15ull;
    uint64_t z = durum;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    deger = z ^ (z >> 31);
  }
  return t;
}

constexpr std::array<uint64_t, 256> kGear = gear_tablosu();

// The top `bit` bits of the hash: the hash shifts left once per byte, so its top bit depends
// on the last 64 bytes and its low bits only on the last few.
constexpr uint64_t ust_bitler(int bit) {
  return bit <= 0 ? 0 : ~0ull << (64 - bit);
}

}  // namespace

Sonuc<void> boyutlari_denetle(const ParcaBoyutlari& b) {
  if (b.en_az < 64) return Hata{"En küçük parça boyutu en az 64 bayt olmalı."};
  if (b.en_az > b.ortalama) return Hata{"En küçük parça boyutu ortalamadan büyük olamaz."};
  if (b.ortalama > b.en_cok) return Hata{"Ortalama parça boyutu en büyükten büyük olamaz."};
  if (b.en_cok > kEnBuyukParca) return Hata{"En büyük parça boyutu 64 MiB'ı geçemez."};
  return {};
}

Parcalayici::Parcalayici(const ParcaBoyutlari& b) : b_(b) {
  // The number of mask bits is log2 of the average, rounded to the nearest integer.
  int bit = std::bit_width(b_.ortalama) - 1;
  if (bit < 63 && b_.ortalama - (size_t{1} << bit) >= (size_t{1} << bit) / 2) ++bit;
  zor_maske_ = ust_bitler(bit + 2);
  kolay_maske_ = ust_bitler(bit - 2);
}

size_t Parcalayici::kes(std::string_view veri) const {
  const size_t n = veri.size();
  if (n <= b_.en_az) return n;
  const size_t son = std::min(n, b_.en_cok);
  const size_t orta = std::min(son, b_.ortalama);
  const auto* p = reinterpret_cast<const unsigned char*>(veri.data());
  uint64_t h = 0;
  size_t i = b_.en_az;
  for (; i < orta; ++i) {
    h = (h << 1) + kGear[p[i]];
    if ((h & zor_maske_) == 0) return i + 1;
  }
  for (; i < son; ++i) {
    h = (h << 1) + kGear[p[i]];
    if ((h & kolay_maske_) == 0) return i + 1;
  }
  return son;
}

std::vector<size_t> Parcalayici::parcala(std::string_view veri) const {
  std::vector<size_t> uzunluklar;
  while (!veri.empty()) {
    size_t u = kes(veri);
    uzunluklar.push_back(u);
    veri.remove_prefix(u);
  }
  return uzunluklar;
}

}  // namespace oskan::yayinci
