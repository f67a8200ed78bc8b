#include "deneme_dongusu.hpp"

namespace oskan::test {

void DenemeDongusu::gonder(std::function<void()> is) {
  {
    std::lock_guard k(kilit_);
    isler_.push_back(std::move(is));
  }
  kosul_.notify_all();
}

void DenemeDongusu::sonra(std::chrono::milliseconds, std::function<void()> is) {
  sart();
  zamanlilar_.push_back(std::move(is));
}

void DenemeDongusu::calistir() {
  sart();
  for (;;) {
    std::function<void()> is;
    {
      std::lock_guard k(kilit_);
      if (isler_.empty()) return;
      is = std::move(isler_.front());
      isler_.pop_front();
    }
    is();
  }
}

bool DenemeDongusu::bekle_ve_calistir(std::chrono::milliseconds sure) {
  {
    std::unique_lock k(kilit_);
    if (!kosul_.wait_for(k, sure, [&] { return !isler_.empty(); })) return false;
  }
  calistir();
  return true;
}

void DenemeDongusu::zamanlayicilari_calistir() {
  sart();
  auto hepsi = std::move(zamanlilar_);
  zamanlilar_.clear();
  for (auto& is : hepsi) is();
}

}  // namespace oskan::test
