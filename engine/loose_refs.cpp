#include "engine/loose_refs.h"

#include "engine/folder_entries.h"
#include "engine/ref_names.h"

namespace orvane::engine {
namespace {

constexpr std::size_t kMaxRefFile = 4096;

}  // namespace

std::optional<LooseRef> readLooseRef(const std::string& gitDir, const std::string& name) {
  if (!name.starts_with("refs/") || !plainRefName(name)) return std::nullopt;
  // git follows a link here as an old-style symbolic ref.
  Result<std::string> text = readRegularFile(joinPath(gitDir, name), kMaxRefFile, FinalLink::Refuse);
  if (!text && text.error().kind == ErrorKind::NotExist) return LooseRef{};
  if (!text || !text->ends_with('\n')) return std::nullopt;
  const std::string_view line = std::string_view(*text).substr(0, text->size() - 1);
  if (isCommitId(line)) return LooseRef{LooseRef::Kind::Commit, std::string(line)};
  if (line.starts_with("ref: refs/") && plainRefName(line.substr(5))) {
    return LooseRef{LooseRef::Kind::Symbolic, std::string(line.substr(5))};
  }
  return std::nullopt;
}

}  // namespace orvane::engine
