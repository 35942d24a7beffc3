/*
 * Turns JSON into reply text; the newline is added only on writing, so errorObject's result stays
 * a bare object.
 */
#include "engine/reply.h"

namespace orvane::engine {

MaybeError writeReply(Output& out, const JsonWriter& json) { return out.write(json.text() + "\n"); }

std::string errorObject(const std::string& message) {
  JsonWriter json;
  json.beginObject();
  json.key("error");
  json.string(message);
  json.endObject();
  return json.text();
}

}  // namespace orvane::engine
