/*
 * Loads the configuration file into the engine and refuses settings it cannot act on. The bytes
 * pass through the strict reader, then the interval gets its default, the watched folders are
 * checked, the policies are loaded and the production entries are resolved to identities. The
 * first failure ends the load with the engine possibly half filled, so it must not be used after
 * one.
 */
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "engine/canonical_path.h"
#include "engine/config_reader.h"
#include "engine/engine.h"
#include "engine/system_error.h"
#include "shared/configuration_refusals.h"

namespace orvane::engine {

namespace {

// At most the first kConfigLimit bytes of the file.
Result<std::string> readBounded(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return wrapError("open config", systemError("open", path, errno));
  std::string bytes(kConfigLimit, '\0');
  std::size_t size = 0;
  // One read may return fewer bytes than asked for, so it goes on until the end of the file or a
  // full buffer.
  while (size < bytes.size()) {
    const ssize_t got = ::read(fd, bytes.data() + size, bytes.size() - size);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      // Saved first, as close may change errno.
      const int reason = errno;
      ::close(fd);
      return wrapError("read config", systemError("read", path, reason));
    }
    if (got == 0) break;
    size += static_cast<std::size_t>(got);
  }
  ::close(fd);
  // Drops the unused zero bytes, which readConfig would refuse as NULs.
  bytes.resize(size);
  return bytes;
}

}  // namespace

MaybeError Engine::loadConfig(const std::string& path) {
  Result<std::string> bytes = readBounded(path);
  if (!bytes) return bytes.error();
  Result<Config> decoded = readConfig(*bytes);
  if (!decoded) return decoded.error();
  config = std::move(decoded).value();

  // An absent, null or written 0 interval arrives as 0 and becomes 60.
  if (config.IntervalSeconds == 0) config.IntervalSeconds = 60;
  if (config.IntervalSeconds < 0) return Error{"interval_seconds must be positive"};

  for (const std::string& folder : config.WatchedFolders) {
    if (folder.empty() || folder[0] != '/') return Error{"watched folder must be absolute: " + folder};
  }

  if (MaybeError failed = loadPolicies()) return failed;

  for (const std::string& entry : config.ProductionRepos) {
    Result<std::string> real = canonical(entry);
    // Carries the failure of either step, so one test covers both. Skipping a bad entry instead
    // would leave that repository out of `production`.
    Result<std::string> identity = real ? common(*real) : real.error();
    if (!identity) {
      return wrapError(std::string(refusals::kProductionEntry) + entry, identity.error());
    }
    production.insert(*identity);
  }
  return std::nullopt;
}

}  // namespace orvane::engine
