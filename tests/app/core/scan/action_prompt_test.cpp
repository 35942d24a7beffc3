/*
 * Covers the confirmation shown before an action: its title, whether the user must type a name,
 * and its identity. A prompt is built from a verb, a repository row and an optional cleanup
 * candidate, and the answers follow from these three alone. Tables of cases list the combinations,
 * and each case gets a fresh prompt.
 */
#include "app/core/scan/action_prompt.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

Repository row(bool production = false, std::optional<bool> notCheckedOut = std::nullopt) {
  Repository repository;
  repository.path = "/src/app";
  repository.repoPath = "/src/app";
  repository.name = "app";
  repository.branch = "main";
  repository.production = production;
  repository.notCheckedOut = notCheckedOut;
  return repository;
}

// The values follow the order of the struct's fields: path, branch, name, files, token, dirty. A
// dirty candidate also lists a file, so flag and list agree.
CleanupCandidate candidate(bool dirty) {
  return CleanupCandidate{"/src/app", "main", "app", dirty ? QStringList{"x"} : QStringList{},
                          "t", dirty};
}

// For "cleanup" the title depends on notCheckedOut: only a set true gives "Delete local branch",
// while false and unset both mention the worktree. A verb without a title of its own falls back to
// "Push", as "Publish" with its capital shows.
TEST(ActionPromptTest, TitlesByVerb) {
  struct Case {
    const char* verb;
    Repository repository;
    const char* title;
  };
  const Case cases[] = {
      {"publish", row(), "Publish"},
      {"push-tags", row(), "Push tags"},
      {"rebase", row(), "Pull with rebase"},
      {"rewrite", row(), "Rewrite remote history"},
      {"delete-remote", row(), "Delete remote branch"},
      {"prune-worktrees", row(), "Clean up missing worktrees"},
      {"cleanup", row(false, true), "Delete local branch"},
      {"cleanup", row(false, false), "Remove worktree and local branch"},
      {"cleanup", row(), "Remove worktree and local branch"},
      {"pull", row(), "Pull fast-forward"},
      {"push", row(true), "Push"},
      {"Publish", row(), "Push"},  // exact comparison
  };
  for (const Case& c : cases) {
    const ActionPrompt prompt{c.verb, c.repository, std::nullopt};
    EXPECT_EQ(prompt.title(), QString::fromUtf8(c.title)) << c.verb;
  }
}

// "rewrite" and "delete-remote" ask for the name even outside production, and "push" only in
// production. For "cleanup" either reason is enough: a dirty candidate or a production row.
TEST(ActionPromptTest, TypedNameWhereTheEngineDemandsIt) {
  struct Case {
    const char* verb;
    bool production;
    std::optional<CleanupCandidate> candidate;
    bool typed;
  };
  const Case cases[] = {
      {"push", true, std::nullopt, true},
      {"push", false, std::nullopt, false},
      {"publish", false, std::nullopt, false},
      {"rewrite", false, std::nullopt, true},
      {"delete-remote", false, std::nullopt, true},
      {"cleanup", false, candidate(false), false},
      {"cleanup", false, candidate(true), true},
      {"cleanup", true, candidate(false), true},
      {"prune-worktrees", false, std::nullopt, false},
  };
  for (const Case& c : cases) {
    const ActionPrompt prompt{c.verb, row(c.production), c.candidate};
    EXPECT_EQ(prompt.requiresTypedName(), c.typed) << c.verb << " production " << c.production;
  }
}

TEST(ActionPromptTest, IdIsTheVerbThenTheBranchKey) {
  const ActionPrompt prune{"prune-worktrees", row(), std::nullopt};
  // The verb is joined directly to the path, and a NUL divides path from branch. Neither a path
  // nor a branch name can contain a NUL, so two different pairs cannot give the same key.
  EXPECT_EQ(prune.id(), QStringLiteral("prune-worktrees/src/app") + QChar(u'\0') + "main");
  EXPECT_NE(prune.id(), (ActionPrompt{"push", row(), std::nullopt}.id()));
}

}  // namespace
}  // namespace orvane
