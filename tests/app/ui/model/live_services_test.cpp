/*
 * Builds the service bundle and compares its parts with one another and with the process
 * environment, starting none of them.
 */
#include "app/ui/model/live_services.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>

#include "app/platform/desktop_agreement_store.h"
#include "tests/app/core/qt_printers.h"

namespace orvane {
namespace {

TEST(LiveServicesTest, TheEngineBesideTheApplicationReadsTheFileTheStoreWrites) {
  // Nothing here touches the keyring or the data folder: only the parts are looked at.
  const AppModelServices services = liveServices(nullptr);
  EXPECT_EQ(services.client.helperURL, QCoreApplication::applicationDirPath() + "/orvane-engine");
  // The engine reads what the store writes only while both hold the same address, so they are
  // compared directly.
  EXPECT_EQ(services.client.configURL, services.store.url());
  EXPECT_EQ(services.store.url(), ConfigurationStore::appSupport().url());
  EXPECT_EQ(services.client.environment.value("PATH"), qEnvironmentVariable("PATH"));
  EXPECT_TRUE(QFile::exists(services.resourcesFolder + "/EULA.md"));
  // dynamic_cast gives null for any other store type, so this pins the concrete class behind the
  // interface.
  EXPECT_NE(dynamic_cast<DesktopAgreementStore*>(services.agreementStore.get()), nullptr);
  EXPECT_NE(services.updateFramework, nullptr);
  EXPECT_NE(services.timer, nullptr);
}

}  // namespace
}  // namespace orvane
