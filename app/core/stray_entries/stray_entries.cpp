#include "app/core/stray_entries/stray_entries.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <optional>

#include "app/core/configuration/repository_identity.h"
#include "app/core/discovery/walk_reach.h"
#include "shared/configuration_refusals.h"

namespace orvane {
namespace {

QString text(std::string_view words) {
  return QString::fromUtf8(words.data(), qsizetype(words.size()));
}

/// The folder in a refusal like "git: chdir PATH: permission denied": the
/// engine names the canonical folder it tried to run git in, not the entry.
std::optional<QString> failingFolder(const QString& message) {
  const QString enter = text(refusals::kEnterFolder) + QLatin1Char(' ');
  const qsizetype start = message.indexOf(enter);
  if (start < 0) return std::nullopt;
  const QString rest = message.mid(start + enter.size());
  const qsizetype end = rest.lastIndexOf(QLatin1String(": "));
  if (end <= 0) return std::nullopt;
  return rest.left(end);
}

/// The override keys that share their repository with another key, in key
/// order. Keys of folders that are gone are left out, as the engine skips them.
QList<StrayEntry> duplicateOverrides(const Configuration& configuration) {
  QHash<QString, int> keysOf;  // by repository identity
  QList<std::pair<QString, QString>> identified;
  for (const QString& key : configuration.repoSafety.keys()) {
    const std::optional<QString> identity = repositoryIdentity(key);
    if (!identity) continue;
    ++keysOf[*identity];
    identified.append({key, *identity});
  }
  QList<StrayEntry> duplicates;
  for (const auto& [key, identity] : identified) {
    if (keysOf.value(identity) > 1) duplicates.append({StrayEntry::Kind::Override, key});
  }
  return duplicates;
}

/// The repositories an exclusion keeps out of a scan that would find them:
/// they are there, with a worktree in reach of a watched folder, whichever
/// worktree the entry names. Their entries wait for the day they are watched
/// again; an exclusion of a repository that is gone or out of reach holds nothing.
QSet<QString> heldByExclusions(const Configuration& configuration) {
  QSet<QString> held;
  for (const QString& entry : configuration.excludedRepos) {
    const std::optional<QString> identity = repositoryIdentity(entry);
    if (!identity) continue;
    const QStringList worktrees = repositoryWorktreesOf(entry);
    if (std::any_of(worktrees.begin(), worktrees.end(), [&](const QString& worktree) {
          return anyWalkReaches(configuration.watchedFolders, worktree);
        })) {
      held.insert(*identity);
    }
  }
  return held;
}

QString quotedList(const QList<StrayEntry>& entries) {
  QStringList quoted;
  for (const StrayEntry& entry : entries) quoted.append(QLatin1Char('"') + entry.text + '"');
  const QString last = quoted.takeLast();
  if (quoted.isEmpty()) return last;
  return quoted.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

}  // namespace

QList<StrayEntry> strayEntries(const Configuration& configuration, const QStringList& reported) {
  QSet<QString> found = heldByExclusions(configuration);
  for (const QString& repoPath : reported) found.insert(entryKey(repoPath));
  QList<StrayEntry> stray;
  for (const QString& key : configuration.repoSafety.keys()) {
    if (!found.contains(entryKey(key))) stray.append({StrayEntry::Kind::Override, key});
  }
  for (const QString& entry : configuration.productionRepos) {
    if (!found.contains(entryKey(entry))) stray.append({StrayEntry::Kind::Production, entry});
  }
  return stray;
}

QList<StrayEntry> refusedEntries(const Configuration& configuration, const QString& message) {
  if (message == text(refusals::kDuplicateOverrides)) return duplicateOverrides(configuration);
  // The engine's own wording where it names the entry.
  for (const QString& entry : configuration.productionRepos) {
    if (message.startsWith(text(refusals::kProductionEntry) + entry + QStringLiteral(": "))) {
      return {{StrayEntry::Kind::Production, entry}};
    }
  }
  for (const QString& key : configuration.repoSafety.keys()) {
    if (message.startsWith(text(refusals::kOverrideEntry) + key + QStringLiteral(": ")) ||
        message.startsWith(key + QStringLiteral(": "))) {
      return {{StrayEntry::Kind::Override, key}};
    }
  }
  // Otherwise git could not enter the folder of an entry; overrides are
  // resolved before production entries, so one of them fails first.
  const std::optional<QString> folder = failingFolder(message);
  if (!folder) return {};
  const QString repository = entryKey(*folder);
  for (const QString& key : configuration.repoSafety.keys()) {
    if (entryKey(key) == repository) return {{StrayEntry::Kind::Override, key}};
  }
  for (const QString& entry : configuration.productionRepos) {
    if (entryKey(entry) == repository) return {{StrayEntry::Kind::Production, entry}};
  }
  return {};
}

Configuration withoutEntry(Configuration configuration, const StrayEntry& entry) {
  if (entry.kind == StrayEntry::Kind::Override) {
    configuration.repoSafety.remove(entry.text);
  } else {
    configuration.productionRepos.removeAll(entry.text);
  }
  return configuration;
}

QString refusalNamingEntries(const QString& message, const QList<StrayEntry>& entries) {
  if (entries.isEmpty()) return message;
  if (entries.size() > 1) {
    return message + QStringLiteral("\nThis comes from the safety overrides ") +
           quotedList(entries) +
           QStringLiteral(" in config.json, which name the same repository. You can remove all "
                          "but one in Settings.");
  }
  const QString kind = entries.first().kind == StrayEntry::Kind::Override
                           ? QStringLiteral("the safety override")
                           : QStringLiteral("the production entry");
  return message + QStringLiteral("\nThis comes from ") + kind + QStringLiteral(" ") +
         quotedList(entries) + QStringLiteral(" in config.json. You can remove it in Settings.");
}

}  // namespace orvane
