#include "kurulum/ilerleme.hpp"

namespace oskan {

Json Ilerleme::yuk(const std::string& oyun) const {
  Json j = Json::object();
  j["oyun"] = oyun;
  j["tur"] = "ilerleme";
  j["asama"] = asama();
  j["denetlenen"] = denetlenen.load();
  j["denetlenecek"] = denetlenecek.load();
  j["yazilan"] = yazilan.load();
  j["yazilacak"] = yazilacak.load();
  j["indirilen"] = indirilen.load();
  j["indirilecek"] = indirilecek.load();
  return j;
}

}  // namespace oskan
