/*
 * Builds a cleanup candidate from a JSON object, one required key at a time.
 */
#include "app/core/scan/cleanup_candidate.h"

#include "app/core/foundation/json_reader.h"

namespace orvane {

CleanupCandidate CleanupCandidate::fromJson(const JsonReader& object) {
  CleanupCandidate candidate;
  candidate.path = object.requiredString("path");
  candidate.branch = object.requiredString("branch");
  candidate.name = object.requiredString("name");
  candidate.files = object.requiredStringList("files");
  // May be empty for a branch checked out nowhere, but the key must still be there.
  candidate.token = object.requiredString("token");
  candidate.dirty = object.requiredBool("dirty");
  return candidate;
}

}  // namespace orvane
