/*
 * Derives from a prompt's verb, row and candidate how the user must confirm and which title is
 * shown.
 */
#include "app/core/scan/action_prompt.h"

namespace orvane {

bool ActionPrompt::requiresTypedName() const {
  if (repository.production) return true;
  if (verb == QLatin1String("rewrite") || verb == QLatin1String("delete-remote")) return true;
  // Without a candidate this is false; with one, its own dirty flag counts, not the row's.
  return candidate && candidate->dirty;
}

QString ActionPrompt::title() const {
  struct Title {
    const char* verb;
    const char* title;
  };
  static constexpr Title kTitles[] = {
      {"publish", "Publish"},
      {"push-tags", "Push tags"},
      {"rebase", "Pull with rebase"},
      {"rewrite", "Rewrite remote history"},
      {"delete-remote", "Delete remote branch"},
      {"prune-worktrees", "Clean up missing worktrees"},
      {"pull", "Pull fast-forward"},
  };
  // Kept out of the table because its wording depends on the row.
  if (verb == QLatin1String("cleanup")) {
    return repository.isCheckedOutNowhere() ? QStringLiteral("Delete local branch")
                                            : QStringLiteral("Remove worktree and local branch");
  }
  for (const Title& entry : kTitles) {
    if (verb == QLatin1String(entry.verb)) return QString::fromUtf8(entry.title);
  }
  // Reached by "push" and by any verb the table lacks.
  return QStringLiteral("Push");
}

}  // namespace orvane
