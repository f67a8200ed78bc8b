#include "sunucu/imzali_getir.hpp"

#include <asio/experimental/deferred.hpp>
#include <asio/experimental/parallel_group.hpp>

#include "sunucu/adres.hpp"
#include "sunucu/imza.hpp"
#include "temel/gunluk.hpp"

namespace oskan::sunucu {

namespace {

// Ends the group at the first fetch that fails; the other one is cancelled.
struct IlkHatada {
  asio::cancellation_type operator()(const std::exception_ptr& e, const Sonuc<Govde>& s) const {
    return (e || !s) ? asio::cancellation_type::all : asio::cancellation_type::none;
  }
};

// Fetches both halves side by side. It runs on a strand and starts both halves there: the
// group cancels the other half from the completion of the first one to fail, and a half may
// fail before the group has even been started (a bad address fails at once), so neither the
// start nor any completion may run beside another.
Gorev<std::tuple<std::array<size_t, 2>, std::exception_ptr, Sonuc<Govde>, std::exception_ptr,
                 Sonuc<Govde>>>
ikisini_getir(HttpIstemci& istemci, std::string adres) {
  namespace ex = asio::experimental;
  auto serit = co_await asio::this_coro::executor;
  co_return co_await ex::make_parallel_group(
      asio::co_spawn(serit, istemci.getir(adres), ex::deferred),
      asio::co_spawn(serit, istemci.getir(adres + ".sig"), ex::deferred))
      .async_wait(IlkHatada{}, asio::use_awaitable);
}

}  // namespace

Gorev<Sonuc<ImzaliBelge>> imzali_getir(HttpIstemci& istemci, const std::string& goreli) {
  auto serit = asio::make_strand(co_await asio::this_coro::executor);
  auto [sira, h0, belge, h1, imza] = co_await asio::co_spawn(
      serit, ikisini_getir(istemci, sunucu_adresi() + goreli), asio::use_awaitable);
  // The failure noticed first decides the message.
  for (size_t i : sira) {
    const std::exception_ptr& h = i == 0 ? h0 : h1;
    if (h) std::rethrow_exception(h);
    const Sonuc<Govde>& s = i == 0 ? belge : imza;
    if (!s) co_return Hata{s.hata()};
  }
  if (auto d = imza_dogrula(*belge, *imza); !d) {
    gunluk::uyari("belge", goreli + " reddedildi: " + imza_red_nedeni(*belge, *imza) + " (" +
                               std::to_string(belge->size()) + " bayt)");
    co_return std::move(d).hatayi_al();
  }
  co_return ImzaliBelge{std::move(belge).deger(), std::move(imza).deger()};
}

}  // namespace oskan::sunucu
