#pragma once

#include <functional>
#include <memory>

#include "app/core/agreement/agreement_gate.h"

namespace orvane {

/// The acceptance where this desktop can keep it: in the keyring whenever a
/// Secret Service can be reached, a locked one included (its failure is
/// shown, never worked around), and in a private file only where there is
/// no Secret Service at all.
class DesktopAgreementStore : public AgreementStore {
 public:
  /// `keyringReachable` is asked on every call.
  DesktopAgreementStore(std::shared_ptr<AgreementStore> keyring,
                        std::shared_ptr<AgreementStore> file,
                        std::function<bool()> keyringReachable);

  std::optional<QString> loadAcceptedDate() override;
  void saveAcceptedDate(const QString& date) override;

 private:
  AgreementStore& current() const;

  std::shared_ptr<AgreementStore> keyring_;
  std::shared_ptr<AgreementStore> file_;
  std::function<bool()> keyringReachable_;
};

/// The live store: the user's keyring, or
/// ${XDG_CONFIG_HOME:-~/.config}/Orvane/accepted-eula-date.
std::shared_ptr<AgreementStore> desktopAgreementStore();

}  // namespace orvane
