#pragma once

#include <QString>

#include <stdexcept>
#include <string>

namespace orvane {

// A failure whose message is ready to show to the user as it stands: the
// engine's own error text, or one of the application's fixed texts.
class UserFacingFailure : public std::runtime_error {
 public:
  explicit UserFacingFailure(const QString& message)
      : std::runtime_error(message.toStdString()), message_(message) {}

  const QString& message() const { return message_; }

 private:
  QString message_;
};

// The engine's own refusal of a request: the error object it printed as it
// exited with status 1. Every other failure of a run (no engine, a crash,
// another status, output that is no error object) is a plain UserFacingFailure.
class EngineRefusal : public UserFacingFailure {
 public:
  using UserFacingFailure::UserFacingFailure;
};

}  // namespace orvane
