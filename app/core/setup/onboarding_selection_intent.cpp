/*
 * Turns one user action from the find and choose steps into changes of the draft and work for the
 * host. apply picks a branch by the variant's case: some call the draft's operations and collect
 * the jobs they hand back, others only fill in the effect. No read starts or stops here, so the
 * host has to act on what is returned.
 */
#include "app/core/setup/onboarding_selection_intent.h"

namespace orvane {
namespace {

using Intent = OnboardingSelectionIntent;

// Null when no root has the id; rootHasStatus turns that into false, so an intent for a root that
// is gone changes nothing where the status is checked.
const OnboardingRoot* rootWith(const OnboardingDraft& draft, const QUuid& id) {
  for (const OnboardingRoot& root : draft.roots()) {
    if (root.id == id) return &root;
  }
  return nullptr;
}

bool rootHasStatus(const OnboardingDraft& draft, const QUuid& id, OnboardingSearchStatus status) {
  const OnboardingRoot* root = rootWith(draft, id);
  return root && root->status == status;
}

/// A move among the rows not watched yet, hidden ones included, as a
/// position of the whole list: the row takes its neighbour's place.
void move(OnboardingDraft& draft, const QString& id, Intent::Direction direction) {
  QList<qsizetype> editable;  // positions in the whole list
  qsizetype at = -1;
  for (qsizetype i = 0; i < draft.repositories().size(); ++i) {
    const OnboardingRow& row = draft.repositories()[i];
    if (row.alreadyWatching) continue;
    if (row.id() == id && at < 0) at = editable.size();
    editable.append(i);
  }
  // An unknown id or a watched row leaves -1 here. Without this return, Down would make target 0
  // and still ask for a move.
  if (at < 0) return;
  // For rows A, W (watched), B, editable is [0, 2]. Moving B up takes at 1 to target 0, position
  // 0; moving A down gives target 1, position 2, past W.
  const qsizetype target = direction == Intent::Direction::Up ? at - 1 : at + 1;
  if (target < 0 || target >= editable.size()) return;
  draft.moveRepository(id, editable[target]);
}

}  // namespace

OnboardingSelectionEffect OnboardingSelectionIntent::apply(OnboardingDraft& draft) const {
  OnboardingSelectionEffect effect;
  if (draft.phase() != OnboardingPhase::Editing) return effect;
  std::visit(
      [&](const auto& intent) {
        using Case = std::decay_t<decltype(intent)>;
        if constexpr (std::is_same_v<Case, AddRoots>) {
          for (const QString& path : intent.paths) {
            if (auto job = draft.addRoot(path)) effect.startedJobs.append(*job);
          }
        } else if constexpr (std::is_same_v<Case, Filter>) {
          // The draft is not touched. A cleared field still counts as a change: the optional then
          // holds an empty text instead of nothing.
          effect.filter = intent.text;
        } else if constexpr (std::is_same_v<Case, StopSearch>) {
          effect.cancelledJobs = draft.stop(OnboardingScope::root(intent.rootID));
        } else if constexpr (std::is_same_v<Case, ContinueSearch>) {
          // Only a partial search is continued; a complete one stays as it is.
          if (!rootHasStatus(draft, intent.rootID, OnboardingSearchStatus::Partial)) return;
          // The return above leaves only the visitor, so apply still hands back its empty effect.
          if (auto job = draft.continueSearch(OnboardingScope::root(intent.rootID))) {
            effect.startedJobs.append(*job);
          }
        } else if constexpr (std::is_same_v<Case, RemoveSource>) {
          effect.cancelledJobs = draft.removeRoot(OnboardingScope::root(intent.rootID));
        } else if constexpr (std::is_same_v<Case, SelectRepository>) {
          draft.setSelected(intent.repositoryID, intent.chosen);
        } else if constexpr (std::is_same_v<Case, SelectVisible>) {
          for (const QString& id : intent.repositoryIDs) draft.setSelected(id, intent.chosen);
        } else if constexpr (std::is_same_v<Case, RemoveRepository>) {
          effect.cancelledJobs = draft.removeRepository(intent.repositoryID);
        } else if constexpr (std::is_same_v<Case, MoveRepository>) {
          move(draft, intent.repositoryID, intent.direction);
        } else if constexpr (std::is_same_v<Case, WatchParent>) {
          // The status is read from the draft now, as the intent may come from an older picture of
          // it.
          if (rootHasStatus(draft, intent.rootID, OnboardingSearchStatus::Complete)) {
            draft.watchParent(OnboardingScope::root(intent.rootID), intent.watch);
          }
        } else if constexpr (std::is_same_v<Case, AddFolders>) {
          effect.chooseFolders = true;
        } else {
          // Over the roots as they were before the first stop.
          const QList<OnboardingRoot> roots = draft.roots();
          for (const OnboardingRoot& root : roots) {
            // Adds up the jobs of all roots, where StopSearch assigns those of one. This branch is
            // the plain else, so a case added to Value without its own branch would stop every
            // search.
            effect.cancelledJobs += draft.stop(OnboardingScope::root(root.id));
          }
        }
      },
      value);
  return effect;
}

}  // namespace orvane
