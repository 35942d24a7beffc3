#pragma once

// Errors travel as values up to the entry point, which turns the first one met
// into the reply's error object. A message is what the user reads; the kind lets
// callers tell a missing path or a refused permission from other failures.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace orvane::engine {

enum class ErrorKind {
  General,
  NotExist,
  PermissionDenied,
  DeadlineExceeded,
};

struct Error {
  std::string message;
  ErrorKind kind = ErrorKind::General;
};

/// The cause with `context + ": "` before its message; the cause's kind is kept.
inline Error wrapError(std::string_view context, const Error& cause) {
  std::string message(context);
  message += ": ";
  message += cause.message;
  return Error{std::move(message), cause.kind};
}

/// No value means success.
using MaybeError = std::optional<Error>;

/// A value or the error that stopped it from being made.
template <typename T>
class Result {
 public:
  Result(T value) : state_(std::move(value)) {}
  Result(Error error) : state_(std::move(error)) {}

  bool ok() const { return std::holds_alternative<T>(state_); }
  explicit operator bool() const { return ok(); }

  const T& value() const& { return std::get<T>(state_); }
  T& value() & { return std::get<T>(state_); }
  T&& value() && { return std::get<T>(std::move(state_)); }
  const T& operator*() const& { return value(); }
  T& operator*() & { return value(); }
  const T* operator->() const { return &value(); }
  T* operator->() { return &value(); }

  const Error& error() const { return std::get<Error>(state_); }

 private:
  std::variant<T, Error> state_;
};

}  // namespace orvane::engine
