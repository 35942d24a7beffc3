#pragma once

// The texts the setup host hands to the last three steps beside the draft.

#include <QMap>
#include <QString>

namespace orvane {

struct OnboardingScreenContext {
  OnboardingScreenContext(QString accessSummary, QMap<QString, QString> repositoryMessages)
      : accessSummary(std::move(accessSummary)), repositoryMessages(std::move(repositoryMessages)) {}

  /// A note shown on the steps (under the current defaults on the safety step).
  QString accessSummary;
  /// One note per repository id, shown with that repository's entry.
  QMap<QString, QString> repositoryMessages;

  bool operator==(const OnboardingScreenContext&) const = default;
};

}  // namespace orvane
