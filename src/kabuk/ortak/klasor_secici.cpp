/*
 * Turns the page's kabuk_klasor_sec arguments into a KlasorSecimi and hands it to the backend's
 * chooser. denetle checks the arguments first and gives the refusal text. Only when that text is
 * empty are title and defaultPath read through secenekler, and the chooser's result is answered as
 * a path string or null.
 */
#include "kabuk/ortak/klasor_secici.hpp"

namespace oskan::kabuk {

namespace {

// The picker's options, {options: {...}}: none given is an empty set.
const Json& secenekler(const Json& a) {
  // Static, so the returned reference stays valid when no options object was passed.
  static const Json bos = Json::object();
  if (!a.is_object()) return bos;
  auto s = a.find("options");
  return s == a.end() ? bos : *s;
}

// The refusal text for arguments the picker cannot honour, or empty.
std::string denetle(const Json& a) {
  const std::string k = kKlasorSecKomutu;
  if (!a.is_object()) return "command " + k + ": arguments must be a JSON object";
  if (auto s = a.find("options"); s != a.end() && !s->is_object()) {
    return "command " + k + ": argument 'options' must be an object";
  }
  const Json& o = secenekler(a);
  // 'directory' may be absent or exactly true; a non-boolean such as "yes" is refused too.
  if (auto d = o.find("directory"); d != o.end() && !(d->is_boolean() && d->get<bool>())) {
    return "command " + k + ": only folders can be chosen ('directory' must be true)";
  }
  if (auto m = o.find("multiple"); m != o.end() && !(m->is_boolean() && !m->get<bool>())) {
    return "command " + k + ": only one folder can be chosen ('multiple' must be false)";
  }
  // A null title or defaultPath counts as not given: it passes here and is skipped when the choice
  // is built.
  if (auto t = o.find("title"); t != o.end() && !t->is_string() && !t->is_null()) {
    return "command " + k + ": option 'title' must be a string";
  }
  if (auto p = o.find("defaultPath"); p != o.end() && !p->is_string() && !p->is_null()) {
    return "command " + k + ": option 'defaultPath' must be a string";
  }
  return {};
}

}  // namespace

KabukKomutu klasor_secici_komutu(KlasorSecici goster) {
  return [goster = std::move(goster)](Kabuk&, const Json& argumanlar, CevapIsleyici yanit) {
    if (auto red = denetle(argumanlar); !red.empty()) return yanit(Cevap::reddet(red));
    const Json& o = secenekler(argumanlar);
    KlasorSecimi secim;
    if (auto t = o.find("title"); t != o.end() && t->is_string())
      secim.baslik = t->get<std::string>();
    if (auto p = o.find("defaultPath"); p != o.end() && p->is_string()) {
      secim.baslangic = p->get<std::string>();
    }
    // yanit moves into the chooser's callback, so the single answer comes when the user picks or
    // cancels, not now.
    goster(secim, [yanit = std::move(yanit)](std::optional<std::string> secilen) {
      yanit(Cevap::basari(secilen ? Json(*secilen) : Json(nullptr)));
    });
  };
}

}  // namespace oskan::kabuk
