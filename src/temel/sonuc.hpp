/*
 * Sonuc holds either a value at variant index 0 or a Hata, and Sonuc<void> a flag with a message;
 * test tamam() or the bool before deger() or hata(), as std::get on the other side throws.
 */
#pragma once
// Failures are values: an operation yields its result or one message for the user.
#include <string>
#include <utility>
#include <variant>

namespace oskan {

struct Hata {
  std::string mesaj;
};

template <class T>
class [[nodiscard]] Sonuc {
 public:
  // A default-made Sonuc is a failure with an empty message.
  Sonuc() : v_(Hata{}) {}
  // The in-place indices pick the alternative even when T and Hata convert into each other.
  Sonuc(T deger) : v_(std::in_place_index<0>, std::move(deger)) {}
  Sonuc(Hata hata) : v_(std::in_place_index<1>, std::move(hata)) {}

  bool tamam() const { return v_.index() == 0; }
  explicit operator bool() const { return tamam(); }
  T& deger() & { return std::get<0>(v_); }
  const T& deger() const& { return std::get<0>(v_); }
  T&& deger() && { return std::get<0>(std::move(v_)); }
  T* operator->() { return &std::get<0>(v_); }
  const T* operator->() const { return &std::get<0>(v_); }
  T& operator*() & { return std::get<0>(v_); }
  const std::string& hata() const { return std::get<1>(v_).mesaj; }
  Hata hatayi_al() && { return std::get<1>(std::move(v_)); }

 private:
  std::variant<T, Hata> v_;
};

template <>
class [[nodiscard]] Sonuc<void> {
 public:
  // Unlike the general form, a default-made Sonuc<void> is a success.
  Sonuc() = default;
  Sonuc(Hata hata) : hata_(std::move(hata.mesaj)), basarisiz_(true) {}
  static Sonuc basari() { return {}; }

  bool tamam() const { return !basarisiz_; }
  explicit operator bool() const { return tamam(); }
  const std::string& hata() const { return hata_; }
  Hata hatayi_al() && { return Hata{std::move(hata_)}; }

 private:
  std::string hata_;
  bool basarisiz_ = false;
};

}  // namespace oskan
