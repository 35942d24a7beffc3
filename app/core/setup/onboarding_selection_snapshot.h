#pragma once

// What the find and choose steps show: a read-only picture of one draft
// revision, filtered by the text of their filter field, with the counts,
// flags and summaries they need worked out. It is built off the main thread
// from a copy of the draft and never shares state with the host's draft.

#include <QFuture>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

#include "app/core/setup/onboarding_draft.h"
#include "app/core/setup/onboarding_repository.h"

namespace orvane {

class OnboardingSelectionSnapshot {
 public:
  /// One search root.
  struct Root {
    QUuid id;
    QString path;
    /// Rows this root reported, whether they match the filter or not and
    /// whether they are watched already or not.
    qint64 foundCount = 0;
    OnboardingSearchStatus status = OnboardingSearchStatus::Searching;
    std::optional<QString> progressPath;
    QList<OnboardingIssue> issues;
    bool isSearching = false;  // its search job is live
    bool canContinue = false;  // not live, the draft is editing, and partial
    bool canWatchParent = false;  // not live and complete
    bool watchForNewRepositories = true;

    bool operator==(const Root&) const = default;
  };

  /// One found repository that matches the filter.
  class Row {
   public:
    QString id;
    QString name;
    QString path;
    bool selected = false;
    /// "Checking…", the branch and waiting counts, or why they are unknown.
    QString summary;
    std::optional<QString> error;  // of the last failed inspection
    /// Among the rows not watched yet, counting those the filter hides.
    bool canMoveUp = false;
    bool canMoveDown = false;

    bool operator==(const Row&) const = default;

   private:
    friend class OnboardingSelectionSnapshot;
    Row(const OnboardingRow& row, bool selected, bool canMoveUp, bool canMoveDown);
  };

  /// Builds the snapshot of a copy of `draft` on a thread of its own; later
  /// changes of the caller's draft do not show in it. Snapshots of
  /// overlapping calls may arrive in any order: their session, revision and
  /// filter tell them apart.
  static QFuture<OnboardingSelectionSnapshot> make(const OnboardingDraft& draft,
                                                   const QString& filter);

  QUuid session;
  quint64 revision = 0;  // of the draft when it was copied
  QString filter;        // as given, untrimmed
  bool isEditable = false;
  QList<Root> roots;                 // in the draft's order
  QList<Row> rows;                   // matching rows not watched yet, in the draft's order
  QList<Row> alreadyWatching;        // matching rows watched already
  qint64 selectedCount = 0;          // every chosen row, matching or not
  qint64 totalCount = 0;             // every row

  /// The ids of `rows`, in order; never a watched repository.
  QStringList visibleIDs() const;
  /// Some root's search is not complete; false without roots.
  bool hasIncompleteSearch() const;
  /// Some root is being searched; false without roots.
  bool isSearching() const;

  bool operator==(const OnboardingSelectionSnapshot&) const = default;

 private:
  OnboardingSelectionSnapshot(const OnboardingDraft& draft, const QString& filter);
};

}  // namespace orvane
