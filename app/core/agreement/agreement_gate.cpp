/*
 * Compares the stored date text with the document's own to decide whether the agreement in force
 * was accepted. The store is read on construction and written by accept(), and isAccepted_ keeps
 * the answer between the two.
 */
#include "app/core/agreement/agreement_gate.h"

#include <utility>

namespace orvane {

AgreementStoreFailure::AgreementStoreFailure()
    : std::runtime_error(
          "Orvane could not read or save your agreement acceptance in the keyring. "
          "Unlock your keyring (or start a Secret Service keyring such as GNOME Keyring) "
          "and try again.") {}

AgreementStoreFailure::AgreementStoreFailure(const QString& message)
    : std::runtime_error(message.toStdString()) {}

AgreementGate::AgreementGate(AgreementDocument document, std::shared_ptr<AgreementStore> store)
    : document_(std::move(document)), store_(std::move(store)) {
  std::optional<QString> accepted = store_->loadAcceptedDate();
  // Nothing stored and a different date both leave the gate unaccepted.
  isAccepted_ = accepted.has_value() && *accepted == document_.lastUpdated();
}

void AgreementGate::accept() {
  store_->saveAcceptedDate(document_.lastUpdated());
  isAccepted_ = true;
}

}  // namespace orvane
