/*
 * Builds the real services behind an AppModel: the store and the engine client come first, then
 * both are moved with the rest into one value.
 */
#include "app/ui/model/live_services.h"

#include "app/platform/desktop_agreement_store.h"
#include "app/platform/no_update_framework.h"

namespace orvane {

AppModelServices liveServices(std::shared_ptr<WindowPresenter> presenter) {
  ConfigurationStore store = ConfigurationStore::appSupport();
  // Reads the store's url here, before the store is moved away below.
  EngineClient client(EngineClient::bundledHelper(), store.url(),
                      EngineClient::processEnvironment());
  return AppModelServices{
      std::move(client),
      std::move(store),
      desktopAgreementStore(),
      QStringLiteral(":"),
      std::make_unique<NoUpdateFramework>(NoUpdateFramework::defaultSettingsPath()),
      std::move(presenter),
      std::make_unique<QtRefreshTimer>()};
}

}  // namespace orvane
