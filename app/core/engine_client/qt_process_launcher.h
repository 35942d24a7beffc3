#pragma once

#include "app/core/engine_client/child_process.h"

namespace orvane {

// Starts children with QProcess, each in a process group of its own so that a
// cancellation also reaches the git commands it runs. Every wait blocks
// without a time limit: the engine bounds its own runs.
class QtProcessLauncher : public ProcessLauncher {
 public:
  std::unique_ptr<ChildProcess> launch(const ProcessRequest& request) override;
};

}  // namespace orvane
