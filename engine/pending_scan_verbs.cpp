// Stand-in until the scan verb is built; its file replaces this one.

#include "engine/verbs.h"

namespace orvane::engine {

MaybeError scanVerb(Engine&, Output&) { return Error{"scan is not available in this build"}; }

}  // namespace orvane::engine
