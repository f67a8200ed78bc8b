/*
 * Publishes one version of a game's macOS build into a server tree. It lists the build folder,
 * cuts every file into content-defined chunks, stores each distinct chunk once as a zstd object
 * named by its hash, then writes the manifest, the catalog and their signatures. Scanning threads
 * read files and push chunk copies through a bounded queue to compressing threads, which hash,
 * deduplicate and store them, writing results back through pointers into per-file slots. The
 * checks that can refuse a run come before chunks are stored, and the manifest and catalog are
 * replaced under an exclusive lock on the tree.
 */
#include "yayinci/yayin.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zstd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>

#include "kurulum/ad_esitligi.hpp"
#include "kurulum/guvenli_yol.hpp"
#include "kurulum/manifest.hpp"
#include "kurulum/ozet.hpp"
#include "sunucu/imza.hpp"
#include "temel/dosya.hpp"
#include "temel/hata_metni.hpp"
#include "temel/json.hpp"
#include "temel/klasorler.hpp"
#include "temel/metin.hpp"
#include "yayinci/katalog_damgasi.hpp"
#include "yayinci/parca_hedefi.hpp"

namespace oskan::yayinci {

namespace fs = std::filesystem;

namespace {

// One regular file of the build folder as listed; its index in the path-ordered list also picks
// its TaramaSonucu slot.
struct KaynakDosya {
  std::string yol;  // relative, "/"-separated
  fs::path tam;
  uint64_t boyut = 0;  // as listed; only used to balance the work
};

// A file's chunk as its scan found it; the compressing worker fills in the hash.
struct ParcaSonucu {
  // The chunk's hash, which also names its object; written by a compressing worker and read only
  // after every worker has joined.
  std::string h;
  uint64_t n = 0;
};

// What scanning one file yields: total size, whole-file hash, executable bit and chunks in file
// order. The chunks sit behind unique_ptr so queued work can point at them while the vector keeps
// growing.
struct TaramaSonucu {
  uint64_t boyut = 0;
  std::string sha256;
  bool calistirilabilir = false;
  std::vector<std::unique_ptr<ParcaSonucu>> parcalar;
};

// One chunk's bytes, copied out of the scan buffer so the buffer can be reused, and the slot its
// hash and length go to.
struct ParcaIsi {
  std::string veri;
  ParcaSonucu* hedef = nullptr;
};

// The chunks between the scanning and the compressing workers; bounded so that memory stays
// at a few chunks per worker whatever the size of the game.
class IsKuyrugu {
 public:
  explicit IsKuyrugu(size_t sinir) : sinir_(sinir) {}

  // Blocks while the queue holds sinir_ items; once cancelled, the work is dropped without being
  // queued.
  void koy(ParcaIsi is) {
    std::unique_lock k(m_);
    yer_var_.wait(k, [&] { return isler_.size() < sinir_ || iptal_; });
    if (iptal_) return;
    isler_.push_back(std::move(is));
    is_var_.notify_one();
  }
  // Blocks until there is work, the input is finished or the run is cancelled; nullopt tells a
  // worker to stop, and after bitir it comes only once the queue is empty.
  std::optional<ParcaIsi> al() {
    std::unique_lock k(m_);
    is_var_.wait(k, [&] { return !isler_.empty() || bitti_ || iptal_; });
    if (iptal_ || isler_.empty()) return std::nullopt;
    ParcaIsi is = std::move(isler_.front());
    isler_.pop_front();
    yer_var_.notify_one();
    return is;
  }
  // No more work comes; the workers finish what is queued.
  void bitir() {
    std::lock_guard k(m_);
    bitti_ = true;
    // notify_all, since every idle worker must wake to see that nothing more comes.
    is_var_.notify_all();
  }
  // Drops the queued work and releases every waiting worker.
  void iptal() {
    std::lock_guard k(m_);
    iptal_ = true;
    isler_.clear();
    is_var_.notify_all();
    // Both conditions are woken: scanners may be blocked in koy and compressors in al.
    yer_var_.notify_all();
  }

 private:
  std::mutex m_;
  std::condition_variable is_var_, yer_var_;
  std::deque<ParcaIsi> isler_;
  size_t sinir_;
  bool bitti_ = false, iptal_ = false;
};

// One publishing run's chunk work: scanning files into chunks and, unless only asked to
// look, storing the chunks the tree does not hold yet.
class ParcaIsleyici {
 public:
  // Holds references to the settings and the file list, so both must outlive the object; sonuclar_
  // gets one slot per file up front and is never resized, so each scanner fills its own slot in
  // place.
  ParcaIsleyici(const YayinAyarlari& a, const std::vector<KaynakDosya>& dosyalar, bool sakla)
      : a_(a),
        dosyalar_(dosyalar),
        parcalayici_(a.boyutlar),
        sonuclar_(dosyalar.size()),
        sakla_(sakla) {}

  // Runs n compressing and up to n scanning workers, n at least 1, over a queue of 2n chunks.
  // Scanners are joined first and only then is the queue finished, so compressors keep draining it
  // until every chunk has been queued; finishing it earlier would let them stop while chunks were
  // still coming. Returns the first error any worker met.
  Sonuc<void> calistir(unsigned is_parcacigi) {
    const unsigned n = std::max(1u, is_parcacigi);
    IsKuyrugu kuyruk(2 * n);
    kuyruk_ = &kuyruk;
    // Large files first, so that one large file does not run alone at the end.
    std::vector<size_t> sira(dosyalar_.size());
    for (size_t i = 0; i < sira.size(); ++i) sira[i] = i;
    std::stable_sort(sira.begin(), sira.end(),
                     [&](size_t x, size_t y) { return dosyalar_[x].boyut > dosyalar_[y].boyut; });
    // Shared cursor into sira: each scanner takes the next file, so files are handed out one at a
    // time in size order.
    std::atomic<size_t> sonraki{0};

    std::vector<std::thread> sikistiricilar, tarayicilar;
    for (unsigned i = 0; i < n; ++i) sikistiricilar.emplace_back([&] { sikistirici(); });
    const unsigned tarayici_sayisi =
        static_cast<unsigned>(std::min<size_t>(n, std::max<size_t>(1, dosyalar_.size())));
    for (unsigned i = 0; i < tarayici_sayisi; ++i) {
      tarayicilar.emplace_back([&] {
        // One read buffer per scanning worker, for all its files.
        const size_t boyut = 2 * parcalayici_.boyutlar().en_cok;
        std::unique_ptr<char[]> tampon(new char[boyut]);
        // durdur_ is set by the first error, so the other scanners stop taking files.
        while (!durdur_) {
          const size_t j = sonraki++;
          if (j >= sira.size()) break;
          if (auto s = tara(sira[j], tampon.get(), boyut); !s) hata_koy(std::move(s).hatayi_al());
        }
      });
    }
    for (auto& t : tarayicilar) t.join();
    kuyruk.bitir();
    for (auto& t : sikistiricilar) t.join();
    // The queue lives in this stack frame; the pointer is cleared before it goes away.
    kuyruk_ = nullptr;
    if (hata_) return *hata_;
    return {};
  }

  // The manifest's files in path order, with every chunk's compressed size.
  std::vector<Dosya> dosyalar() const {
    std::vector<Dosya> sonuc;
    for (size_t i = 0; i < dosyalar_.size(); ++i) {
      const TaramaSonucu& t = sonuclar_[i];
      Dosya d{dosyalar_[i].yol, t.boyut, t.sha256, {}, t.calistirilabilir};
      // nesneler_.at gives the compressed size stored under the chunk's hash; each compressor
      // inserts the hash before storing its object.
      for (const auto& p : t.parcalar) d.parcalar.push_back({p->h, p->n, nesneler_.at(p->h)});
      sonuc.push_back(std::move(d));
    }
    return sonuc;
  }

  // Counts of distinct chunk hashes, objects written by this run, objects found missing by a run
  // that only looks, and compressed bytes written.
  size_t farkli_parca() const { return nesneler_.size(); }
  size_t yeni_nesne() const { return yeni_nesne_; }
  size_t eksik_nesne() const { return eksik_nesne_; }
  uint64_t yazilan() const { return yazilan_; }

 private:
  // Keeps only the first error, then stops the scanners and cancels the queue so no worker stays
  // blocked on it.
  void hata_koy(Hata h) {
    {
      std::lock_guard k(m_);
      if (!hata_) hata_ = std::move(h);
    }
    durdur_ = true;
    if (kuyruk_) kuyruk_->iptal();
  }

  // Cuts a file into chunks and queues them, reading through a buffer of at least 2 en_cok.
  Sonuc<void> tara(size_t i, char* tampon, size_t tampon_boyutu) {
    const KaynakDosya& kd = dosyalar_[i];
    TaramaSonucu& t = sonuclar_[i];
    // O_NOFOLLOW refuses a path that has become a symbolic link since the listing; fstat on the
    // open descriptor then checks that the file itself is still regular.
    int fd = ::open(kd.tam.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return Hata{kd.yol + " okunamadı: " + os_hatasi(errno)};
    struct Kapat {
      int fd;
      ~Kapat() { ::close(fd); }
    } kapat{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      return Hata{kd.yol + " artık normal bir dosya değil."};
    }
    // Any of the three execute bits marks the file executable in the manifest.
    t.calistirilabilir = (st.st_mode & 0111) != 0;
    // A file whose bounds a compressed-size target scales up gets a cutter and, when the
    // shared buffer is too small for them, a buffer of its own.
    const ParcaBoyutlari boyutlar =
        hedefli_boyutlar(fd, static_cast<uint64_t>(st.st_size), a_.boyutlar, a_.hedef);
    // Scaling multiplies all three bounds by one power of two, so a changed average means a scaled
    // file, which needs its own cutter with its own masks.
    std::optional<Parcalayici> kendi;
    if (boyutlar.ortalama != a_.boyutlar.ortalama) kendi.emplace(boyutlar);
    const Parcalayici& parcalayici = kendi ? *kendi : parcalayici_;
    std::unique_ptr<char[]> kendi_tamponu;
    // The loop below relies on the buffer holding two maximum chunks. Example: a base en_cok of 4
    // MiB gives a shared 8 MiB buffer; bounds scaled by 4 reach en_cok 16 MiB and need 32 MiB.
    if (tampon_boyutu < 2 * boyutlar.en_cok) {
      tampon_boyutu = 2 * boyutlar.en_cok;
      kendi_tamponu.reset(new char[tampon_boyutu]);
      tampon = kendi_tamponu.get();
    }
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);

    const size_t en_cok = boyutlar.en_cok;
    // The bytes read but not yet cut are tampon[bas, son).
    size_t bas = 0, son = 0;
    bool dosya_sonu = false;
    Sha256Akisi ozet;
    for (;;) {
      if (durdur_) return {};
      // Refills whenever fewer than en_cok bytes are left before end of file, so kes always sees
      // either en_cok bytes or everything up to the end, as it requires.
      if (!dosya_sonu && son - bas < en_cok) {
        // Moves the leftover to the front when less than en_cok room remains after it; with a 2
        // en_cok buffer and under en_cok left over, at least en_cok bytes are then free.
        if (tampon_boyutu - son < en_cok) {
          std::memmove(tampon, tampon + bas, son - bas);
          son -= bas;
          bas = 0;
        }
        // Reads until the buffer is full or read returns 0; an interrupted read is retried.
        while (!dosya_sonu && son < tampon_boyutu) {
          ssize_t r = ::read(fd, tampon + son, tampon_boyutu - son);
          if (r < 0) {
            if (errno == EINTR) continue;
            return Hata{kd.yol + " okunamadı: " + os_hatasi(errno)};
          }
          if (r == 0) dosya_sonu = true;
          son += static_cast<size_t>(r);
        }
      }
      // All bytes cut and end of file reached; an empty file ends here with no chunks and the hash
      // of no bytes.
      if (bas == son) break;
      // At most en_cok bytes are offered, so no chunk exceeds the file's bound.
      std::string_view kalan(tampon + bas, std::min(son - bas, en_cok));
      std::string_view parca = kalan.substr(0, parcalayici.kes(kalan));
      ozet.ekle(parca);
      t.boyut += parca.size();
      // The slot exists before the chunk is queued; whichever compressor takes the chunk fills in
      // its hash.
      t.parcalar.push_back(std::make_unique<ParcaSonucu>());
      // koy may block while the queue is full, which bounds how far scanning runs ahead of
      // compression.
      kuyruk_->koy({std::string(parca), t.parcalar.back().get()});
      bas += parca.size();
    }
    t.sha256 = ozet.bitir();
    return {};
  }

  // Each compressor has its own zstd context and output buffer, reused for all its chunks.
  void sikistirici() {
    std::unique_ptr<ZSTD_CCtx, decltype(&ZSTD_freeCCtx)> ctx(ZSTD_createCCtx(), ZSTD_freeCCtx);
    std::string cikti;
    while (auto is = kuyruk_->al()) {
      // Hash and length go into the slot before the deduplication check, so every occurrence of a
      // repeated chunk gets them.
      const std::string h = sha256(is->veri);
      is->hedef->h = h;
      is->hedef->n = is->veri.size();
      {
        // The entry with size 0 claims the hash, so one worker stores each distinct chunk; the
        // real size replaces the 0 after storing.
        std::lock_guard k(m_);
        if (!nesneler_.try_emplace(h, 0).second) continue;  // another occurrence has it
      }
      auto z = nesne_sakla(ctx.get(), cikti, h, is->veri);
      if (!z) {
        hata_koy(std::move(z).hatayi_al());
        return;
      }
      std::lock_guard k(m_);
      nesneler_[h] = *z;
    }
  }

  // Stores the chunk's object unless the tree holds it already; the object's size either way.
  Sonuc<uint64_t> nesne_sakla(ZSTD_CCtx* ctx, std::string& cikti, const std::string& h,
                              std::string_view veri) {
    const fs::path yol = nesne_yolu(a_.sunucu, a_.oyun, h);
    struct stat st {};
    // A regular file already at the object path is taken as the object, and its size is reused
    // without compressing again.
    if (::stat(yol.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
      return static_cast<uint64_t>(st.st_size);
    }
    // A run that only compares writes nothing: the missing object is counted and its size left 0.
    if (!sakla_) {
      ++eksik_nesne_;
      return uint64_t{0};
    }
    if (!ctx) return Hata{"zstd başlatılamadı."};
    // ZSTD_compressBound makes the buffer large enough for any input of this size.
    cikti.resize(ZSTD_compressBound(veri.size()));
    size_t z =
        ZSTD_compressCCtx(ctx, cikti.data(), cikti.size(), veri.data(), veri.size(), a_.seviye);
    if (ZSTD_isError(z)) return Hata{std::string("zstd sıkıştıramadı: ") + ZSTD_getErrorName(z)};
    std::error_code ec;
    fs::create_directories(yol.parent_path(), ec);
    if (ec) return Hata{yol.parent_path().string() + " oluşturulamadı: " + os_hatasi(ec)};
    // Written under a temporary name and renamed, so a reader never sees a partly written object.
    if (auto s = atomik_yaz(yol, std::string_view(cikti.data(), z)); !s) {
      return Hata{yol.string() + " yazılamadı: " + s.hata()};
    }
    ++yeni_nesne_;
    yazilan_ += z;
    return static_cast<uint64_t>(z);
  }

  const YayinAyarlari& a_;
  const std::vector<KaynakDosya>& dosyalar_;
  const Parcalayici parcalayici_;
  std::vector<TaramaSonucu> sonuclar_;
  const bool sakla_;
  IsKuyrugu* kuyruk_ = nullptr;

  std::mutex m_;
  std::unordered_map<std::string, uint64_t> nesneler_;  // chunk hash -> object size
  std::optional<Hata> hata_;
  std::atomic<bool> durdur_{false};
  std::atomic<size_t> yeni_nesne_{0};
  std::atomic<size_t> eksik_nesne_{0};
  std::atomic<uint64_t> yazilan_{0};
};

// True when ic equals dis or lies below it, compared element by element; a trailing empty element
// of dis, as from a trailing separator, still matches. Example: dis /a/b with ic /a/b/c gives
// true, with ic /a/bc false.
bool icinde_mi(const fs::path& ic, const fs::path& dis) {
  auto [d, i] = std::mismatch(dis.begin(), dis.end(), ic.begin(), ic.end());
  return d == dis.end() || (std::next(d) == dis.end() && d->empty());
}

// Shows the first 20 problems, one per indented line, then the count of the rest.
std::string sorun_listesi(const std::string& baslik, const std::vector<std::string>& sorunlar) {
  std::string m = baslik;
  const size_t goster = std::min<size_t>(sorunlar.size(), 20);
  for (size_t i = 0; i < goster; ++i) m += "\n  " + sorunlar[i];
  if (sorunlar.size() > goster) {
    m += "\n  ... ve " + std::to_string(sorunlar.size() - goster) + " sorun daha";
  }
  return m;
}

// Every regular file below the build folder in path byte order; a name the launcher would
// refuse, a symbolic link or a special file refuses the whole folder.
Sonuc<std::vector<KaynakDosya>> kaynagi_listele(const fs::path& kaynak) {
  std::vector<KaynakDosya> dosyalar;
  // Problems are collected rather than returned at once, so one run reports all of them.
  std::vector<std::string> sorunlar;
  std::error_code ec;
  // directory_options::none leaves links to folders unfollowed, so they come up as entries and are
  // refused below.
  fs::recursive_directory_iterator it(kaynak, fs::directory_options::none, ec);
  for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    const fs::directory_entry& g = *it;
    std::string yol = g.path().lexically_relative(kaynak).generic_string();
    // symlink_status looks at the entry itself rather than at what a link points to.
    fs::file_status s = g.symlink_status(ec);
    if (ec) break;
    if (fs::is_symlink(s)) {
      sorunlar.push_back("sembolik bağlantı: " + utf8_onar(yol));
      continue;
    }
    if (fs::is_directory(s)) continue;
    if (!fs::is_regular_file(s)) {
      sorunlar.push_back("normal dosya değil: " + utf8_onar(yol));
      continue;
    }
    if (!gecerli_utf8(yol)) {
      sorunlar.push_back("adı geçerli UTF-8 değil: " + utf8_onar(yol));
      continue;
    }
    if (!guvenli_goreli_yol(yol)) {
      sorunlar.push_back("launcher'ın kabul etmediği yol: " + yol);
      continue;
    }
    // This size only orders the scanning; the manifest takes sizes from the bytes actually read.
    uint64_t boyut = g.file_size(ec);
    if (ec) break;
    dosyalar.push_back({yol, g.path(), boyut});
  }
  // A failure while walking the folder wins over any problems collected.
  if (ec) return Hata{"Kaynak klasör okunamadı: " + os_hatasi(ec)};
  // Sorted so the report lists problems in a stable order.
  std::sort(sorunlar.begin(), sorunlar.end());
  if (!sorunlar.empty()) return Hata{sorun_listesi("Kaynak klasör yayınlanamaz:", sorunlar)};
  if (dosyalar.empty()) return Hata{"Kaynak klasörde yayınlanacak dosya yok."};
  // This path order becomes the manifest's file order, since ParcaIsleyici::dosyalar keeps the
  // listing's order.
  std::sort(dosyalar.begin(), dosyalar.end(),
            [](const KaynakDosya& x, const KaynakDosya& y) { return x.yol < y.yol; });
  // The game is for macOS, whose disk takes names differing only in case or Unicode form for
  // one: such a pair could never be installed side by side there.
  AdYerleri yerler;
  for (const KaynakDosya& d : dosyalar) {
    if (!yerler.ekle(d.yol)) {
      sorunlar.push_back(
          "macOS'ta başka bir dosyayla aynı ad (büyük/küçük harf ya da Unicode "
          "biçimi farkı): " +
          d.yol);
    }
  }
  if (!sorunlar.empty()) return Hata{sorun_listesi("Kaynak klasör yayınlanamaz:", sorunlar)};
  return dosyalar;
}

// The catalog with the game's macOS build entry set; every other member, and the order of
// all members, stay as they were.
Sonuc<Json> katalogu_guncelle(const std::optional<std::string>& mevcut, const YayinAyarlari& a,
                              uint64_t indirme, uint64_t boyut) {
  // With no catalog yet, an empty object is the start.
  Json k = Json::object();
  if (mevcut) {
    auto belge = json_oku(*mevcut);
    if (!belge) return Hata{"katalog.json okunamadı: " + belge.hata()};
    k = std::move(belge->deger);
    if (!k.is_object()) return Hata{"katalog.json bir JSON nesnesi değil."};
  }
  // A catalog without "oyunlar" gets an empty array; one holding any other type there is refused.
  if (!k.contains("oyunlar")) k["oyunlar"] = Json::array();
  Json& oyunlar = k["oyunlar"];
  if (!oyunlar.is_array()) return Hata{"katalog.json'daki \"oyunlar\" bir dizi değil."};
  Json* oyun = nullptr;
  // The game is matched by its string id; entries of other shapes are skipped and kept as they
  // are.
  for (Json& g : oyunlar) {
    if (g.is_object() && g.contains("id") && g["id"].is_string() &&
        g["id"].get<std::string>() == a.oyun) {
      oyun = &g;
      break;
    }
  }
  // A new game gets the given name or, lacking one, its id; an existing game's name changes only
  // when a name is given.
  if (!oyun) {
    Json g = Json::object();
    g["id"] = a.oyun;
    g["ad"] = a.ad.value_or(a.oyun);
    g["tur"] = "kurulu";
    g["platformlar"] = Json::object();
    oyunlar.push_back(std::move(g));
    oyun = &oyunlar.back();
  } else if (a.ad) {
    (*oyun)["ad"] = *a.ad;
  }
  Json& o = *oyun;
  // A missing type is taken as "kurulu"; any other value refuses the run.
  if (!o.contains("tur")) o["tur"] = "kurulu";
  if (!o["tur"].is_string() || o["tur"].get<std::string>() != "kurulu") {
    return Hata{"Katalogda \"" + a.oyun + "\" oyununun türü \"kurulu\" değil (" + o["tur"].dump() +
                "); launcher bu oyunu kurmaz."};
  }
  if (!o.contains("platformlar")) o["platformlar"] = Json::object();
  Json& platformlar = o["platformlar"];
  if (!platformlar.is_object()) {
    return Hata{"Katalogda \"" + a.oyun + "\" oyununun \"platformlar\" üyesi bir nesne değil."};
  }
  // The entry for kPlatform is created when absent and replaced by an empty object when it is not
  // one; otherwise its members other than surum, indirme and boyut are kept.
  Json& yapi = platformlar[kPlatform];
  if (!yapi.is_object()) yapi = Json::object();
  yapi["surum"] = a.surum;
  yapi["indirme"] = indirme;
  yapi["boyut"] = boyut;
  return k;
}

// nullopt with hata empty when nothing exists at yol, a dangling link counting as existing;
// nullopt with hata set when it exists but cannot be read. Callers check hata, not the result, to
// tell these apart.
std::optional<std::string> varsa_oku(const fs::path& yol, std::string& hata) {
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(yol, ec))) return std::nullopt;
  auto b = dosya_oku(yol);
  if (!b) hata = yol.string() + " okunamadı.";
  return b;
}

// Holds the tree's lock while the manifest and the catalog are read and replaced, so two
// runs that publish into one tree at once do not lose each other's catalog entry.
class AgacKilidi {
 public:
  // The lock is taken with flock on the tree folder's own descriptor, retried when a signal
  // interrupts it, and held until the descriptor is closed.
  explicit AgacKilidi(const fs::path& agac) : fd_(::open(agac.c_str(), O_RDONLY | O_CLOEXEC)) {
    if (fd_ >= 0) {
      while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
      }
    }
  }
  ~AgacKilidi() {
    if (fd_ >= 0) ::close(fd_);
  }
  AgacKilidi(const AgacKilidi&) = delete;
  AgacKilidi& operator=(const AgacKilidi&) = delete;

 private:
  int fd_;
};

Hata ayni_surum_hatasi(const YayinAyarlari& a) {
  return Hata{"\"" + a.oyun + "\" oyununun " + a.surum +
              " sürümü başka bir içerikle zaten yayınlanmış. Yeni bir sürüm numarası ver ya da "
              "--uzerine-yaz kullan (o sürümü kurmuş oyuncular güncelleme görmez)."};
}

}  // namespace

// Accepts 1 to 128 ASCII characters: letters, digits, '.', '_', '-' and '+', starting with a
// letter or digit. Example: "1.2.0+mac" passes, "-x" and ".." do not.
bool yayin_adi_gecerli(std::string_view ad) {
  if (ad.empty() || ad.size() > 128) return false;
  auto harf_rakam = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  };
  if (!harf_rakam(ad.front())) return false;
  return std::all_of(ad.begin(), ad.end(), [&](char c) {
    return harf_rakam(c) || c == '.' || c == '_' || c == '-' || c == '+';
  });
}

// Objects are spread over folders named by the hash's first two characters: hash h lands at
// agac/oyun/parca/<first two of h>/h.zst.
fs::path nesne_yolu(const fs::path& agac, const std::string& oyun, const std::string& h) {
  return agac / oyun / "parca" / h.substr(0, 2) / (h + ".zst");
}

Sonuc<void> atomik_yaz(const fs::path& hedef, std::string_view bayt) {
  // Process id and a process-wide counter keep temporary names apart between concurrent writes in
  // one run and between concurrent runs.
  static std::atomic<uint64_t> sayac{0};
  fs::path gecici = hedef;
  gecici += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(sayac++);
  // The temporary file is removed when writing or renaming fails; rename replaces the target in
  // one step.
  if (auto s = dosya_yaz(gecici, bayt); !s) {
    ::unlink(gecici.c_str());
    return s;
  }
  if (std::rename(gecici.c_str(), hedef.c_str()) != 0) {
    int e = errno;
    ::unlink(gecici.c_str());
    return Hata{os_hatasi(e)};
  }
  return {};
}

// Order of steps: checks that refuse the run, listing, a trial catalog update, a comparison with
// an already published version, chunk storage, then manifest and catalog written under the tree
// lock.
Sonuc<YayinOzeti> yayinla(const YayinAyarlari& a, const Imzalayici& imzalayici) {
  YayinOzeti ozet;
  // Everything that can be refused, before anything is written.
  if (!yayin_adi_gecerli(a.oyun)) {
    return Hata{"Geçersiz oyun kimliği: \"" + a.oyun +
                "\" (harf, rakam, \".\", \"_\", \"-\", \"+\"; harf ya da rakamla başlar)."};
  }
  if (!yayin_adi_gecerli(a.surum)) {
    return Hata{"Geçersiz sürüm: \"" + a.surum +
                "\" (harf, rakam, \".\", \"_\", \"-\", \"+\"; harf ya da rakamla başlar)."};
  }
  if (!guvenli_goreli_yol(a.calistir) || !gecerli_utf8(a.calistir)) {
    return Hata{"Çalıştırılacak dosyanın yolu launcher'ın kabul ettiği göreli bir yol değil: \"" +
                utf8_onar(a.calistir) + "\"."};
  }
  if (auto s = boyutlari_denetle(a.boyutlar); !s) return std::move(s).hatayi_al();
  if (a.seviye < 1 || a.seviye > ZSTD_maxCLevel()) {
    return Hata{"zstd seviyesi 1 ile " + std::to_string(ZSTD_maxCLevel()) + " arasında olmalı."};
  }
  std::error_code ec;
  if (!fs::is_directory(a.kaynak, ec)) {
    return Hata{"Kaynak klasör yok ya da bir klasör değil: " + a.kaynak.string()};
  }
  if (fs::exists(a.sunucu, ec) && !fs::is_directory(a.sunucu, ec)) {
    return Hata{"Sunucu ağacı bir klasör değil: " + a.sunucu.string()};
  }
  // Paths are resolved before comparing, so a tree given through ".." or a link into the source
  // folder is still caught.
  const fs::path kaynak = fs::weakly_canonical(a.kaynak, ec);
  // absolute comes first because the tree may not exist yet, and weakly_canonical resolves only
  // the part that exists.
  const fs::path agac = fs::weakly_canonical(fs::absolute(a.sunucu, ec), ec);
  if (icinde_mi(agac, kaynak)) {
    return Hata{"Sunucu ağacı kaynak klasörün içinde olamaz: " + a.sunucu.string()};
  }
  auto dosyalar = kaynagi_listele(a.kaynak);
  if (!dosyalar) return std::move(dosyalar).hatayi_al();

  const fs::path manifest_dosyasi = a.sunucu / manifest_yolu(a.oyun, a.surum);
  const fs::path katalog_dosyasi = a.sunucu / "katalog.json";
  std::string okuma_hatasi;
  auto eski_katalog = varsa_oku(katalog_dosyasi, okuma_hatasi);
  if (!okuma_hatasi.empty()) return Hata{okuma_hatasi};
  // Trial update with zero sizes: a catalog the run would refuse later is refused now, before any
  // chunk is computed or written.
  if (auto k = katalogu_guncelle(eski_katalog, a, 0, 0); !k) return std::move(k).hatayi_al();
  if (fs::exists(fs::symlink_status(manifest_dosyasi, ec)) &&
      !fs::is_regular_file(fs::symlink_status(manifest_dosyasi, ec))) {
    return Hata{manifest_dosyasi.string() + " bir dosya değil."};
  }

  // A key mismatch only warns; the run still signs with the given key.
  if (imzalayici.acik_metin() + "\n" != sunucu::derlenen_anahtar_metni()) {
    ozet.uyarilar.push_back(
        "Bu anahtar launcher'a derlenen anahtar değil; bu launcher yayının imzalarını kabul "
        "etmez.");
  }
  // A missing executable only warns as well.
  if (!fs::exists(fs::symlink_status(a.kaynak / a.calistir, ec))) {
    ozet.uyarilar.push_back("Çalıştırılacak dosya kaynak klasörde yok: " + a.calistir);
  }

  // A thread count of 0 means one per hardware thread, at least one.
  const unsigned is =
      a.is_parcacigi ? a.is_parcacigi : std::max(1u, std::thread::hardware_concurrency());
  // boyut sums the file sizes and indirme the compressed chunk sizes, a repeated chunk counted
  // once per occurrence.
  auto manifest_kur = [&](const ParcaIsleyici& isleyici) {
    Manifest m;
    m.oyun = a.oyun;
    m.platform = kPlatform;
    m.surum = a.surum;
    m.calistir = a.calistir;
    m.dosyalar = isleyici.dosyalar();
    for (const Dosya& d : m.dosyalar) {
      m.boyut += d.boyut;
      for (const Parca& p : d.parcalar) m.indirme += p.z;
    }
    return m;
  };

  // A version published before is compared first, without writing anything: only the same
  // content may be published again under its number.
  std::optional<ParcaIsleyici> isleyici;
  // Without --uzerine-yaz and with a manifest already there, a run that writes nothing builds the
  // new manifest to compare against it.
  if (!a.uzerine_yaz && fs::exists(fs::symlink_status(manifest_dosyasi, ec))) {
    auto eski = dosya_oku(manifest_dosyasi);
    if (!eski) return Hata{manifest_dosyasi.string() + " okunamadı."};
    isleyici.emplace(a, *dosyalar, false);
    if (auto s = isleyici->calistir(is); !s) return std::move(s).hatayi_al();
    // Compressed sizes are zeroed before comparing, since the comparing run gives 0 for missing
    // objects and sizes depend on the zstd level; everything else must match.
    auto z_siz = [](Manifest m) {
      m.indirme = 0;
      for (Dosya& d : m.dosyalar) {
        for (Parca& p : d.parcalar) p.z = 0;
      }
      return m;
    };
    auto eski_m = manifest_oku(*eski);
    // An unreadable old manifest counts as different content.
    if (!eski_m || z_siz(*eski_m) != z_siz(manifest_kur(*isleyici))) return ayni_surum_hatasi(a);
    // Same content with every object present: the comparing run's results are reused. Any missing
    // object discards them so that the storing run below writes those objects.
    if (isleyici->eksik_nesne() != 0) isleyici.reset();
  }

  // Chunks and objects.
  if (!isleyici) {
    fs::create_directories(a.sunucu, ec);
    if (ec) return Hata{a.sunucu.string() + " oluşturulamadı: " + os_hatasi(ec)};
    isleyici.emplace(a, *dosyalar, true);
    if (auto s = isleyici->calistir(is); !s) return std::move(s).hatayi_al();
  }
  const Manifest m = manifest_kur(*isleyici);
  for (const Dosya& d : m.dosyalar) ozet.parca += d.parcalar.size();
  // The bytes pass the launcher's own manifest check before anything that points to them is
  // written.
  const std::string manifest_baytlari = manifest_yaz(m);
  if (auto s = manifest_dogrula(manifest_baytlari, a.oyun, a.surum); !s) {
    return Hata{"Üretilen sürüm bilgisi launcher'ın denetiminden geçmedi: " + s.hata()};
  }
  ozet.dosya = m.dosyalar.size();
  ozet.farkli_parca = isleyici->farkli_parca();
  ozet.yeni_nesne = isleyici->yeni_nesne();
  ozet.yazilan = isleyici->yazilan();
  ozet.boyut = m.boyut;
  ozet.indirme = m.indirme;

  // The manifest, then the catalog, under the tree's lock.
  AgacKilidi kilit(a.sunucu);
  // Read again under the lock, so a version another run published in the meantime is seen.
  auto eski_manifest = varsa_oku(manifest_dosyasi, okuma_hatasi);
  if (!okuma_hatasi.empty()) return Hata{okuma_hatasi};
  // Equal bytes mean the manifest file is left as it is; different bytes without --uzerine-yaz
  // refuse the run even though the comparison passed earlier.
  ozet.ayni_surum = eski_manifest && *eski_manifest == manifest_baytlari;
  if (eski_manifest && !ozet.ayni_surum && !a.uzerine_yaz) return ayni_surum_hatasi(a);
  eski_katalog = varsa_oku(katalog_dosyasi, okuma_hatasi);
  if (!okuma_hatasi.empty()) return Hata{okuma_hatasi};
  auto katalog = katalogu_guncelle(eski_katalog, a, m.indirme, m.boyut);
  if (!katalog) return std::move(katalog).hatayi_al();
  // Stamped last, so the time is that of writing and never earlier than the previous catalog's
  // stamp.
  yayin_zamani_koy(*katalog);
  const std::string katalog_baytlari = json_duzenli(*katalog) + "\n";

  fs::create_directories(manifest_dosyasi.parent_path(), ec);
  if (ec)
    return Hata{manifest_dosyasi.parent_path().string() + " oluşturulamadı: " + os_hatasi(ec)};
  auto yaz = [](const fs::path& yol, std::string_view bayt) -> Sonuc<void> {
    if (auto s = atomik_yaz(yol, bayt); !s) return Hata{yol.string() + " yazılamadı: " + s.hata()};
    return {};
  };
  fs::path manifest_imzasi = manifest_dosyasi;
  manifest_imzasi += ".sig";
  // Order of writes: manifest, its signature, catalog, catalog signature, so the catalog names the
  // version only after its manifest is in place. The signature is written again even when the
  // manifest is kept.
  if (!ozet.ayni_surum) {
    if (auto s = yaz(manifest_dosyasi, manifest_baytlari); !s) return std::move(s).hatayi_al();
  }
  if (auto s = yaz(manifest_imzasi, imzalayici.imzala(manifest_baytlari)); !s) {
    return std::move(s).hatayi_al();
  }
  if (auto s = yaz(katalog_dosyasi, katalog_baytlari); !s) return std::move(s).hatayi_al();
  if (auto s = yaz(a.sunucu / "katalog.json.sig", imzalayici.imzala(katalog_baytlari)); !s) {
    return std::move(s).hatayi_al();
  }
  return ozet;
}

}  // namespace oskan::yayinci
