#pragma once

// Renders the setup assistant's five steps from the sample drafts to PNG
// files, in the light and the dark appearance, at scale 2; nothing in the
// application calls it.

#include <QString>
#include <QStringList>

namespace orvane {

namespace OnboardingScreenshots {
/// Creates `directory` with its parents and writes one PNG per step, phase
/// and appearance into it, replacing files of the same name; returns the
/// written paths. Throws the first failure met (std::runtime_error).
QStringList write(const QString& directory);
}  // namespace OnboardingScreenshots

}  // namespace orvane
