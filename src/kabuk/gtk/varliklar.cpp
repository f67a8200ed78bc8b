/*
 * Reads files out of two GResource bundles compiled into the executable. Page files come from the
 * one under /oskan/sayfa/ and may be missing; shell files come from the one under /oskan/kabuk/,
 * and a missing one aborts with a message.
 */
#include "kabuk/gtk/varliklar.hpp"

#include <string>

// Made by glib-compile-resources at build time (see varliklar.cmake).
GResource* oskan_sayfa_get_resource();
GResource* oskan_kabuk_get_resource();

namespace oskan::kabuk {

namespace {

GBytes* bul(GResource* paket, const std::string& yol) {
  return g_resource_lookup_data(paket, yol.c_str(), G_RESOURCE_LOOKUP_FLAGS_NONE, nullptr);
}

}  // namespace

GBytes* sayfa_dosyasi(std::string_view yol) {
  return bul(oskan_sayfa_get_resource(), "/oskan/sayfa/" + std::string(yol));
}

GBytes* kabuk_dosyasi(std::string_view ad) {
  GBytes* b = bul(oskan_kabuk_get_resource(), "/oskan/kabuk/" + std::string(ad));
  // g_error logs and aborts, so callers never receive null.
  if (!b) g_error("kabuk dosyası yok: %.*s", static_cast<int>(ad.size()), ad.data());
  return b;
}

std::string kabuk_metni(std::string_view ad) {
  GBytes* b = kabuk_dosyasi(ad);
  std::string metin(static_cast<const char*>(g_bytes_get_data(b, nullptr)), g_bytes_get_size(b));
  g_bytes_unref(b);
  return metin;
}

}  // namespace oskan::kabuk
