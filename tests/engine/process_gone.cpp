#include "tests/engine/process_gone.h"

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

namespace orvane::engine::testing {

bool processGone(pid_t pid) {
  for (int i = 0; i < 200; ++i) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string ignored, state;
    if (!(stat >> ignored >> ignored >> state) || state == "Z") return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

}  // namespace orvane::engine::testing
