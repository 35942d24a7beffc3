/*
 * Finds, reads and changes configuration entries by the repository they name and not by their
 * spelling: two paths match when entryKey() gives the same key for both. overrideKey() picks the
 * one override that overrideOf() reads and setOverride() replaces, so reading and writing agree on
 * the entry.
 */
#include "app/core/configuration/repository_entries.h"

#include <algorithm>

#include "app/core/configuration/repository_identity.h"

namespace orvane {

std::optional<QString> overrideKey(const RepositoryOverrides& overrides,
                                   const QString& repository) {
  // The exact spelling is tried first, so it wins even over a matching key that sorts before it.
  if (overrides.contains(repository)) return repository;
  const QString key = entryKey(repository);
  for (auto entry = overrides.cbegin(); entry != overrides.cend(); ++entry) {
    if (entryKey(entry.key()) == key) return entry.key();
  }
  return std::nullopt;
}

SafetySettings overrideOf(const RepositoryOverrides& overrides, const QString& repository) {
  const std::optional<QString> key = overrideKey(overrides, repository);
  return key ? overrides.value(*key) : SafetySettings();
}

void setOverride(RepositoryOverrides& overrides, const QString& repository,
                 const SafetySettings& settings) {
  // Another key of the same repository keeps its switches: the engine refuses
  // the two together, and the user chooses which one goes.
  if (const std::optional<QString> key = overrideKey(overrides, repository)) overrides.remove(*key);
  // Settings with nothing set are not stored, so clearing the last switch leaves no empty entry
  // behind.
  if (settings != SafetySettings()) overrides.insert(repository, settings);
}

bool namesRepository(const QStringList& entries, const QString& repository) {
  const QString key = entryKey(repository);
  return std::any_of(entries.begin(), entries.end(),
                     [&](const QString& entry) { return entryKey(entry) == key; });
}

void removeRepository(QStringList& entries, const QString& repository) {
  // Computed once before the list changes; `repository` is not used after that.
  const QString key = entryKey(repository);
  entries.removeIf([&](const QString& entry) { return entryKey(entry) == key; });
}

}  // namespace orvane
