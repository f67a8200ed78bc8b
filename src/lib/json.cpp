#include "lib/json.hpp"

#include <limits>

namespace oskan {

namespace {

constexpr size_t kYok = std::numeric_limits<size_t>::max();

std::string okuyucu_aciklamasi(const std::exception& e) {
  // nlohmann prefixes its texts with "[json.exception.parse_error.101] "; the rest is the
  // readable description.
  std::string_view m = e.what();
  if (!m.empty() && m.front() == '[') {
    auto son = m.find("] ");
    if (son != std::string_view::npos) m.remove_prefix(son + 2);
  }
  return std::string(m);
}

// A fault the parser itself does not see, described at its byte like the parser's own faults.
std::string konumlu_aciklama(std::string_view metin, size_t konum, const std::string& neden) {
  size_t satir = 1, satir_basi = 0;
  for (size_t i = 0; i < konum; ++i) {
    if (metin[i] == '\n') {
      ++satir;
      satir_basi = i + 1;
    }
  }
  return "parse error at line " + std::to_string(satir) + ", column " +
         std::to_string(konum - satir_basi + 1) + ": syntax error - " + neden;
}

// Where, outside strings, the text first opens more containers than the limit allows, or
// where a NUL byte first stands outside a string. Only consulted for a prefix the parser took
// as valid JSON, so the string tracking is exact there.
struct Tarama {
  size_t derin = kYok;
  size_t nul = kYok;
};
Tarama tara(std::string_view metin) {
  Tarama t;
  size_t derinlik = 0;
  bool dizgi = false, kacis = false;
  for (size_t i = 0; i < metin.size(); ++i) {
    char c = metin[i];
    if (dizgi) {
      if (kacis) {
        kacis = false;
      } else if (c == '\\') {
        kacis = true;
      } else if (c == '"') {
        dizgi = false;
      } else if (c == '\0') {
        return t;  // the parser describes a NUL inside a string itself
      }
      continue;
    }
    if (c == '"') {
      dizgi = true;
    } else if (c == '[' || c == '{') {
      if (++derinlik > kJsonDerinlikSiniri && t.derin == kYok) t.derin = i;
    } else if (c == ']' || c == '}') {
      if (derinlik > 0) --derinlik;
    } else if (c == '\0') {
      t.nul = i;
      return t;
    }
  }
  return t;
}

struct DerinlikAsildi {};

}  // namespace

// Follows the parse to know where each member sits and notes every repeated member; stops
// the parse when containers nest deeper than the limit.
class YinelemeIzleyici {
 public:
  explicit YinelemeIzleyici(JsonBelge& belge) : belge_(belge) {}

  bool operator()(int, Json::parse_event_t olay, Json& ayrisan) {
    using E = Json::parse_event_t;
    switch (olay) {
      case E::object_start:
      case E::array_start:
        if (katmanlar_.size() >= kJsonDerinlikSiniri) throw DerinlikAsildi{};
        katmanlar_.push_back({cocuk_parcasi(), olay == E::array_start, 0, {}, {}, kYok});
        break;
      case E::key: {
        auto& k = katmanlar_.back();
        k.anahtar = ayrisan.get<std::string>();
        if (!k.anahtarlar.insert(k.anahtar).second) {
          belge_.yinelenen_.emplace(dugum(katmanlar_.size() - 1), json_yer_parcasi(k.anahtar));
        }
        break;
      }
      case E::object_end:
      case E::array_end:
        katmanlar_.pop_back();
        deger_bitti();
        break;
      case E::value:
        deger_bitti();
        break;
    }
    return true;
  }

 private:
  struct Katman {
    std::string parca;  // this container's token in its parent
    bool dizi;
    size_t sira;
    std::string anahtar;
    std::set<std::string> anahtarlar;
    size_t dugum;  // its node in the belge's tree, once a repeat below needed one
  };

  std::string cocuk_parcasi() const {
    if (katmanlar_.empty()) return "";
    const auto& k = katmanlar_.back();
    return k.dizi ? std::to_string(k.sira) : json_yer_parcasi(k.anahtar);
  }
  // The tree node of an open container, adding it and any of its unregistered ancestors.
  size_t dugum(size_t seviye) {
    size_t i = seviye;
    while (i > 0 && katmanlar_[i].dugum == kYok) --i;
    if (katmanlar_[i].dugum == kYok) katmanlar_[i].dugum = JsonBelge::kKok;  // the document
    for (++i; i <= seviye; ++i) {
      katmanlar_[i].dugum = belge_.dugum(katmanlar_[i - 1].dugum, katmanlar_[i].parca);
    }
    return katmanlar_[seviye].dugum;
  }
  void deger_bitti() {
    if (!katmanlar_.empty() && katmanlar_.back().dizi) ++katmanlar_.back().sira;
  }

  JsonBelge& belge_;
  std::vector<Katman> katmanlar_;
};

size_t JsonBelge::dugum(size_t ust, const std::string& parca) {
  auto [it, yeni] = cocuklar_.try_emplace({ust, parca}, dugumler_.size());
  if (yeni) dugumler_.emplace_back(ust, parca);
  return it->second;
}

std::string JsonBelge::yer_yaz(size_t d) const {
  std::vector<const std::string*> parcalar;
  for (; d != kKok; d = dugumler_[d].first) parcalar.push_back(&dugumler_[d].second);
  std::string yer;
  for (auto it = parcalar.rbegin(); it != parcalar.rend(); ++it) yer += "/" + **it;
  return yer;
}

bool JsonBelge::yinelendi(std::string_view yer) const {
  if (yer.empty() || yer.front() != '/') return false;
  size_t d = kKok;
  for (;;) {
    yer.remove_prefix(1);
    size_t bolu = yer.find('/');
    if (bolu == std::string_view::npos) return yinelenen_.count({d, std::string(yer)}) != 0;
    auto it = cocuklar_.find({d, std::string(yer.substr(0, bolu))});
    if (it == cocuklar_.end()) return false;
    d = it->second;
    yer.remove_prefix(bolu);
  }
}

std::set<std::string> JsonBelge::yinelenen_yerler() const {
  std::set<std::string> yerler;
  for (const auto& [d, parca] : yinelenen_) yerler.insert(yer_yaz(d) + "/" + parca);
  return yerler;
}

std::string json_yer_parcasi(std::string_view ad) {
  std::string s;
  s.reserve(ad.size());
  for (char c : ad) {
    if (c == '~') {
      s += "~0";
    } else if (c == '/') {
      s += "~1";
    } else {
      s += c;
    }
  }
  return s;
}

Sonuc<JsonBelge> json_oku(std::string_view metin) {
  if (metin.substr(0, 3) == "\xEF\xBB\xBF") {
    return Hata{"parse error at line 1, column 1: byte-order mark is not allowed"};
  }
  // The parser takes a NUL byte outside a string for the end of the input (it is made for C
  // strings too), so a NUL and whatever follows it would pass unseen.
  const size_t ilk_nul = metin.find('\0');
  auto nul_hatasi = [&] {
    return Hata{konumlu_aciklama(metin, ilk_nul, "NUL byte (U+0000) is not allowed")};
  };
  JsonBelge belge;
  try {
    belge.deger = Json::parse(metin.begin(), metin.end(), YinelemeIzleyici(belge));
  } catch (const DerinlikAsildi&) {
    size_t konum = tara(metin).derin;
    return Hata{konumlu_aciklama(metin, konum == kYok ? 0 : konum,
                                 "nesting deeper than " + std::to_string(kJsonDerinlikSiniri) +
                                     " levels")};
  } catch (const Json::parse_error& e) {
    // A fault found at the first NUL (or, as "end of input", right after it) is that NUL's,
    // unless the NUL sits inside a string, which the parser describes well itself.
    if (ilk_nul != std::string_view::npos && e.byte >= ilk_nul + 1 && tara(metin).nul == ilk_nul) {
      return nul_hatasi();
    }
    return Hata{okuyucu_aciklamasi(e)};
  } catch (const Json::exception& e) {
    return Hata{okuyucu_aciklamasi(e)};
  }
  if (ilk_nul != std::string_view::npos) return nul_hatasi();
  return belge;
}

std::string json_yaz(const Json& deger) {
  return deger.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace oskan
