/*
 * Records the git processes started under an environment by placing a shell script in front of the
 * real git. The constructor writes that script and builds the environment that leads to it. Each
 * start then adds a line to a log file, which is parsed afresh whenever the calls are asked for,
 * so resetting means no more than emptying that file.
 */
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
  // Looked up before the script's folder joins PATH: the script then runs git by this path and
  // never finds itself.
  Result<std::string> real = findGit(path);
  if (!real) throw std::runtime_error("no git on PATH: " + path);
  fs::create_directories(folder);
  const std::string script = folder + "/git";
  // One line per process: the folder, a tab, each argument followed by a unit separator.
  std::ofstream(script) << "#!/bin/sh\n{ printf '%s\\t' \"$PWD\"; for word; do printf '%s\\037' \"$word\"; done; echo; } >> '"
                        << log_ << "'\nexec '" << *real << "' \"$@\"\n";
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
    GitCall call{line.substr(0, tab), "", ""};
    std::vector<std::string> words;
    // Each argument ends with its separator, so an empty argument still counts as a word and no
    // extra one appears at the end.
    for (std::size_t at = tab == std::string::npos ? line.size() : tab + 1; at < line.size();) {
      const std::size_t end = line.find('\037', at);
      words.push_back(line.substr(at, end - at));
      at = end == std::string::npos ? line.size() : end + 1;
    }
    std::size_t first = 0;
    // The words "-c", "a=b", "status" give options "-c a=b" and args "status"; a "-c" without a
    // value stays in args.
    while (first + 1 < words.size() && words[first] == "-c") {
      call.options += (call.options.empty() ? "-c " : " -c ") + words[first + 1];
      first += 2;
    }
    for (std::size_t i = first; i < words.size(); ++i) call.args += (i == first ? "" : " ") + words[i];
    calls.push_back(std::move(call));
  }
  return calls;
}

void GitCallCounter::reset() { std::ofstream(log_, std::ios::trunc); }

}  // namespace orvane::engine::testing
