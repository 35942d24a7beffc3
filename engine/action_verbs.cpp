// The "cleanup-list" verb and the nine action verbs, as the command line runs them.

#include "engine/action.h"
#include "engine/cleanup.h"
#include "engine/json_writer.h"
#include "engine/reply.h"
#include "engine/verbs.h"

namespace orvane::engine {

MaybeError cleanupListVerb(Engine& engine, const std::string& repoPath, Output& out) {
  auto candidates = cleanupList(engine, repoPath);
  if (!candidates) return candidates.error();
  JsonWriter json;
  writeJson(json, *candidates);
  return writeReply(out, json);
}

MaybeError actionVerb(Engine& engine, const ActionRequest& request, Output& out) {
  ActionOutcome outcome = action(engine, request);
  if (outcome.error) return outcome.error;  // the log holds the failed action's line already
  JsonWriter json;
  writeJson(json, outcome.log);
  return writeReply(out, json);
}

}  // namespace orvane::engine
