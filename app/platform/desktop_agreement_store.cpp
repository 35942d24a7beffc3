/*
 * Passes each load and save on to one of two stores, the keyring or a private file, chosen anew
 * for that call. A failure of the chosen store reaches the caller; the other store is not tried in
 * its place.
 */
#include "app/platform/desktop_agreement_store.h"

#include "app/platform/agreement_file_store.h"
#include "app/platform/keychain_agreement_store.h"
#include "app/platform/secret_service.h"

namespace orvane {

// Both stores and the function must be set: `current()` dereferences and calls them without a
// check.
DesktopAgreementStore::DesktopAgreementStore(std::shared_ptr<AgreementStore> keyring,
                                             std::shared_ptr<AgreementStore> file,
                                             std::function<bool()> keyringReachable)
    : keyring_(std::move(keyring)),
      file_(std::move(file)),
      keyringReachable_(std::move(keyringReachable)) {}

std::optional<QString> DesktopAgreementStore::loadAcceptedDate() {
  return current().loadAcceptedDate();
}

void DesktopAgreementStore::saveAcceptedDate(const QString& date) {
  current().saveAcceptedDate(date);
}

AgreementStore& DesktopAgreementStore::current() const {
  return keyringReachable_() ? *keyring_ : *file_;
}

std::shared_ptr<AgreementStore> desktopAgreementStore() {
  return std::make_shared<DesktopAgreementStore>(
      std::make_shared<KeychainAgreementStore>(),
      std::make_shared<AgreementFileStore>(AgreementFileStore::defaultPath()),
      &secretServiceReachable);
}

}  // namespace orvane
