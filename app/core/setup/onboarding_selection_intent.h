#pragma once

// What the find and choose steps send, and what applying it asks of the
// host: reads to start and to cancel, the folder chooser, the filter text.

#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>
#include <variant>

#include "app/core/setup/onboarding_draft.h"
#include "app/core/setup/onboarding_jobs.h"

namespace orvane {

/// The host's work after an intent.
struct OnboardingSelectionEffect {
  bool chooseFolders = false;       // show the folder chooser
  std::optional<QString> filter{};  // the user changed the filter text to this
  QList<OnboardingJob> startedJobs{};    // reads to run, in order
  QList<OnboardingJob> cancelledJobs{};  // reads to cancel, in order

  bool operator==(const OnboardingSelectionEffect&) const = default;
};

struct OnboardingSelectionIntent {
  enum class Direction { Up, Down };

  // The cases, in order.
  struct AddRoots {  // sent by the host with the folders chosen in its chooser
    QStringList paths;
    bool operator==(const AddRoots&) const = default;
  };
  struct Filter {  // the whole new text of the filter field
    QString text;
    bool operator==(const Filter&) const = default;
  };
  struct StopSearch {
    QUuid rootID;
    bool operator==(const StopSearch&) const = default;
  };
  struct ContinueSearch {
    QUuid rootID;
    bool operator==(const ContinueSearch&) const = default;
  };
  struct RemoveSource {
    QUuid rootID;
    bool operator==(const RemoveSource&) const = default;
  };
  struct SelectRepository {
    QString repositoryID;
    bool chosen = false;
    bool operator==(const SelectRepository&) const = default;
  };
  struct SelectVisible {
    QStringList repositoryIDs;
    bool chosen = false;
    bool operator==(const SelectVisible&) const = default;
  };
  struct RemoveRepository {
    QString repositoryID;
    bool operator==(const RemoveRepository&) const = default;
  };
  struct MoveRepository {
    QString repositoryID;
    Direction direction = Direction::Up;
    bool operator==(const MoveRepository&) const = default;
  };
  struct WatchParent {
    QUuid rootID;
    bool watch = false;
    bool operator==(const WatchParent&) const = default;
  };
  struct AddFolders {
    bool operator==(const AddFolders&) const = default;
  };
  struct StopSearches {
    bool operator==(const StopSearches&) const = default;
  };
  using Value = std::variant<AddRoots, Filter, StopSearch, ContinueSearch, RemoveSource,
                             SelectRepository, SelectVisible, RemoveRepository, MoveRepository,
                             WatchParent, AddFolders, StopSearches>;

  static OnboardingSelectionIntent addRoots(const QStringList& paths) { return {AddRoots{paths}}; }
  static OnboardingSelectionIntent filter(const QString& text) { return {Filter{text}}; }
  static OnboardingSelectionIntent stopSearch(const QUuid& rootID) { return {StopSearch{rootID}}; }
  static OnboardingSelectionIntent continueSearch(const QUuid& rootID) {
    return {ContinueSearch{rootID}};
  }
  static OnboardingSelectionIntent removeSource(const QUuid& rootID) {
    return {RemoveSource{rootID}};
  }
  static OnboardingSelectionIntent selectRepository(const QString& id, bool chosen) {
    return {SelectRepository{id, chosen}};
  }
  static OnboardingSelectionIntent selectVisible(const QStringList& ids, bool chosen) {
    return {SelectVisible{ids, chosen}};
  }
  static OnboardingSelectionIntent removeRepository(const QString& id) {
    return {RemoveRepository{id}};
  }
  static OnboardingSelectionIntent moveRepository(const QString& id, Direction direction) {
    return {MoveRepository{id, direction}};
  }
  static OnboardingSelectionIntent watchParent(const QUuid& rootID, bool watch) {
    return {WatchParent{rootID, watch}};
  }
  static OnboardingSelectionIntent addFolders() { return {AddFolders{}}; }
  static OnboardingSelectionIntent stopSearches() { return {StopSearches{}}; }

  /// Changes `draft` only through its own operations and says what the host
  /// must do next; asks for nothing unless the draft is editing.
  OnboardingSelectionEffect apply(OnboardingDraft& draft) const;

  Value value;
  bool operator==(const OnboardingSelectionIntent&) const = default;
};

}  // namespace orvane
