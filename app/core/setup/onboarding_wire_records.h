#pragma once

// JSON forms through which a setup read service can take in what the engine
// or another producer reports: one line of a folder search, and a preview of
// one repository's worktree records.

#include <QByteArrayView>
#include <QList>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

#include "app/core/discovery/discovered_repository.h"
#include "app/core/setup/onboarding_repository.h"

namespace orvane {

class JsonReader;

/// One line of a folder-search stream; only read. Every member is optional,
/// and a line may carry any of them.
struct OnboardingDiscoveryWire {
  /// "path", "repo_path" and "name", all required.
  using Repository = DiscoveredRepository;
  struct Progress {
    QString path;  // the folder being searched
  };

  std::optional<Repository> repository;
  std::optional<OnboardingIssue> issue;
  std::optional<Progress> progress;
  std::optional<bool> done;

  /// Null reads as absent; a present member of the wrong shape throws
  /// DecodingError and nothing is read.
  static OnboardingDiscoveryWire fromJson(const JsonReader& object);
  /// One whole line; text that is not one JSON object throws DecodingError.
  static OnboardingDiscoveryWire fromLine(QByteArrayView line);
};

/// A preview of the worktree records of one repository; read and written.
struct OnboardingWorktreeProblemsWire {
  struct Record {
    QString path;  // the worktree's folder
    QString head;
    std::optional<QString> branch;
    bool missing = false;
    bool prunable = false;
    bool locked = false;
    bool isProtected = false;  // "protected"
    bool hasSurvivingReference = false;

    bool operator==(const Record&) const = default;

    /// Every member but "branch" required; throws DecodingError.
    static Record fromJson(const JsonReader& object);
    /// Members in field order; "branch" left out when absent.
    nlohmann::ordered_json toJson() const;
  };

  QString repoPath;      // the repository's main worktree
  QString previewToken;  // names the previewed state
  QString expirationCutoff;
  QList<Record> records;

  bool operator==(const OnboardingWorktreeProblemsWire&) const = default;

  /// All four members required; one bad record fails the whole preview.
  static OnboardingWorktreeProblemsWire fromJson(const JsonReader& object);
  /// "records" (never null), "repo_path", "preview_token", "expiration_cutoff".
  nlohmann::ordered_json toJson() const;
};

}  // namespace orvane
