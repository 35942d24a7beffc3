/*
 * Converts finding kinds to and from text and JSON through one table, and derives the two branch
 * totals of an inspection. Both totals rest on `localBranches`, so entries sharing a name count as
 * one branch and unnamed ones are left out.
 */
#include "app/core/setup/onboarding_inspection.h"

#include <QMap>

#include "app/core/foundation/json_reader.h"
#include "app/core/configuration/raw_value_table.h"

namespace orvane {

namespace {

// A new kind needs a row here and a larger table size, as each conversion below goes through this
// table.
constexpr RawValueTable<OnboardingFindingKind, 7> findingKinds{{{
    {OnboardingFindingKind::FolderUnavailable, "folderUnavailable"},
    {OnboardingFindingKind::MissingWorktree, "missingWorktree"},
    {OnboardingFindingKind::Cleanup, "cleanup"},
    {OnboardingFindingKind::NoUpstream, "noUpstream"},
    {OnboardingFindingKind::Detached, "detached"},
    {OnboardingFindingKind::Diverged, "diverged"},
    {OnboardingFindingKind::OperationInProgress, "operationInProgress"},
}}};

/// The `ahead` counts of the named branches, grouped by name in list order.
QMap<QString, QList<std::optional<qint64>>> localBranches(const QList<OnboardingBranch>& branches) {
  QMap<QString, QList<std::optional<qint64>>> groups;
  for (const OnboardingBranch& branch : branches) {
    if (branch.name) groups[*branch.name].append(branch.ahead);
  }
  return groups;
}

}  // namespace

QString rawValue(OnboardingFindingKind kind) { return findingKinds.rawValue(kind); }

std::optional<OnboardingFindingKind> findingKindFromRawValue(const QString& text) {
  return findingKinds.fromRawValue(text);
}

OnboardingFindingKind findingKindFromJson(const nlohmann::json& value, const QString& path) {
  const std::optional<OnboardingFindingKind> kind =
      findingKindFromRawValue(JsonReader::toString(value, path));
  if (!kind) throw DecodingError(path, path + QStringLiteral(" is not a known finding kind"));
  return *kind;
}

nlohmann::json toJson(OnboardingFindingKind kind) { return rawValue(kind).toStdString(); }

std::optional<qint64> OnboardingInspection::branchCount() const {
  if (!complete) return std::nullopt;
  return localBranches(branches).size();
}

std::optional<qint64> OnboardingInspection::waitingCount() const {
  if (!complete) return std::nullopt;
  qint64 sum = 0;
  for (const QList<std::optional<qint64>>& counts : localBranches(branches)) {
    // A group comes into being together with its first count, so the list is never empty here.
    const std::optional<qint64> first = counts.first();
    if (!first || *first < 0) return std::nullopt;
    for (const std::optional<qint64>& count : counts) {
      // Counts `main` 2 and 2 with `topic` 1 give 3, as `main` is added once. With `main` 2 and 3,
      // or 2 and unknown, there is no total.
      if (count != first) return std::nullopt;
    }
    if (__builtin_add_overflow(sum, *first, &sum)) return std::nullopt;
  }
  return sum;
}

}  // namespace orvane
