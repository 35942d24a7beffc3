// Stand-ins until the walk and the scan are built; their files replace this one.

#include "engine/verbs.h"

namespace orvane::engine {

MaybeError discover(const Engine&, Output&) { return Error{"discover is not available in this build"}; }

MaybeError scanVerb(Engine&, Output&) { return Error{"scan is not available in this build"}; }

}  // namespace orvane::engine
