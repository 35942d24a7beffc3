#pragma once

// A folder or file given other permissions for part of a test, which get its
// own back however the test ends: a failed assertion before the restore
// leaves nothing that later tests, or the removal of the test's folder,
// trip over.

#include <sys/types.h>

#include <string>

namespace orvane::engine::testing {

class ScopedMode {
 public:
  /// Sets the permission bits of `path` to `mode` until the guard goes.
  ScopedMode(std::string path, mode_t mode);
  ~ScopedMode();
  ScopedMode(const ScopedMode&) = delete;
  ScopedMode& operator=(const ScopedMode&) = delete;

 private:
  std::string path_;
  mode_t saved_ = 0;
  bool changed_ = false;
};

}  // namespace orvane::engine::testing
