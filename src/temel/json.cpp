#include "temel/json.hpp"

#include <deque>
#include <limits>
#include <unordered_map>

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

}  // namespace

// Builds the value from the parser's events and notes every repeated member. nlohmann's own
// builder looks each member name up along the object's members (an ordered object keeps a
// plain list), which makes an object of n members cost n * n; here each open object keeps an
// index of its names, and the members are moved into the object once it closes. A repeated
// member keeps its first position and takes the later value, as the plain builder does.
class JsonKurucu : public nlohmann::json_sax<Json> {
 public:
  explicit JsonKurucu(JsonBelge& belge) : belge_(belge) {}

  bool derin = false;      // stopped at the nesting limit
  std::string hata;        // the parser's description of a fault
  size_t hata_konumu = 0;  // bytes read when it was found

  bool null() override { return koy(Json(nullptr)); }
  bool boolean(bool v) override { return koy(Json(v)); }
  bool number_integer(number_integer_t v) override { return koy(Json(v)); }
  bool number_unsigned(number_unsigned_t v) override { return koy(Json(v)); }
  bool number_float(number_float_t v, const string_t&) override { return koy(Json(v)); }
  bool string(string_t& v) override { return koy(Json(std::move(v))); }
  bool binary(binary_t& v) override { return koy(Json::binary(std::move(v))); }
  bool start_object(std::size_t) override { return ac(false); }
  bool start_array(std::size_t) override { return ac(true); }
  bool key(string_t& ad) override {
    Katman& k = katmanlar_.back();
    auto [it, yeni] = k.sira.try_emplace(ad, k.uyeler.size());
    if (yeni) {
      k.uyeler.emplace_back(ad, Json());
    } else {
      belge_.yinelenen_.emplace(dugum(katmanlar_.size() - 1), json_yer_parcasi(ad));
    }
    k.hedef = it->second;
    return true;
  }
  bool end_object() override { return kapat(); }
  bool end_array() override { return kapat(); }
  bool parse_error(std::size_t konum, const std::string&,
                   const nlohmann::detail::exception& e) override {
    hata = okuyucu_aciklamasi(e);
    hata_konumu = konum;
    return false;
  }

 private:
  struct Katman {
    bool dizi = false;
    std::string parca;    // this container's token in its parent
    size_t dugum = kYok;  // its node in the belge's tree, once a repeat below needed one
    Json::array_t ogeler;
    std::vector<std::pair<std::string, Json>> uyeler;
    std::unordered_map<std::string, size_t> sira;  // member name -> place in uyeler
    size_t hedef = 0;                              // the member the next value fills
  };

  bool ac(bool dizi) {
    if (katmanlar_.size() >= kJsonDerinlikSiniri) {
      derin = true;
      return false;
    }
    std::string parca;
    if (!katmanlar_.empty()) {
      const Katman& u = katmanlar_.back();
      parca = u.dizi ? std::to_string(u.ogeler.size()) : json_yer_parcasi(u.uyeler[u.hedef].first);
    }
    Katman& k = katmanlar_.emplace_back();
    k.dizi = dizi;
    k.parca = std::move(parca);
    return true;
  }

  bool koy(Json deger) {
    if (katmanlar_.empty()) {
      belge_.deger = std::move(deger);
    } else if (Katman& k = katmanlar_.back(); k.dizi) {
      k.ogeler.push_back(std::move(deger));
    } else {
      k.uyeler[k.hedef].second = std::move(deger);
    }
    return true;
  }

  bool kapat() {
    Katman& k = katmanlar_.back();
    Json deger;
    if (k.dizi) {
      deger = std::move(k.ogeler);
    } else {
      deger = Json::object();
      auto& nesne = deger.get_ref<Json::object_t&>();
      nesne.reserve(k.uyeler.size());
      auto& liste = static_cast<Json::object_t::Container&>(nesne);
      for (auto& [ad, d] : k.uyeler) liste.emplace_back(std::move(ad), std::move(d));
    }
    katmanlar_.pop_back();
    return koy(std::move(deger));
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

  JsonBelge& belge_;
  std::deque<Katman> katmanlar_;  // a deque: opening a level never moves the open ones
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
  JsonKurucu kurucu(belge);
  if (!Json::sax_parse(metin.begin(), metin.end(), &kurucu)) {
    if (kurucu.derin) {
      size_t konum = tara(metin).derin;
      return Hata{konumlu_aciklama(
          metin, konum == kYok ? 0 : konum,
          "nesting deeper than " + std::to_string(kJsonDerinlikSiniri) + " levels")};
    }
    // A fault found at the first NUL (or, as "end of input", right after it) is that NUL's,
    // unless the NUL sits inside a string, which the parser describes well itself.
    if (ilk_nul != std::string_view::npos && kurucu.hata_konumu >= ilk_nul + 1 &&
        tara(metin).nul == ilk_nul) {
      return nul_hatasi();
    }
    return Hata{std::move(kurucu.hata)};
  }
  if (ilk_nul != std::string_view::npos) return nul_hatasi();
  return belge;
}

std::string json_yaz(const Json& deger) {
  return deger.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace oskan
