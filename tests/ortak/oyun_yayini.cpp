/*
 * Builds a published game in a server folder. surum_yayinla cuts each file into fixed-size chunks,
 * stores each chunk zstd-compressed under its SHA-256, and writes a signed manifest with per-file
 * and per-chunk sizes and hashes. kurulu_oyun and katalog_yaz produce the catalog entry that names
 * a version. Both signed writes go through imzali_yaz, which needs the development signer.
 */
#include "ortak/oyun_yayini.hpp"

#include <zstd.h>

#include <random>

#include "kurulum/ozet.hpp"
#include "ortak/yardimci.hpp"

namespace oskan::test {

namespace fs = std::filesystem;

std::string sikistir(std::string_view bayt) {
  std::string z(ZSTD_compressBound(bayt.size()), '\0');
  // Level 1; the buffer is sized by ZSTD_compressBound so one call suffices, then trimmed to the
  // frame's length.
  size_t n = ZSTD_compress(z.data(), z.size(), bayt.data(), bayt.size(), 1);
  z.resize(n);
  return z;
}

std::string rastgele(size_t n, uint32_t tohum) {
  std::mt19937 r(tohum);
  std::string s(n, '\0');
  // Each mt19937 output is truncated to its low byte; the same seed always yields the same bytes.
  for (auto& c : s) c = static_cast<char>(r());
  return s;
}

fs::path parca_yolu(const fs::path& agac, const std::string& oyun, const std::string& h) {
  // Objects are fanned out by the first two characters of the hash, e.g. hash ab12… goes to
  // <oyun>/parca/ab/ab12….zst.
  return agac / oyun / "parca" / h.substr(0, 2) / (h + ".zst");
}

Manifest surum_yayinla(const fs::path& agac, const std::string& oyun, const std::string& surum,
                       const std::vector<OyunDosyasi>& dosyalar, uint64_t parca_boyutu,
                       const std::string& calistir) {
  Manifest m;
  m.oyun = oyun;
  m.platform = "macos";
  m.surum = surum;
  // With no launch path given, the first file is used, so dosyalar must not be empty.
  m.calistir = calistir.empty() ? dosyalar.front().yol : calistir;
  for (const auto& f : dosyalar) {
    Dosya d{f.yol, f.icerik.size(), sha256(f.icerik), {}, f.calistirilabilir};
    // An empty file gets no chunks; a 150000-byte file at 65536 gives chunks of 65536, 65536 and
    // 18928.
    for (size_t bas = 0; bas < f.icerik.size(); bas += parca_boyutu) {
      std::string parca = f.icerik.substr(bas, parca_boyutu);
      std::string h = sha256(parca);
      std::string z = sikistir(parca);
      fs::path yol = parca_yolu(agac, oyun, h);
      // Identical chunks, within a version or across versions, share one object, which is written
      // once.
      if (!fs::exists(yol)) yaz(yol, z);
      d.parcalar.push_back({h, parca.size(), z.size()});
      // indirme sums the compressed size of every chunk reference, repeats included, while boyut
      // sums raw file sizes.
      m.indirme += z.size();
    }
    m.boyut += d.boyut;
    m.dosyalar.push_back(std::move(d));
  }
  imzali_yaz(agac / manifest_yolu(oyun, surum), manifest_yaz(m));
  return m;
}

Json kurulu_oyun(const std::string& oyun, const std::string& surum, const std::string& ad) {
  Json o = Json::object();
  o["id"] = oyun;
  o["ad"] = ad.empty() ? oyun : ad;
  o["tur"] = "kurulu";
  o["platformlar"] = {{"macos", {{"surum", surum}, {"indirme", 1}, {"boyut", 1}}}};
  return o;
}

void katalog_yaz(const fs::path& agac, const Json& oyunlar) {
  Json k = Json::object();
  k["oyunlar"] = oyunlar;
  imzali_yaz(agac / "katalog.json", json_yaz(k));
}

}  // namespace oskan::test
