/*
 * Condenses the state of a worktree into a list of paths and one SHA-256 digest. discardManifest
 * feeds git's status and index listings into the hash, then hashEntry adds each status path in
 * git's order, choosing by lstat between file content and link target. The helpers share one
 * Sha256 object by reference, so the order of updates is part of the token. The first failure ends
 * the work and no partial manifest is returned.
 */
#include "engine/discard_manifest.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "engine/system_error.h"
#include "engine/sha256.h"
#include "engine/split_text.h"

namespace orvane::engine {
namespace {

// The permission bits with the three special bits as Go's file modes number
// them, so the digest of one state never depends on the platform's values.
long long modeNumber(mode_t mode) {
  // A setuid file with permissions 0755 gives 493 + 8388608 = 8389101.
  long long number = mode & 0777;
  if (mode & S_ISUID) number += 8388608;
  if (mode & S_ISGID) number += 4194304;
  if (mode & S_ISVTX) number += 1048576;
  return number;
}

Error specialFile(const std::string& relative) {
  return Error{"cannot safely preview directory or special file: " + relative};
}

MaybeError hashRegularFile(Sha256& hash, const std::string& full, const std::string& relative) {
  // No following of a link and no blocking on a FIFO: the file may have been
  // swapped since git listed it, and fstat says what was really opened.
  const int fd = ::open(full.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return systemError("open", full, errno);
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    // The error is built before close, which may overwrite errno.
    const Error failure = systemError("stat", full, errno);
    ::close(fd);
    return failure;
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    return specialFile(relative);
  }
  // The leading length fixes where the path ends even if it holds a colon: "a:b" with mode 0644
  // and 5 bytes is hashed as "3:a:b:420:5:" and then the content.
  hash.update(std::to_string(relative.size()) + ":" + relative + ":" +
              std::to_string(modeNumber(info.st_mode)) + ":" + std::to_string(info.st_size) + ":");
  char buffer[65536];
  while (true) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got == 0) break;
    if (got < 0) {
      if (errno == EINTR) continue;
      const Error failure = systemError("read", full, errno);
      ::close(fd);
      return failure;
    }
    hash.update(std::string_view(buffer, static_cast<std::size_t>(got)));
  }
  ::close(fd);
  return std::nullopt;
}

MaybeError hashLinkTarget(Sha256& hash, const std::string& full) {
  std::string target(4096, '\0');
  while (true) {
    const ssize_t length = ::readlink(full.c_str(), target.data(), target.size());
    if (length < 0) return systemError("readlink", full, errno);
    // readlink cuts a long target without an error, so a result that fills the buffer may be
    // incomplete. The buffer then doubles, 4096 to 8192 and so on, until there is room to spare.
    if (static_cast<std::size_t>(length) < target.size()) {
      target.resize(static_cast<std::size_t>(length));
      break;
    }
    target.resize(target.size() * 2);
  }
  hash.update(target);
  return std::nullopt;
}

MaybeError hashEntry(Sha256& hash, const std::string& worktree, const std::string& relative) {
  const std::string full = worktree + "/" + relative;
  struct stat info {};
  if (::lstat(full.c_str(), &info) != 0) {
    if (errno == ENOENT) return std::nullopt;  // deleted: nothing to keep
    return systemError("lstat", full, errno);
  }
  if (S_ISLNK(info.st_mode)) return hashLinkTarget(hash, full);
  if (S_ISREG(info.st_mode)) return hashRegularFile(hash, full, relative);
  return specialFile(relative);
}

// Looks at both status columns, index and worktree. The field must hold at least two characters,
// which the caller's length check ensures.
bool renameOrCopy(const std::string& field) {
  return field[0] == 'R' || field[0] == 'C' || field[1] == 'R' || field[1] == 'C';
}

}  // namespace

Result<DiscardManifest> discardManifest(const Engine& engine, const std::string& path) {
  auto status = engine.git(path, {"status", "--porcelain=v1", "-z", "--untracked-files=all", "--ignored",
                                  "--ignore-submodules=none"});
  if (!status) return status.error();
  auto stage = engine.git(path, {"ls-files", "--stage", "-z"});
  if (!stage) return stage.error();

  Sha256 hash;
  hash.update(*status);
  hash.update(*stage);
  DiscardManifest manifest;
  const std::vector<std::string> fields = splitText(*status, '\0');
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const std::string& field = fields[i];
    if (field.size() <= 3) continue;
    const std::string relative = field.substr(3);
    manifest.files.push_back(relative);
    if (auto failure = hashEntry(hash, path, relative)) return *failure;
    // With -z the source path follows as a field of its own without status letters. It must be
    // consumed here, or the next round would cut three characters off it as if they were a status.
    if (renameOrCopy(field) && i + 1 < fields.size()) {
      manifest.files.push_back(fields[i + 1]);  // the source of the rename or copy
      ++i;
    }
  }
  manifest.token = hash.hexDigest();
  return manifest;
}

}  // namespace orvane::engine
