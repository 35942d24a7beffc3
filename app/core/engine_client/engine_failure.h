#pragma once

#include <QString>

#include <stdexcept>
#include <string>

namespace orvane {

// A failure whose message is ready to show to the user as it stands: the
// engine's own error text, or one of the application's fixed texts.
class EngineFailure : public std::runtime_error {
 public:
  explicit EngineFailure(const QString& message)
      : std::runtime_error(message.toStdString()), message_(message) {}

  const QString& message() const { return message_; }

 private:
  QString message_;
};

}  // namespace orvane
