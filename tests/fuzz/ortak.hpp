#pragma once
// What the fuzz targets share: a failure report that stops the run, a temporary application-data
// folder for the readers of state files, and independent references for the rules the targets
// check (duplicate members, the safe relative path).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace oskan::fuzz {

// Stops the run with the reason; libFuzzer keeps the input as a crash reproducer.
[[noreturn]] inline void bulgu(const std::string& neden) {
  std::fprintf(stderr, "BULGU: %s\n", neden.c_str());
  std::fflush(stderr);
  std::abort();
}

inline std::string_view metin(const uint8_t* veri, size_t boyut) {
  return {reinterpret_cast<const char*>(veri), boyut};
}

// HOME and XDG_DATA_HOME pointed into a fresh temporary folder for the whole run, removed at
// exit. Returns the application-data folder the launcher will use.
inline std::filesystem::path gecici_veri_klasoru() {
  static const std::filesystem::path klasor = [] {
    // Memory-backed when the machine has it: rewriting one small file thousands of times a
    // second on a disk file system waits on write-back.
    std::filesystem::path taban = ::access("/dev/shm", W_OK) == 0
                                      ? std::filesystem::path("/dev/shm")
                                      : std::filesystem::temp_directory_path();
    std::string sablon = (taban / "oskan-fuzz-XXXXXX").string();
    if (!::mkdtemp(sablon.data())) bulgu("mkdtemp");
    static std::string kok = sablon;
    ::setenv("HOME", kok.c_str(), 1);
    ::setenv("XDG_DATA_HOME", (kok + "/veri").c_str(), 1);
    std::atexit([] {
      std::error_code h;
      std::filesystem::remove_all(kok, h);
    });
    return std::filesystem::path(kok) / "veri" / "com.oskangames.client";
  }();
  std::filesystem::create_directories(klasor);
  return klasor;
}

inline void dosyaya_yaz(const std::filesystem::path& yol, std::string_view bayt) {
  std::ofstream f(yol, std::ios::binary | std::ios::trunc);
  f.write(bayt.data(), static_cast<std::streamsize>(bayt.size()));
  if (!f) bulgu("cannot write " + yol.string());
}

// A JSON pointer token: "~" as "~0" and "/" as "~1".
inline std::string isaretci_parcasi(std::string_view anahtar) {
  std::string s;
  for (char c : anahtar) {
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

// Every member that occurs twice in one object, as the JSON pointer of the member, written
// independently of the launcher's reader. Also tells whether the text is one valid JSON value:
// no leading byte-order mark, no NUL byte anywhere, at most kDerinlik nested containers.
// Places are written out only when a repeat is found, so deep documents stay cheap.
inline constexpr size_t kDerinlik = 512;

class YinelemeBulucu : public nlohmann::json_sax<nlohmann::json> {
 public:
  static YinelemeBulucu tara(std::string_view metin) {
    YinelemeBulucu b;
    if (metin.substr(0, 3) == "\xEF\xBB\xBF" || metin.find('\0') != std::string_view::npos) {
      b.gecerli = false;
      return b;
    }
    b.gecerli = nlohmann::json::sax_parse(metin.begin(), metin.end(), &b) && !b.derin_;
    return b;
  }

  bool gecerli = false;
  std::set<std::string> yinelenen;

  bool null() override { return deger(); }
  bool boolean(bool) override { return deger(); }
  bool number_integer(number_integer_t) override { return deger(); }
  bool number_unsigned(number_unsigned_t) override { return deger(); }
  bool number_float(number_float_t, const string_t&) override { return deger(); }
  bool string(string_t&) override { return deger(); }
  bool binary(binary_t&) override { return deger(); }
  bool start_object(std::size_t) override { return ac(false); }
  bool key(string_t& k) override {
    auto& c = yigin_.back();
    c.anahtar = k;
    if (!c.anahtarlar.insert(k).second) yinelenen.insert(yer() + "/" + isaretci_parcasi(k));
    return true;
  }
  bool end_object() override {
    yigin_.pop_back();
    return deger();
  }
  bool start_array(std::size_t) override { return ac(true); }
  bool end_array() override {
    yigin_.pop_back();
    return deger();
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }

 private:
  struct Kap {
    bool dizi;
    size_t sira;
    std::string anahtar;
    std::set<std::string> anahtarlar;
  };
  bool ac(bool dizi) {
    if (yigin_.size() >= kDerinlik) {
      derin_ = true;
      return false;
    }
    yigin_.push_back({dizi, 0, {}, {}});
    return true;
  }
  // The place of the innermost open container.
  std::string yer() const {
    std::string y;
    for (size_t i = 0; i + 1 < yigin_.size(); ++i) {
      const auto& c = yigin_[i];
      y += "/" + (c.dizi ? std::to_string(c.sira) : isaretci_parcasi(c.anahtar));
    }
    return y;
  }
  bool deger() {
    if (!yigin_.empty() && yigin_.back().dizi) ++yigin_.back().sira;
    return true;
  }
  std::vector<Kap> yigin_;
  bool derin_ = false;
};

// The safe relative path rule, written from its description and nothing else.
// For paths of ASCII only; beyond ASCII the rule may also refuse names that fold to
// ".launcher" (full-width letters, ignorable code points), which this reference does not model.
inline bool referans_guvenli_yol(std::string_view y) {
  if (y.size() < 1 || y.size() > 511) return false;
  if (y.size() >= 9) {
    std::string bas(y.substr(0, 9));
    for (char& c : bas) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    if (bas == ".launcher") return false;
  }
  for (char c : y) {
    switch (c) {
      case '\\': case ':': case '\0': case '*': case '?': case '"': case '<': case '>': case '|':
        return false;
      default:
        break;
    }
  }
  std::string parca;
  for (size_t i = 0; i <= y.size(); ++i) {
    if (i == y.size() || y[i] == '/') {
      if (parca.empty() || parca == "." || parca == "..") return false;
      parca.clear();
    } else {
      parca += y[i];
    }
  }
  return true;
}

}  // namespace oskan::fuzz
