#pragma once

// Replies written straight to a file descriptor with write(2), so that a
// failed write (a closed pipe, a full disk) is seen by the caller.

#include "engine/output.h"

namespace orvane::engine {

class FdOutput : public Output {
 public:
  explicit FdOutput(int fd) : fd_(fd) {}
  MaybeError write(std::string_view bytes) override;

 private:
  int fd_;
};

}  // namespace orvane::engine
