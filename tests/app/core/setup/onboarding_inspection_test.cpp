/*
 * Checks how an inspection turns its branch list into two counts, and how finding kinds map to and
 * from text. Branches are merged by name before they are counted or summed, and a count that
 * cannot be known exactly comes back as nullopt, not as a partial number. The kind texts are
 * checked through the raw value and the JSON route, including the wording of decode failures.
 */
#include "app/core/setup/onboarding_inspection.h"

#include <gtest/gtest.h>

#include <limits>

#include "tests/app/core/decode_failure.h"
#include "tests/app/core/qt_printers.h"

namespace orvane {
namespace {

OnboardingBranch branch(std::optional<QString> name, std::optional<qint64> ahead) {
  return OnboardingBranch{std::move(name), ahead};
}

TEST(OnboardingInspectionTest, CountsDistinctNamesAndAgreeingAheadCounts) {
  constexpr qint64 largest = std::numeric_limits<qint64>::max();
  struct Case {
    const char* what;
    QList<OnboardingBranch> branches;
    std::optional<qint64> branchCount;
    std::optional<qint64> waitingCount;
  };
  // The sum runs over distinct names, so main with 2 given twice plus dev with 1 makes 3, not 5. A
  // name whose entries disagree, or lack a usable count, makes the whole sum unknown, while the
  // name itself still counts as a branch.
  const Case cases[] = {
      {"no branches", {}, 0, 0},
      {"one name twice counts once",
       {branch("main", 2), branch("main", 2), branch("dev", 1)},
       2,
       3},
      {"one name disagreeing", {branch("main", 2), branch("main", 3)}, 1, std::nullopt},
      {"an unnamed branch takes no part", {branch("main", 1), branch(std::nullopt, 5)}, 1, 1},
      {"only unnamed branches", {branch(std::nullopt, std::nullopt)}, 0, 0},
      {"no ahead count", {branch("main", 1), branch("dev", std::nullopt)}, 2, std::nullopt},
      {"negative ahead count", {branch("main", -1)}, 1, std::nullopt},
      {"the first without a count",
       {branch("main", std::nullopt), branch("main", 1)},
       1,
       std::nullopt},
      {"the sum overflows", {branch("a", largest), branch("b", 1)}, 2, std::nullopt},
      {"the sum just fits", {branch("a", largest - 1), branch("b", 1)}, 2, largest},
  };
  for (const Case& c : cases) {
    const OnboardingInspection inspection{c.branches, true, {}};
    EXPECT_EQ(inspection.branchCount(), c.branchCount) << c.what;
    EXPECT_EQ(inspection.waitingCount(), c.waitingCount) << c.what;

    // With the flag false, even an empty branch list gives nullopt instead of 0.
    const OnboardingInspection incomplete{c.branches, false, {}};
    EXPECT_EQ(incomplete.branchCount(), std::nullopt) << c.what;
    EXPECT_EQ(incomplete.waitingCount(), std::nullopt) << c.what;
  }
}

TEST(OnboardingInspectionTest, FindingKindTextsAreTheExactCaseNames) {
  const QStringList names{"folderUnavailable",  "missingWorktree", "cleanup",
                          "noUpstream",         "detached",        "diverged",
                          "operationInProgress"};
  // The index is cast to the enum, so the list above must follow the order of the enumerators.
  for (int i = 0; i < names.size(); ++i) {
    const auto kind = OnboardingFindingKind(i);
    EXPECT_EQ(rawValue(kind), names[i]);
    EXPECT_EQ(findingKindFromRawValue(names[i]), kind);
    EXPECT_EQ(findingKindFromJson(toJson(kind), "kind"), kind);
  }
  EXPECT_EQ(findingKindFromRawValue("Cleanup"), std::nullopt);
  EXPECT_EQ(findingKindFromRawValue("noupstream"), std::nullopt);

  const auto read = [](const nlohmann::json& document) {
    findingKindFromJson(document["kind"], "kind");
  };
  EXPECT_EQ(decodeFailure(R"({"kind": "Detached"})", read), "kind is not a known finding kind");
  EXPECT_EQ(decodeFailure(R"({"kind": 3})", read), "kind must be a string");
}

}  // namespace
}  // namespace orvane
