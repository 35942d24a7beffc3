/*
 * Builds a commit from a JSON object; a failed read throws, so no half-filled commit is returned.
 */
#include "app/core/scan/commit.h"

#include "app/core/foundation/json_reader.h"

namespace orvane {

Commit Commit::fromJson(const JsonReader& object) {
  Commit commit;
  commit.sha = object.requiredString("sha");
  commit.subject = object.requiredString("subject");
  commit.files = object.requiredStringList("files");
  return commit;
}

}  // namespace orvane
