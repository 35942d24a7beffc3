#pragma once

// How config.json looks to setup, and how a merged setup goes back into it.
// Repository ids are repository paths (each repository's main worktree), the
// texts config.json uses for exclusions, order, production and overrides.

#include <QStringList>

#include "app/core/configuration/configuration.h"
#include "app/core/setup/onboarding_settings.h"

namespace orvane {

/// The settings setup starts from and merges into. A repository is watched
/// when the display order or the application's last scan names it
/// (`scannedRepositories`, repository paths) and it is not excluded. The
/// defaults are resolved over the built-in values; a policy exists for every
/// repository with an override or a production entry. Exclusions, overrides
/// and production entries stand for the repository the entry names however
/// it is spelled, as the engine applies them, keyed by its path: the scanned
/// one, or one of `engineNamedRepositories`, the paths the engine gave
/// entries that neither its scan nor git's files name, which are not watched
/// for being named.
OnboardingSettings onboardingSettings(const Configuration& configuration,
                                      const QStringList& scannedRepositories,
                                      const QStringList& engineNamedRepositories = {});

/// `current` with the changes between `before` (the settings read from
/// `current`) and `after` (a merge of them) written in: watched folders,
/// exclusions, order, and the safety overrides and production flags of the
/// policies that changed. A lifted exclusion goes under every spelling that
/// names its repository; one kept stays as it is written. A changed override
/// replaces the key in force for its repository with one under the
/// repository's path, and leaves any other key naming it (which the engine
/// refuses beside it) for the user to remove; a repository no longer
/// production loses every entry naming it.
/// config.json has no key for guarded branch patterns, so they stay out of it.
Configuration configurationWith(const Configuration& current, const OnboardingSettings& before,
                                const OnboardingSettings& after);

}  // namespace orvane
