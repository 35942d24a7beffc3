#pragma once

// The reads a setup draft starts (folder searches and inspections) and the
// events they deliver back to it.

#include <QHashFunctions>
#include <QString>
#include <QUuid>

#include <compare>
#include <variant>

#include "app/core/setup/onboarding_inspection.h"
#include "app/core/setup/onboarding_repository.h"

namespace orvane {

/// What a read job reads: the search of one root, or the inspection of one
/// repository. The key of a draft's live jobs.
class OnboardingScope {
 public:
  static OnboardingScope root(const QUuid& rootID) { return OnboardingScope(false, rootID, {}); }
  static OnboardingScope inspection(const QString& repositoryID) {
    return OnboardingScope(true, {}, repositoryID);
  }

  bool isRoot() const { return !isInspection_; }
  bool isInspection() const { return isInspection_; }
  /// The root's id; null for an inspection scope.
  const QUuid& rootID() const { return rootID_; }
  /// The repository's id; empty for a root scope.
  const QString& repositoryID() const { return repositoryID_; }

  bool operator==(const OnboardingScope&) const = default;
  /// Root scopes first; any total order serves ordered maps.
  std::strong_ordering operator<=>(const OnboardingScope& other) const;

 private:
  OnboardingScope(bool isInspection, const QUuid& rootID, const QString& repositoryID)
      : isInspection_(isInspection), rootID_(rootID), repositoryID_(repositoryID) {}

  bool isInspection_;
  QUuid rootID_;
  QString repositoryID_;
};

size_t qHash(const OnboardingScope& scope, size_t seed = 0);

/// One started read. Every job draws a fresh random id, so two jobs built
/// from the same inputs differ: an event is current only while its job equals
/// the one the draft holds for the scope.
struct OnboardingJob {
  QUuid session;  // the setup session that started it; settable
  quint64 revision = 0;
  QUuid id;
  OnboardingScope scope;

  OnboardingJob(const QUuid& session, quint64 revision, const OnboardingScope& scope)
      : session(session), revision(revision), id(QUuid::createUuid()), scope(scope) {}

  bool operator==(const OnboardingJob&) const = default;
};

size_t qHash(const OnboardingJob& job, size_t seed = 0);

/// One event of a read; its payload alternatives are in case order:
/// progress, repository, issue, inspection, failure, finished.
struct OnboardingEvent {
  struct Progress {
    QString path;  // the folder being searched
    bool operator==(const Progress&) const = default;
  };
  struct Failure {
    QString message;  // shown to the user as it stands
    bool operator==(const Failure&) const = default;
  };
  struct Finished {
    bool operator==(const Finished&) const = default;
  };
  using Payload = std::variant<Progress, OnboardingRepository, OnboardingIssue,
                               OnboardingInspection, Failure, Finished>;

  OnboardingJob job;
  Payload payload;
};

}  // namespace orvane
