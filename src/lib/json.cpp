#include "lib/json.hpp"

#include <vector>

namespace oskan {

namespace {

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

// Follows the parse to know where each member sits and notes every repeated member.
class YinelemeIzleyici {
 public:
  explicit YinelemeIzleyici(std::set<std::string>& yinelenen) : yinelenen_(yinelenen) {}

  bool operator()(int, Json::parse_event_t olay, Json& ayrisan) {
    using E = Json::parse_event_t;
    switch (olay) {
      case E::object_start:
        katmanlar_.push_back({cocuk_yolu(), false, 0, {}, {}});
        break;
      case E::array_start:
        katmanlar_.push_back({cocuk_yolu(), true, 0, {}, {}});
        break;
      case E::key: {
        auto& k = katmanlar_.back();
        k.anahtar = ayrisan.get<std::string>();
        if (!k.anahtarlar.insert(k.anahtar).second) {
          yinelenen_.insert(k.yol + "/" + json_yer_parcasi(k.anahtar));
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
    std::string yol;
    bool dizi;
    size_t sira;
    std::string anahtar;
    std::set<std::string> anahtarlar;
  };

  std::string cocuk_yolu() const {
    if (katmanlar_.empty()) return "";
    const auto& k = katmanlar_.back();
    return k.yol + "/" + (k.dizi ? std::to_string(k.sira) : json_yer_parcasi(k.anahtar));
  }
  void deger_bitti() {
    if (!katmanlar_.empty() && katmanlar_.back().dizi) ++katmanlar_.back().sira;
  }

  std::set<std::string>& yinelenen_;
  std::vector<Katman> katmanlar_;
};

}  // namespace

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
  JsonBelge belge;
  try {
    belge.deger = Json::parse(metin.begin(), metin.end(), YinelemeIzleyici(belge.yinelenen));
  } catch (const Json::exception& e) {
    return Hata{okuyucu_aciklamasi(e)};
  }
  return belge;
}

std::string json_yaz(const Json& deger) {
  return deger.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace oskan
