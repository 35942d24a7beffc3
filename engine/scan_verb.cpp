// The "scan" verb: the whole report as one reply.

#include "engine/json_writer.h"
#include "engine/reply.h"
#include "engine/scan.h"
#include "engine/verbs.h"

namespace orvane::engine {

MaybeError scanVerb(Engine& engine, Output& out) {
  JsonWriter json;
  writeJson(json, scan(engine));
  return writeReply(out, json);
}

}  // namespace orvane::engine
