// The notice at the end of a job, with the shell and its test page under Xvfb and a private
// session bus, on which this test serves org.freedesktop.Notifications itself: while the main
// window is in front nothing is shown; behind another window the notice carries the game's
// name and the outcome (as plain text), and its click brings the window forward with the game
// selected.
#include <gio/gio.h>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <thread>

#include "pencere_ortami.hpp"
#include "surec.hpp"
#include "temel/json.hpp"
#include "x_araclari.hpp"

namespace oskan::test {
namespace {

using namespace std::chrono_literals;

constexpr const char* kArayuz = R"(<node>
  <interface name="org.freedesktop.Notifications">
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/>
      <arg type="u" direction="out"/>
    </method>
    <method name="CloseNotification"><arg type="u" direction="in"/></method>
    <method name="GetCapabilities"><arg type="as" direction="out"/></method>
    <method name="GetServerInformation">
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
    </method>
    <signal name="ActionInvoked"><arg type="u"/><arg type="s"/></signal>
  </interface>
</node>)";

struct Bildirim {
  uint32_t no = 0;
  std::string baslik, metin;
  std::vector<std::string> eylemler;  // key, label, key, label, ...
};

// A desktop's notification server on the session bus, recording what it is asked to show.
class BildirimSunucusu {
 public:
  BildirimSunucusu() {
    baglanti_ = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    baglam_ = g_main_context_new();
    dongu_ = g_main_loop_new(baglam_, false);
    std::promise<void> hazir;
    auto h = hazir.get_future();
    is_ = std::thread([this, &hazir] {
      g_main_context_push_thread_default(baglam_);
      GDBusNodeInfo* bilgi = g_dbus_node_info_new_for_xml(kArayuz, nullptr);
      static const GDBusInterfaceVTable tablo = {&BildirimSunucusu::cagri, nullptr, nullptr, {}};
      g_dbus_connection_register_object(baglanti_, "/org/freedesktop/Notifications",
                                        bilgi->interfaces[0], &tablo, this, nullptr, nullptr);
      GVariant* c = g_dbus_connection_call_sync(
          baglanti_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
          "RequestName", g_variant_new("(su)", "org.freedesktop.Notifications", 4u), nullptr,
          G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
      if (c) g_variant_unref(c);
      g_dbus_node_info_unref(bilgi);
      hazir.set_value();
      g_main_loop_run(dongu_);
      g_main_context_pop_thread_default(baglam_);
    });
    h.wait();
  }
  ~BildirimSunucusu() {
    g_main_loop_quit(dongu_);
    is_.join();
    g_main_loop_unref(dongu_);
    g_main_context_unref(baglam_);
    g_object_unref(baglanti_);
  }

  std::optional<Bildirim> bekle(std::chrono::milliseconds sure) {
    std::unique_lock k(kilit_);
    if (!kosul_.wait_for(k, sure, [this] { return !gelen_.empty(); })) return std::nullopt;
    Bildirim b = gelen_.front();
    gelen_.pop_front();
    return b;
  }

  // The desktop's report of a click on the notice's body.
  void tikla(uint32_t no) {
    g_dbus_connection_emit_signal(baglanti_, nullptr, "/org/freedesktop/Notifications",
                                  "org.freedesktop.Notifications", "ActionInvoked",
                                  g_variant_new("(us)", no, "default"), nullptr);
    g_dbus_connection_flush_sync(baglanti_, nullptr, nullptr);
  }

 private:
  static void cagri(GDBusConnection*, const char*, const char*, const char*, const char* yontem,
                    GVariant* arg, GDBusMethodInvocation* cagri, gpointer veri) {
    auto* s = static_cast<BildirimSunucusu*>(veri);
    std::string y = yontem;
    if (y == "Notify") {
      const char *uygulama, *ikon, *baslik, *metin;
      uint32_t yerine;
      GVariantIter* eylemler;
      GVariant* ipuclari;
      int32_t sure;
      g_variant_get(arg, "(&su&s&s&sas@a{sv}i)", &uygulama, &yerine, &ikon, &baslik, &metin,
                    &eylemler, &ipuclari, &sure);
      Bildirim b{++s->sayac_, baslik, metin, {}};
      const char* e;
      while (g_variant_iter_next(eylemler, "&s", &e)) b.eylemler.push_back(e);
      g_variant_iter_free(eylemler);
      g_variant_unref(ipuclari);
      g_dbus_method_invocation_return_value(cagri, g_variant_new("(u)", b.no));
      std::lock_guard k(s->kilit_);
      s->gelen_.push_back(std::move(b));
      s->kosul_.notify_all();
    } else if (y == "GetCapabilities") {
      const char* yetenekler[] = {"body", "actions", nullptr};
      g_dbus_method_invocation_return_value(cagri, g_variant_new("(^as)", yetenekler));
    } else if (y == "GetServerInformation") {
      g_dbus_method_invocation_return_value(cagri,
                                            g_variant_new("(ssss)", "deneme", "oskan", "1", "1.2"));
    } else {
      g_dbus_method_invocation_return_value(cagri, nullptr);
    }
  }

  GDBusConnection* baglanti_ = nullptr;
  GMainContext* baglam_ = nullptr;
  GMainLoop* dongu_ = nullptr;
  std::thread is_;
  std::mutex kilit_;
  std::condition_variable kosul_;
  std::deque<Bildirim> gelen_;
  uint32_t sayac_ = 0;
};

TEST(Bildirim, ArkadaBitenIsBildirilirTiklayincaOyunSecilir) {
  ASSERT_TRUE(std::filesystem::exists("/usr/bin/xdotool")) << "xdotool gerekli";
  BildirimSunucusu masaustu;
  PencereOrtami ortam;
  std::filesystem::create_directories(std::filesystem::path(ortam.ortam().at("XDG_DATA_HOME")) /
                                      "com.oskangames.client" / "Oyunlar");
  GeciciKlasor isaret;
  auto degiskenler = ortam.ortam();
  degiskenler["OSKAN_DENEME_BILDIRIM"] = isaret.yol().string();
  Surec kabuk({OSKAN_DENEME_KABUGU}, degiskenler);
  // Reports the end of job #n to the shell, as the core does (with its own message when one
  // is given).
  auto bitir = [&](int n, const std::string& metin = "") {
    yaz(isaret / std::to_string(n), metin);
    for (int i = 0; i < 1000 && !std::filesystem::exists(isaret / (std::to_string(n) + ".tamam"));
         ++i) {
      std::this_thread::sleep_for(20ms);
    }
  };
  // The page listens for "sec" and then opens the folder picker, which stays open: the focus
  // is on the picker while it is focused, on the main window while that one is.
  const std::string secici = "search --sync --name '^Kurulum klasörünü seç$'";
  const std::string ana = "search --sync --name '^Oskan Client$'";
  ASSERT_FALSE(xdotool(secici).empty()) << kabuk.hata_ciktisi();

  xdotool(ana + " windowfocus --sync %1 sleep 0.5");
  bitir(1);  // in front: no notice
  xdotool(secici + " windowfocus --sync %1 sleep 0.5");
  bitir(2);  // behind the picker
  auto b = masaustu.bekle(20s);
  ASSERT_TRUE(b) << kabuk.hata_ciktisi();
  EXPECT_EQ(b->baslik, "FernQuarry");
  EXPECT_EQ(b->metin, "FernQuarry hazır. İyi oyunlar! #2");
  ASSERT_GE(b->eylemler.size(), 2u);
  EXPECT_EQ(b->eylemler[0], "default");

  masaustu.tikla(b->no);
  auto rapor = kabuk.satir_bekle("rapor: {\"sec\"", 20s);
  ASSERT_TRUE(rapor) << kabuk.hata_ciktisi();
  EXPECT_EQ(json_oku(rapor->substr(7))->deger, (Json{{"sec", {{"oyun", "fernquarry"}}}}));
  EXPECT_EQ(xdotool("getwindowfocus getwindowname"), "Oskan Client\n");

  // The service may read the body as markup: a message with markup in it (a game's name, a
  // server's text) reaches it escaped, to be shown as written.
  xdotool(secici + " windowfocus --sync %1 sleep 0.5");
  bitir(3, "<b>Fern</b> & <a href=\"https://ornek.test\">Quarry</a> hazır.");
  b = masaustu.bekle(20s);
  ASSERT_TRUE(b) << kabuk.hata_ciktisi();
  EXPECT_EQ(b->baslik, "FernQuarry");
  EXPECT_EQ(
      b->metin,
      "&lt;b&gt;Fern&lt;/b&gt; &amp; &lt;a href=&quot;https://ornek.test&quot;&gt;Quarry&lt;/a&gt; "
      "hazır.");
}

}  // namespace
}  // namespace oskan::test
