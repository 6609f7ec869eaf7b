// A value or an error text: how commands and shell steps report failure without exceptions.
#pragma once

#include <string>
#include <utility>
#include <variant>

namespace tvk {

struct Error {
  std::string text;
};

template <typename T>
class Result {
 public:
  Result(T value) : v_(std::move(value)) {}
  Result(Error error) : v_(std::move(error)) {}

  bool ok() const { return v_.index() == 0; }
  const T& value() const { return std::get<0>(v_); }
  T& value() { return std::get<0>(v_); }
  const std::string& error() const { return std::get<1>(v_).text; }

 private:
  std::variant<T, Error> v_;
};

inline Error fail(std::string text) { return Error{std::move(text)}; }

}  // namespace tvk
