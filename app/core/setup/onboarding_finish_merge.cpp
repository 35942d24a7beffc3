#include <QSet>
#include <QStringList>
#include <algorithm>
#include <functional>

#include "app/core/configuration/file_system_path.h"
#include "app/core/discovery/walk_reach.h"
#include "app/core/setup/onboarding_finish.h"

namespace orvane {

namespace {

struct PolicyVersions {
  const OnboardingPolicy& base;
  const OnboardingPolicy& draft;
};

/// One owned field's three-way rule: the draft value when the current one is
/// the base's or already the draft's; otherwise the current stays and the
/// field is a conflict.
template <typename Value>
void mergeField(Value& working, const Value& base, const Value& draft, bool owned,
                const OnboardingOwnedField& field, QList<OnboardingOwnedField>& conflicts) {
  if (!owned) return;
  if (working == base || working == draft) {
    working = draft;
  } else {
    conflicts.append(field);
  }
}

void mergePolicy(OnboardingPolicy& working, const PolicyVersions& versions, const QString& id,
                 const QSet<OnboardingOwnedField>& owned, QList<OnboardingOwnedField>& conflicts) {
  const auto merge = [&](auto member, const OnboardingOwnedField& field) {
    mergeField(std::invoke(member, working), std::invoke(member, versions.base),
               std::invoke(member, versions.draft), owned.contains(field), field, conflicts);
  };
  merge(&OnboardingPolicy::production, OnboardingOwnedField::production(id));
  merge(&OnboardingPolicy::guardedBranches, OnboardingOwnedField::guardedBranches(id));

  const auto mergeSafety = [&](auto member, OnboardingSafetyField which) {
    const OnboardingOwnedField field = OnboardingOwnedField::safety(id, which);
    mergeField(std::invoke(member, working.safety), std::invoke(member, versions.base.safety),
               std::invoke(member, versions.draft.safety), owned.contains(field), field, conflicts);
  };
  mergeSafety(&SafetySettings::publish, OnboardingSafetyField::Publish);
  mergeSafety(&SafetySettings::pushTags, OnboardingSafetyField::PushTags);
  mergeSafety(&SafetySettings::pullRebase, OnboardingSafetyField::PullRebase);
  mergeSafety(&SafetySettings::cleanup, OnboardingSafetyField::Cleanup);
}

QStringList sorted(const QSet<QString>& ids) {
  QStringList list(ids.begin(), ids.end());
  std::sort(list.begin(), list.end());
  return list;
}

/// Whether watching `folder` finds what watching `candidate` is for.
using Finds = bool (*)(const QString& folder, const QString& candidate);

/// Of `candidates`, in their order, those that no folder in `kept` finds,
/// each added to `kept` in turn, outer folders first: watching one that a
/// kept folder finds would be a second entry for what one finds.
QStringList unfound(QStringList& kept, const QStringList& candidates, Finds finds) {
  QList<qsizetype> outerFirst;
  QList<qsizetype> depths;
  for (qsizetype i = 0; i < candidates.size(); ++i) {
    outerFirst.append(i);
    depths.append(FileSystemPath::canonical(candidates[i]).count(QLatin1Char('/')));
  }
  std::stable_sort(outerFirst.begin(), outerFirst.end(),
                   [&](qsizetype a, qsizetype b) { return depths[a] < depths[b]; });
  QSet<qsizetype> taken;
  for (const qsizetype i : outerFirst) {
    if (std::any_of(kept.cbegin(), kept.cend(),
                    [&](const QString& folder) { return finds(folder, candidates[i]); })) {
      continue;
    }
    kept.append(candidates[i]);
    taken.insert(i);
  }
  QStringList result;
  for (qsizetype i = 0; i < candidates.size(); ++i) {
    if (taken.contains(i)) result.append(candidates[i]);
  }
  return result;
}

/// The folders to watch beside `watched`, as written: the repository
/// folders that the walk of neither a watched folder nor a parent folder
/// reaches, then the parent folders whose own walk no watched folder's
/// covers. A parent folder is watched for what appears in it later, as deep
/// as its own walk goes: one that a watched folder reaches only part of that
/// way is watched too.
QStringList foldersToWatch(const QStringList& watched, const QStringList& parents,
                           const QStringList& repositories) {
  QStringList kept = watched;
  const QStringList addedParents = unfound(kept, parents, walkCovers);
  return unfound(kept, repositories, walkReaches) + addedParents;
}

}  // namespace

OnboardingSettings OnboardingFinish::merging(const OnboardingSettings& current) const {
  OnboardingSettings result = current;
  QList<OnboardingOwnedField> conflicts;
  const OnboardingPolicy defaultPolicy = OnboardingPolicy::defaultPolicy();

  for (const OnboardingRepository& repository : selected) {
    const QString& id = repository.id;
    // Excluded since setup began: adding it would undo someone else's choice.
    if (current.excludedRepositories.contains(id) && !base.excludedRepositories.contains(id)) {
      conflicts.append(OnboardingOwnedField::exclusion(id));
      continue;
    }
    // Also for one watched since setup began (the application registers what
    // it finds under the watched folders): watching it is what setup wants
    // too, so only its policy can collide.
    const OnboardingPolicy basePolicy = base.policies.value(id, defaultPolicy);
    const OnboardingPolicy draftPolicy = policies.value(id, basePolicy);
    OnboardingPolicy working = current.policies.value(id, defaultPolicy);
    mergePolicy(working, {basePolicy, draftPolicy}, id, ownedFields, conflicts);

    result.policies.insert(id, working);
    result.existingRepositoryIDs.insert(id);
    result.excludedRepositories.remove(id);
    if (!result.repositoryOrder.contains(id)) result.repositoryOrder.append(id);
  }

  // Re-excluding what someone included meanwhile would undo their choice.
  for (const QString& id : sorted(exclusions)) {
    if (base.excludedRepositories.contains(id) && !current.excludedRepositories.contains(id) &&
        !current.existingRepositoryIDs.contains(id)) {
      conflicts.append(OnboardingOwnedField::exclusion(id));
    }
  }
  if (!conflicts.isEmpty()) throw OnboardingConflict(conflicts);

  for (const QString& id : exclusions) {
    if (!current.existingRepositoryIDs.contains(id)) result.excludedRepositories.insert(id);
  }

  QStringList repositoryFolders;
  for (const OnboardingRepository& repository : selected) repositoryFolders.append(repository.path);
  result.watchedFolders += foldersToWatch(current.watchedFolders, parentFolders, repositoryFolders);
  return result;
}

}  // namespace orvane
