#pragma once

#include "app/core/agreement/agreement_gate.h"

#include <QStringList>

namespace orvane {

/// An agreement store held in memory, for tests and for models that must not
/// touch the keyring. It records every save and can be told to fail.
class MemoryAgreementStore : public AgreementStore {
 public:
  explicit MemoryAgreementStore(std::optional<QString> accepted = std::nullopt)
      : accepted(std::move(accepted)) {}

  std::optional<QString> loadAcceptedDate() override {
    if (failLoad) throw AgreementStoreFailure();
    return accepted;
  }

  void saveAcceptedDate(const QString& date) override {
    if (failSave) throw AgreementStoreFailure();
    saves.append(date);
    accepted = date;
  }

  std::optional<QString> accepted;
  QStringList saves;
  bool failLoad = false;
  bool failSave = false;
};

}  // namespace orvane
