#pragma once

#include <memory>

#include "app/ui/model/app_model.h"

namespace orvane {

/// The services of the application's own model: the engine beside the
/// executable, reading the configuration the store keeps in the data folder,
/// with this process's environment; acceptance in the keyring, or in a
/// private file where the desktop has no Secret Service; the agreement
/// from the built-in resources; the update framework without a feed; the
/// refresh loop on a QTimer.
AppModelServices liveServices(std::shared_ptr<WindowPresenter> presenter);

}  // namespace orvane
