#pragma once

#include "app/core/agreement/agreement_gate.h"

namespace orvane {

/// Keeps the accepted agreement date in the user's keyring (the Secret
/// Service, through QtKeychain) as one password of service
/// "com.tarnfeld.orvane" and account "accepted-eula-date". The item is
/// overwritten in place or created, and never deleted.
///
/// QtKeychain's jobs are asynchronous; each call waits for its job in a local
/// event loop, so a QCoreApplication must exist and calls block the caller.
class KeychainAgreementStore : public AgreementStore {
 public:
  std::optional<QString> loadAcceptedDate() override;
  void saveAcceptedDate(const QString& date) override;
};

}  // namespace orvane
