#pragma once

#include "app/core/engine_client/child_process.h"

namespace orvane {

// The engine's environment: the given one with the usual package-manager
// folders appended to PATH, so the engine finds the user's git.
Environment engineEnvironment(const Environment& given);

// One engine run of `helper` with `arguments` in that environment.
ProcessRequest engineRequest(const QString& helper, const QStringList& arguments,
                             const Environment& environment);

}  // namespace orvane
