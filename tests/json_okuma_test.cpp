// The strict JSON reader against hostile documents: a nesting limit, NUL bytes and trailing
// bytes described like any other fault, memory linear in the document; and every reader of a
// state file or cached document, run as a real driver process under a memory cap, taking a
// 100,000-level document as damaged instead of crashing.
#include <gtest/gtest.h>
#include <malloc.h>

#include "ortak/test_sunucusu.hpp"
#include "ortak/yardimci.hpp"
#include "sunucu/http_istemci.hpp"
#include "temel/json.hpp"

using namespace oskan;
using namespace oskan::test;
namespace fs = std::filesystem;

namespace {

std::string ic_ice(size_t derinlik) {
  return std::string(derinlik, '[') + std::string(derinlik, ']');
}

TEST(JsonOkuma, DerinlikNulVeArtikBaytlar) {
  struct Satir {
    std::string metin;
    const char* aciklama;  // empty: the document is read
  };
  const std::string sinirda = ic_ice(kJsonDerinlikSiniri);
  const Satir tablo[] = {
      {sinirda, ""},
      {"{\"a\":" + sinirda.substr(1, sinirda.size() - 2) + "}", ""},
      {ic_ice(kJsonDerinlikSiniri + 1),
       "parse error at line 1, column 513: syntax error - nesting deeper than 512 levels"},
      {"[\"[[[[\",\n" + ic_ice(600) + "]",
       "parse error at line 2, column 512: syntax error - nesting deeper than 512 levels"},
      {ic_ice(100000),
       "parse error at line 1, column 513: syntax error - nesting deeper than 512 levels"},
      {std::string("{}\0", 3),
       "parse error at line 1, column 3: syntax error - NUL byte (U+0000) is not allowed"},
      {std::string("{}\n\0{\"x\":1}", 11),
       "parse error at line 2, column 1: syntax error - NUL byte (U+0000) is not allowed"},
      {std::string("[1,\0 2]", 7),
       "parse error at line 1, column 4: syntax error - NUL byte (U+0000) is not allowed"},
      {std::string("tr\0ue", 5),
       "parse error at line 1, column 3: syntax error - NUL byte (U+0000) is not allowed"},
      {std::string("[\"a\0\"]", 6),
       "parse error at line 1, column 4: syntax error while parsing value - invalid string: "
       "control character U+0000 (NUL) must be escaped to \\u0000; last read: '\"a<U+0000>'"},
      {std::string("[x\0]", 4),
       "parse error at line 1, column 2: syntax error while parsing value - invalid literal; "
       "last read: '[x'"},
      {"{} {}",
       "parse error at line 1, column 4: syntax error while parsing value - unexpected '{'; "
       "expected end of input"},
      {"[\"\\u0000\"]", ""},
  };
  for (const auto& s : tablo) {
    auto b = json_oku(s.metin);
    std::string ad = s.metin.substr(0, 40);
    if (*s.aciklama == '\0') {
      EXPECT_TRUE(b) << ad << ": " << b.hata();
    } else {
      ASSERT_FALSE(b) << ad;
      EXPECT_EQ(b.hata(), s.aciklama) << ad;
    }
  }
  // Members keep their order; a repeated one keeps its first place and takes the later value.
  auto b = json_oku(R"({"b":1,"a":{"x":[1,{"y":2}],"x":[3]},"c":null,"b":{"z":true}})");
  ASSERT_TRUE(b) << b.hata();
  EXPECT_EQ(json_yaz(b->deger), R"({"b":{"z":true},"a":{"x":[3]},"c":null})");
  EXPECT_EQ(b->yinelenen_yerler(), (std::set<std::string>{"/b", "/a/x"}));
  // An object of 300,000 members is read in one pass (looking each name up along the members
  // read so far would take hours).
  std::string genis = "{";
  for (int i = 0; i < 300000; ++i) genis += (i ? ",\"" : "\"") + std::to_string(i) + "\":0";
  b = json_oku(genis + "}");
  ASSERT_TRUE(b) << b.hata();
  EXPECT_EQ(b->deger.size(), 300000u);
  EXPECT_EQ(b->deger.items().begin().key(), "0");

  // A value at the limit is copied, compared, written and freed like any other.
  Json derin = json_oku(sinirda)->deger;
  EXPECT_EQ(json_yaz(derin), sinirda);
  EXPECT_EQ(derin, json_oku(sinirda)->deger);
}

// Repeated members deep under long member names: the places are kept once per container, not
// once per repeat, so the record of them stays about the size of the document (writing each
// place out would take 2000 * 500 KB).
TEST(JsonOkuma, YinelemeKaydiBelgeyleDogrusalBuyur) {
  const std::string ad(1000, 'k');
  std::string metin;
  for (size_t i = 0; i + 1 < kJsonDerinlikSiniri; ++i) metin += "{\"" + ad + "\":";
  metin += "{";
  for (int i = 0; i < 2000; ++i) {
    std::string a = "\"a" + std::to_string(i) + "\":0";
    metin += a + "," + a + (i + 1 < 2000 ? "," : "");
  }
  metin += std::string(kJsonDerinlikSiniri, '}');

  size_t once = mallinfo2().uordblks;
  auto b = json_oku(metin);
  ASSERT_TRUE(b) << b.hata();
  size_t sonra = mallinfo2().uordblks;
  EXPECT_LT(sonra - once, 16 * metin.size()) << "document " << metin.size() << " bytes";

  std::string yer;
  for (size_t i = 0; i + 1 < kJsonDerinlikSiniri; ++i) yer += "/" + ad;
  EXPECT_TRUE(b->yinelendi(yer + "/a0"));
  EXPECT_TRUE(b->yinelendi(yer + "/a1999"));
  EXPECT_FALSE(b->yinelendi(yer + "/a2000"));
  EXPECT_FALSE(b->yinelendi(yer.substr(0, yer.size() - 1) + "/a0"));
  EXPECT_FALSE(b->yinelendi("/a0"));
}

// Each reader of a file the launcher keeps, fed a document nested 100,000 levels deep, in a
// driver limited to 1 GiB of address space.
TEST(JsonOkuma, DerinBelgeHicbirOkuyucuyuDusurmez) {
  GeciciEv ev;
  const std::string derin = ic_ice(100000);
  const std::string kapali =
      "http://127.0.0.1:" + std::to_string(TestSunucusu::kapali_port()) + "/";
  auto calistir = [&](std::vector<std::string> arg) {
    // A sanitizer maps terabytes of shadow memory at start: there its own checks stand in for
    // the limit.
    const char* sinir = kDenetleyiciAltinda ? "" : "ulimit -v 1048576 && ";
    arg.insert(arg.begin(), {"-c", std::string(sinir) + "exec \"$0\" \"$@\"", OSKAN_SURUCU});
    return surec("/bin/sh", arg, {{"FQ_LAUNCHER_SUNUCU", kapali}});
  };

  yaz(ev.veri() / "ayarlar.json", derin);
  auto r = calistir({"baslangic"});
  ASSERT_EQ(r.cikis, 0) << r.hata;
  EXPECT_NE(r.cikti.find("\"kurulumKoku\":\"" + (ev.veri() / "Oyunlar").string() + "\""),
            std::string::npos)
      << r.cikti;

  yaz(ev.veri() / "kurulumlar.json", derin);
  r = calistir({"kurulumlar_al"});
  EXPECT_EQ(r.cikis, 0) << r.hata;
  EXPECT_EQ(r.cikti, "{}\n");

  // Cached copies that fail to read count as missing: the network's message.
  yaz(ev.onbellek() / "haberler.json", derin);
  r = calistir({"json_al", R"({"yol":"haberler.json"})"});
  EXPECT_EQ(r.cikis, 1);
  EXPECT_EQ(r.hata, std::string(sunucu::kBaglanilamadi) + "\n");
  yaz(ev.onbellek() / "haberler.json", "[{\"baslik\":\"a\"}]");
  r = calistir({"json_al", R"({"yol":"haberler.json"})"});
  EXPECT_EQ(r.cikti, "[{\"baslik\":\"a\"}]\n") << r.hata;

  if (!gelistirme_imzalayicisi()) GTEST_SKIP() << "built with a maker's key: no signed cache";
  imzali_yaz(ev.onbellek() / "katalog.json", derin);
  r = calistir({"katalog_al"});
  EXPECT_EQ(r.cikis, 1);
  EXPECT_EQ(r.hata, std::string(sunucu::kBaglanilamadi) + "\n");
}

}  // namespace
