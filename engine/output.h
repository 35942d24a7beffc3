#pragma once

// Where replies go: standard output in the program, a string in tests.

#include <string>
#include <string_view>

#include "engine/error.h"

namespace orvane::engine {

class Output {
 public:
  virtual ~Output() = default;
  /// Writes all of `bytes` or returns the failure.
  virtual MaybeError write(std::string_view bytes) = 0;
};

class StringOutput : public Output {
 public:
  MaybeError write(std::string_view bytes) override {
    text += bytes;
    return std::nullopt;
  }
  std::string text;
};

}  // namespace orvane::engine
