/*
 * Makes a WebKit context whose website data manager keeps data and cache in per-name folders. The
 * context holds the manager, so the local reference is dropped after creation.
 */
#include "kabuk/gtk/web_baglami.hpp"

namespace oskan::kabuk {

WebKitWebContext* web_baglami_olustur(const char* ad) {
  gchar* veri = g_build_filename(g_get_user_data_dir(), "oskan-client", ad, nullptr);
  gchar* onbellek = g_build_filename(g_get_user_cache_dir(), "oskan-client", ad, nullptr);
  WebKitWebsiteDataManager* yonetici = webkit_website_data_manager_new(
      "base-data-directory", veri, "base-cache-directory", onbellek, nullptr);
  g_free(veri);
  g_free(onbellek);
  WebKitWebContext* baglam = webkit_web_context_new_with_website_data_manager(yonetici);
  g_object_unref(yonetici);
  return baglam;
}

}  // namespace oskan::kabuk
