// Settings changes, all written through save().

#include "app/ui/app_model.h"

namespace orvane {

bool AppModel::save(const Configuration&) { return false; }

void AppModel::setSafety(const SafetySettings&, const std::optional<QString>&) {}

void AppModel::moveRepositories(const QSet<int>&, int) {}

void AppModel::setInterval(qint64) {}

}  // namespace orvane
