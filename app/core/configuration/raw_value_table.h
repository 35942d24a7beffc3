#pragma once

// Text forms of enums whose cases are named by exact, case-sensitive texts.

#include <QString>

#include <array>
#include <optional>
#include <utility>

namespace orvane {

template <typename Enum, std::size_t N>
struct RawValueTable {
  std::array<std::pair<Enum, const char*>, N> entries;

  QString rawValue(Enum value) const {
    for (const auto& [candidate, text] : entries) {
      if (candidate == value) return QString::fromLatin1(text);
    }
    return {};
  }

  /// The case with exactly that text; none for any other text.
  std::optional<Enum> fromRawValue(const QString& text) const {
    for (const auto& [candidate, name] : entries) {
      if (text == QLatin1String(name)) return candidate;
    }
    return std::nullopt;
  }
};

}  // namespace orvane
