#include "app/platform/update_framework.h"

namespace orvane {

// Defined here so the class has one home for its vtable and moc output.
UpdateFramework::~UpdateFramework() = default;

}  // namespace orvane
