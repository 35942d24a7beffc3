#pragma once

// SHA-256 over a stream of bytes, for the tokens that prove a reviewed state
// has not changed.

#include <memory>
#include <string>
#include <string_view>

namespace orvane::engine {

class Sha256 {
 public:
  Sha256();
  ~Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;

  void update(std::string_view bytes);
  /// The digest as 64 lowercase hexadecimal characters; ends the stream.
  std::string hexDigest();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

/// The lowercase hexadecimal digest of `bytes`.
std::string sha256Hex(std::string_view bytes);

}  // namespace orvane::engine
