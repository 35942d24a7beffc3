#include "engine/loose_refs.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "engine/folder_entries.h"
#include "engine/understood_config.h"

namespace orvane::engine {
namespace {

constexpr off_t kMaxRefFile = 4096;

bool isCommitId(std::string_view text) {
  return text.size() == 40 &&
         std::all_of(text.begin(), text.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

}  // namespace

std::optional<LooseRef> readLooseRef(const std::string& gitDir, const std::string& name) {
  if (!name.starts_with("refs/") || !plainRefName(name)) return std::nullopt;
  const std::string file = joinPath(gitDir, name);
  struct stat info {};
  if (::lstat(file.c_str(), &info) != 0) {
    if (errno == ENOENT) return LooseRef{};
    return std::nullopt;
  }
  // git follows a link here as an old-style symbolic ref.
  if (!S_ISREG(info.st_mode) || info.st_size > kMaxRefFile) return std::nullopt;
  Result<std::string> text = readFileText(file);
  if (!text || !text->ends_with('\n')) return std::nullopt;
  const std::string_view line = std::string_view(*text).substr(0, text->size() - 1);
  if (isCommitId(line)) return LooseRef{LooseRef::Kind::Commit, std::string(line)};
  if (line.starts_with("ref: refs/") && plainRefName(line.substr(5))) {
    return LooseRef{LooseRef::Kind::Symbolic, std::string(line.substr(5))};
  }
  return std::nullopt;
}

}  // namespace orvane::engine
