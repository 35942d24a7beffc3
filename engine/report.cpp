/*
 * Turns a scan's result into JSON, with each writeJson overload here adding one complete object to
 * the writer it is given. Control runs down from the report through its repositories to their
 * commits, and whoever nests a value writes its key first. The order of the calls is the order of
 * the members in the output.
 */
#include "engine/report.h"

#include "engine/json_writer.h"

namespace orvane::engine {

void writeJson(JsonWriter& json, const ScanError& error) {
  json.beginObject();
  json.key("path");
  json.string(error.Path);
  json.key("error");
  json.string(error.Error);
  json.endObject();
}

void writeJson(JsonWriter& json, const Commit& commit) {
  json.beginObject();
  json.key("sha");
  json.string(commit.SHA);
  json.key("subject");
  json.string(commit.Subject);
  json.key("files");
  json.stringArray(commit.Files);
  json.endObject();
}

namespace {

void member(JsonWriter& json, const char* name, const std::string& value) {
  json.key(name);
  json.string(value);
}

// A const char* value would land here, not in the string overload, because C++ prefers pointer to
// bool over building a std::string.
void member(JsonWriter& json, const char* name, bool value) {
  json.key(name);
  json.boolean(value);
}

// An argument of type int does not compile: its conversions to bool and to std::int64_t rank the
// same.
void member(JsonWriter& json, const char* name, std::int64_t value) {
  json.key(name);
  json.integer(value);
}

// The element type picks the writeJson overload, and an empty vector still gives its key with [].
template <typename T>
void list(JsonWriter& json, const char* name, const std::vector<T>& items) {
  json.key(name);
  json.beginArray();
  for (const T& item : items) writeJson(json, item);
  json.endArray();
}

}  // namespace

void writeJson(JsonWriter& json, const Repository& repository) {
  json.beginObject();
  member(json, "path", repository.Path);
  member(json, "repo_path", repository.RepoPath);
  member(json, "name", repository.Name);
  member(json, "branch", repository.Branch);
  member(json, "upstream", repository.Upstream);
  member(json, "head", repository.Head);
  member(json, "ahead", repository.Ahead);
  member(json, "behind", repository.Behind);
  member(json, "diverged", repository.Diverged);
  member(json, "dirty", repository.Dirty);
  member(json, "detached", repository.Detached);
  member(json, "no_upstream", repository.NoUpstream);
  member(json, "not_checked_out", repository.NotCheckedOut);
  member(json, "production", repository.Production);
  json.key("safety");
  writeJson(json, repository.Safety);
  list(json, "commits", repository.Commits);
  // The last three are left out when empty.
  if (!repository.Error.empty()) member(json, "error", repository.Error);
  if (!repository.MissingWorktrees.empty()) {
    json.key("missing_worktrees");
    json.stringArray(repository.MissingWorktrees);
  }
  if (!repository.PruneToken.empty()) member(json, "prune_token", repository.PruneToken);
  json.endObject();
}

void writeJson(JsonWriter& json, const Report& report) {
  json.beginObject();
  list(json, "repositories", report.Repositories);
  list(json, "errors", report.Errors);
  // Unlike warnings, the two lists above are written even when empty, so a reader finds both keys
  // in every report.
  if (!report.Warnings.empty()) list(json, "warnings", report.Warnings);
  json.endObject();
}

}  // namespace orvane::engine
