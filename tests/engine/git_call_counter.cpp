#include "tests/engine/git_call_counter.h"

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "engine/environment.h"
#include "engine/process_git_runner.h"

namespace orvane::engine::testing {

namespace fs = std::filesystem;

GitCallCounter::GitCallCounter(const std::string& folder, std::vector<std::string> environment)
    : log_(folder + "/calls"), environment_(std::move(environment)) {
  const std::string path = environmentValue(environment_, "PATH");
  Result<std::string> real = findGit(path);
  if (!real) throw std::runtime_error("no git on PATH: " + path);
  fs::create_directories(folder);
  const std::string script = folder + "/git";
  std::ofstream(script) << "#!/bin/sh\nprintf '%s\\t%s\\n' \"$PWD\" \"$*\" >> '" << log_ << "'\nexec '" << *real
                        << "' \"$@\"\n";
  fs::permissions(script, fs::perms::owner_all);
  for (std::string& entry : environment_) {
    if (environmentName(entry) == "PATH") entry = "PATH=" + folder + ":" + path;
  }
  reset();
}

std::vector<GitCall> GitCallCounter::calls() const {
  std::vector<GitCall> calls;
  std::ifstream in(log_);
  for (std::string line; std::getline(in, line);) {
    const std::size_t tab = line.find('\t');
    calls.push_back(GitCall{line.substr(0, tab), tab == std::string::npos ? "" : line.substr(tab + 1)});
  }
  return calls;
}

void GitCallCounter::reset() { std::ofstream(log_, std::ios::trunc); }

}  // namespace orvane::engine::testing
