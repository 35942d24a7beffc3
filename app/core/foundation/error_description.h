#pragma once

#include <QString>

#include <exception>

namespace orvane {

/// The text the user sees for a failure: every error of the application
/// carries its ready message as what(), in UTF-8.
inline QString errorDescription(const std::exception& error) {
  return QString::fromUtf8(error.what());
}

}  // namespace orvane
