/*
 * Finds configuration entries that match no reported repository, traces an engine refusal back to
 * the entry behind it, and removes or describes such an entry. Apart from the wordings that quote
 * an entry, matching goes through entryKey, so two spellings or two worktrees of one repository
 * count as the same. That key is worked out from the disk at each call, so the answer can change
 * when folders do. A StrayEntry keeps the text as configured, which the removal and the message
 * then use.
 */
#include "app/core/configuration/stray_entries.h"

#include <QSet>

#include "app/core/configuration/repository_entries.h"
#include "app/core/configuration/repository_identity.h"

namespace orvane {
namespace {

/// The folder in a refusal like "git: chdir PATH: permission denied": the
/// engine names the canonical folder it tried to run git in, not the entry.
std::optional<QString> failingFolder(const QString& message) {
  static const QString chdir = QStringLiteral("chdir ");
  const qsizetype start = message.indexOf(chdir);
  if (start < 0) return std::nullopt;
  const QString rest = message.mid(start + chdir.size());
  // The last separator ends the path, so a folder name may contain one itself: "chdir /a: b:
  // permission denied" gives "/a: b".
  const qsizetype end = rest.lastIndexOf(QLatin1String(": "));
  // Covers both a missing separator (-1) and an empty path (0).
  if (end <= 0) return std::nullopt;
  return rest.left(end);
}

}  // namespace

QList<StrayEntry> strayEntries(const Configuration& configuration, const QStringList& reported) {
  // The reported paths are reduced to keys once, so the loops below need only one entryKey call
  // for each entry.
  QSet<QString> found;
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

std::optional<StrayEntry> refusedEntry(const Configuration& configuration, const QString& message) {
  // The engine's own wording where it names the entry.
  for (const QString& entry : configuration.productionRepos) {
    // The closing ": " stops an entry from matching a longer one with the same beginning:
    // "/src/app" is not found in a refusal about "/src/app2".
    if (message.startsWith(QStringLiteral("production repo ") + entry + QStringLiteral(": "))) {
      return StrayEntry{StrayEntry::Kind::Production, entry};
    }
  }
  for (const QString& key : configuration.repoSafety.keys()) {
    if (message.startsWith(QStringLiteral("repository override ") + key + QStringLiteral(": ")) ||
        message.startsWith(key + QStringLiteral(": "))) {
      return StrayEntry{StrayEntry::Kind::Override, key};
    }
  }
  // Otherwise git could not enter the folder of an entry; overrides are
  // resolved before production entries, so one of them fails first.
  const std::optional<QString> folder = failingFolder(message);
  if (!folder) return std::nullopt;
  // The folder's spelling may differ from the entry's, so both sides are compared by key. For a
  // folder in no repository the key is its canonical path, which still lets an entry outside every
  // repository match.
  const QString repository = entryKey(*folder);
  for (const QString& key : configuration.repoSafety.keys()) {
    if (entryKey(key) == repository) return StrayEntry{StrayEntry::Kind::Override, key};
  }
  for (const QString& entry : configuration.productionRepos) {
    if (entryKey(entry) == repository) return StrayEntry{StrayEntry::Kind::Production, entry};
  }
  return std::nullopt;
}

Configuration withoutEntry(Configuration configuration, const StrayEntry& entry) {
  if (entry.kind == StrayEntry::Kind::Override) {
    // A record with every switch unset overrides nothing, so setting it amounts to dropping the
    // override.
    setOverride(configuration.repoSafety, entry.text, SafetySettings());
  } else {
    removeRepository(configuration.productionRepos, entry.text);
  }
  return configuration;
}

QString refusalNamingEntry(const QString& message, const StrayEntry& entry) {
  const QString kind = entry.kind == StrayEntry::Kind::Override
                           ? QStringLiteral("the safety override")
                           : QStringLiteral("the production entry");
  return message + QStringLiteral("\nThis comes from ") + kind + QStringLiteral(" \"") +
         entry.text + QStringLiteral("\" in config.json. You can remove it in Settings.");
}

}  // namespace orvane
