// Stand-ins until the cleanup list and the actions are built; their files
// replace this one.

#include "engine/verbs.h"

namespace orvane::engine {

MaybeError cleanupListVerb(Engine&, const std::string&, Output&) {
  return Error{"cleanup-list is not available in this build"};
}

MaybeError actionVerb(Engine&, const ActionRequest& request, Output&) {
  return Error{request.verb + " is not available in this build"};
}

}  // namespace orvane::engine
