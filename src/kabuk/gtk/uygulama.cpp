#include "kabuk/gtk/uygulama.hpp"

#include <gtk/gtk.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "kabuk/gtk/gtk_kabugu.hpp"
#include "kabuk/gtk/klasor_secici.hpp"
#include "kabuk/gtk/perde.hpp"
#include "sunucu/http_istemci.hpp"
#include "sunucu/imza.hpp"
#include "temel/klasorler.hpp"
#include "temel/olumcul.hpp"
#include "uygulama/gunluk_acilisi.hpp"
#include "uygulama/komutlar/komut_tablosu.hpp"
#include "uygulama/oynananlar.hpp"

namespace oskan::kabuk {

namespace {

// Every start, the first included, arrives here on the primary instance, with the starting
// process's arguments and working directory, which the launcher does not use.
int komut_satiri(GApplication*, GApplicationCommandLine* satir, gpointer kabuk) {
  auto* k = static_cast<GtkKabugu*>(kabuk);
  if (g_application_command_line_get_is_remote(satir)) {
    k->ana_pencereyi_one_getir();
  } else {
    k->ana_pencereyi_ac(GTK_APPLICATION(g_application_get_default()));
  }
  return 0;
}

// GTK's own texts (the folder picker's "İptal" and "Aç", WebKit's few) in Turkish whatever
// the locale: gettext takes LANGUAGE first, but not under the plain C locale, whose messages
// are replaced by C.UTF-8's (the same, untranslated) for it.
void turkce_gtk() {
  gtk_disable_setlocale();
  std::setlocale(LC_ALL, "");
  const char* iletiler = std::setlocale(LC_MESSAGES, nullptr);
  if (!iletiler || std::strcmp(iletiler, "C") == 0 || std::strcmp(iletiler, "POSIX") == 0) {
    std::setlocale(LC_MESSAGES, "C.UTF-8");
  }
  g_setenv("LANGUAGE", "tr", TRUE);
}

}  // namespace

int calistir(int argc, char** argv, KabukKomutlari ek_komutlar) {
  // A defective compiled-in signing key stops the launcher before anything else.
  sunucu::imza_anahtarini_denetle();

  // 1. Single instance (the application id, claimed on the session bus when the application
  //    registers below), the system opener (GtkKabugu::sistem_ac) and the folder picker.
  GtkApplication* uygulama = gtk_application_new(kPaketKimligi, G_APPLICATION_HANDLES_COMMAND_LINE);
  KabukKomutlari komutlar = std::move(ek_komutlar);
  komutlar.insert_or_assign(kKlasorSecKomutu, klasor_secici_komutu(klasor_secici_goster));
  komutlar.insert_or_assign(kPerdeKomutu, perde_komutu(perde_dugmeleri));
  GtkKabugu kabuk(std::move(komutlar));
  g_signal_connect(uygulama, "command-line", G_CALLBACK(komut_satiri), &kabuk);

  // The support log, with the start-up facts.
  gunlugu_baslat("oskan-client", false);

  // 2. The shared HTTPS client.
  auto istemci = sunucu::HttpIstemci::olustur();
  if (!istemci) olumcul("http istemcisi");

  // 3. The application state.
  Calisma calisma;
  Durum durum(istemci);

  // 4. The command table behind the page's bridge.
  KomutTablosu tablo({durum, kabuk, calisma});
  kabuk.tabloyu_bagla(tablo);

  // 5. The watcher that tells the page which games are being played, for the process's life.
  asio::co_spawn(calisma.isci(),
                 oynananlari_izle({durum, kabuk, calisma}, std::make_shared<std::atomic<bool>>()),
                 asio::detached);

  // 6. The shell: the display, then the single-instance check (a second start hands its
  //    arguments to the running instance and ends with status 0 before any window), then
  //    the main loop, whose first start builds the window "main".
  turkce_gtk();
  if (!gtk_init_check(&argc, &argv)) olumcul("launcher başlatılamadı: ekran açılamadı");
  GError* hata = nullptr;
  if (!g_application_register(G_APPLICATION(uygulama), nullptr, &hata)) {
    olumcul(std::string("launcher başlatılamadı: ") + hata->message);
  }
  int cikis = g_application_run(G_APPLICATION(uygulama), argc, argv);

  // Closing the window ends the process: install jobs still running end with it (their
  // partly assembled files are resumed by the next install), so nothing is waited for.
  std::fflush(nullptr);
  std::_Exit(cikis);
}

}  // namespace oskan::kabuk
