/*
 * Lays out the repositories of the action tests on disk and runs actions on them in process. The
 * constructor pushes the seed's "main" to the bare remote before cloning it twice, so both clones
 * start from the same commit. act() makes a new Engine and loads the configuration file each time,
 * so a configure() between two actions takes effect on the second.
 */
#include "tests/engine/action_fixture.h"

#include <sys/stat.h>

#include <fstream>

namespace orvane::engine::testing {

ActionFixture::ActionFixture()
    : remote(makeBare("remote.git")), watched(path("ws")), configPath(path("conf/config.json")) {
  const std::string seed = makeRepo("seed");
  git(seed, {"push", "-q", remote, "main"});
  work = makeClone(remote, "ws/work");
  other = makeClone(remote, "other");
  configure();
}

void ActionFixture::configure(const std::string& extraMembers) {
  // The folder goes in without escaping, so its path must hold no quote or backslash.
  std::string json = "{\"watched_folders\":[\"" + watched + "\"]";
  if (!extraMembers.empty()) json += "," + extraMembers;
  writeFile(configPath, json + "}\n");
}

ActionOutcome ActionFixture::act(const std::string& verb, const std::string& path, const std::string& branch,
                                 const std::string& confirm, const std::function<void(Engine&)>& options) {
  Engine engine = makeEngine();
  if (MaybeError loaded = engine.loadConfig(configPath)) {
    ADD_FAILURE() << "load config: " << loaded->message;
    return {};
  }
  // Applied after loading, to an engine that already has its configuration.
  if (options) options(engine);
  // A lock that is there before the action is another run's; none may appear.
  auto common = engine.common(path);
  const std::string lock = common ? *common + "/orvane-action.lock" : "";
  struct stat info {};
  const bool lockedBefore = common && ::lstat(lock.c_str(), &info) == 0;
  ActionOutcome outcome = action(engine, ActionRequest{configPath, verb, path, branch, confirm});
  // Where `path` has no common folder, both sides are false and the check passes.
  EXPECT_EQ(common && ::lstat(lock.c_str(), &info) == 0, lockedBefore) << "lock file left behind";
  return outcome;
}

std::vector<std::string> ActionFixture::logLines() const {
  std::ifstream in(root + "/conf/actions.jsonl");
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string ActionFixture::resultOf(const ActionOutcome& outcome) {
  return outcome.error ? outcome.error->message : "ok";
}

std::string ActionFixture::pushFromOther(const std::string& file, const std::string& content) {
  const std::string commit = commitFile(other, file, content, "Change from elsewhere");
  git(other, {"push", "-q", "origin", "main"});
  return commit;
}

}  // namespace orvane::engine::testing
