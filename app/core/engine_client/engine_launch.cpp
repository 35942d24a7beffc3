/*
 * Builds the request for an engine run: the caller's program and arguments pass through unchanged,
 * while its environment gets a longer PATH.
 */
#include "app/core/engine_client/engine_launch.h"

namespace orvane {

Environment engineEnvironment(const Environment& given) {
  Environment environment = given;
  const QString path = given.value(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
  // Appended last, so a program found through the given PATH wins over one in these folders.
  environment.insert(QStringLiteral("PATH"), path + QStringLiteral(":/opt/homebrew/bin:/usr/local/bin"));
  return environment;
}

ProcessRequest engineRequest(const QString& helper, const QStringList& arguments,
                             const Environment& environment) {
  return ProcessRequest{helper, arguments, engineEnvironment(environment)};
}

}  // namespace orvane
