/*
 * Queues work on GLib's default main context as idle or timeout sources, each holding a heap copy
 * of the function: calistir runs it once and removes the source, and birak deletes the copy when
 * the source goes. GlibDongusu presents these as the shared AnaDongu, through one static instance.
 */
#include "kabuk/gtk/ana_is.hpp"

namespace oskan::kabuk {

namespace {

using Is = std::function<void()>;

gboolean calistir(gpointer veri) {
  (*static_cast<Is*>(veri))();
  return G_SOURCE_REMOVE;
}

void birak(gpointer veri) {
  delete static_cast<Is*>(veri);
}

class GlibDongusu final : public AnaDongu {
 public:
  bool burada_mi() const override { return ana_is_parcaciginda_mi(); }
  void gonder(std::function<void()> is) override { ana_is_parcacigina_gonder(std::move(is)); }
  void sonra(std::chrono::milliseconds sure, std::function<void()> is) override {
    g_timeout_add_full(G_PRIORITY_DEFAULT, static_cast<guint>(sure.count()), calistir,
                       new Is(std::move(is)), birak);
  }
};

}  // namespace

AnaDongu& ana_dongu() {
  static GlibDongusu dongu;
  return dongu;
}

void ana_is_parcacigina_gonder(std::function<void()> is) {
  GSource* kaynak = g_idle_source_new();
  // Default priority: answers and events go before redraws and other idle work.
  g_source_set_priority(kaynak, G_PRIORITY_DEFAULT);
  g_source_set_callback(kaynak, calistir, new Is(std::move(is)), birak);
  g_source_attach(kaynak, g_main_context_default());
  // The attached context keeps its own reference, so dropping ours leaves the source queued until
  // it runs.
  g_source_unref(kaynak);
}

}  // namespace oskan::kabuk
