#pragma once

#include "app/core/agreement/agreement_document.h"

#include <QString>

#include <memory>
#include <optional>
#include <stdexcept>

namespace orvane {

/// The accepted agreement date could not be read, decoded or written.
class AgreementStoreFailure : public std::runtime_error {
 public:
  AgreementStoreFailure();
  /// A failure of a store outside the keyring, told in its own words.
  explicit AgreementStoreFailure(const QString& message);

  /// The sentence shown to the user as the agreement error.
  QString message() const { return QString::fromUtf8(what()); }
};

/// Where the date of the last accepted agreement lives between launches.
class AgreementStore {
 public:
  virtual ~AgreementStore() = default;

  /// The date text last accepted, or none when nothing was ever stored.
  /// Throws AgreementStoreFailure.
  virtual std::optional<QString> loadAcceptedDate() = 0;
  /// Stores `date` in place of any earlier one. Throws AgreementStoreFailure.
  virtual void saveAcceptedDate(const QString& date) = 0;
};

/// Whether the agreement in force has been accepted: the store must hold
/// exactly its "Last updated" date, so a new date asks again.
class AgreementGate {
 public:
  /// Reads the store once; its failure propagates and no gate exists.
  AgreementGate(AgreementDocument document, std::shared_ptr<AgreementStore> store);

  /// Saves the document's date, then marks the gate accepted. On failure the
  /// gate keeps its state and the store's error propagates.
  void accept();

  const AgreementDocument& document() const { return document_; }
  bool isAccepted() const { return isAccepted_; }

 private:
  AgreementDocument document_;
  std::shared_ptr<AgreementStore> store_;
  bool isAccepted_ = false;
};

}  // namespace orvane
