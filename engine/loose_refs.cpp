#include "engine/loose_refs.h"

#include <algorithm>

#include "engine/folder_entries.h"
#include "engine/letter_case.h"
#include "engine/ref_names.h"

namespace orvane::engine {
namespace {

constexpr std::size_t kMaxRefFile = 4096;

// What git accepts right after a ref file's object id. It reads the file as
// a C string, so a NUL ends it there.
bool endsTheId(char c) { return c == '\0' || c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

std::optional<LooseRef> parseLooseRef(std::string_view text) {
  if (text.starts_with("ref:")) {
    if (!text.starts_with("ref: refs/") || !text.ends_with('\n')) return std::nullopt;
    const std::string_view name = text.substr(5, text.size() - 6);
    if (!plainRefName(name)) return std::nullopt;
    return LooseRef{LooseRef::Kind::Symbolic, std::string(name)};
  }
  const std::string_view id = text.substr(0, 40);
  if (!isCommitId(id, HexLetters::Either) || (text.size() > 40 && !endsTheId(text[40]))) {
    return LooseRef{LooseRef::Kind::Broken, ""};
  }
  std::string lower(id);
  std::transform(lower.begin(), lower.end(), lower.begin(), asciiLower);
  return LooseRef{LooseRef::Kind::Commit, std::move(lower)};
}

std::optional<LooseRef> readLooseRef(const std::string& gitDir, const std::string& name) {
  if (!name.starts_with("refs/") || !plainRefName(name)) return std::nullopt;
  // git follows a link here as an old-style symbolic ref.
  Result<std::string> text = readRegularFile(joinPath(gitDir, name), kMaxRefFile, FinalLink::Refuse);
  if (!text && text.error().kind == ErrorKind::NotExist) return LooseRef{};
  if (!text) return std::nullopt;
  std::optional<LooseRef> ref = parseLooseRef(*text);
  if (!ref || ref->kind == LooseRef::Kind::Broken) return std::nullopt;
  return ref;
}

}  // namespace orvane::engine
