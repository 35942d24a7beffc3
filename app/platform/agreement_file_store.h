#pragma once

#include <QString>

#include "app/core/agreement/agreement_gate.h"

namespace orvane {

/// Keeps the accepted agreement date in a private file (mode 0600, in a
/// folder of mode 0700 when this store makes it): the UTF-8 bytes of the date
/// and nothing else, replaced atomically. The date is no secret; the file is
/// for a desktop that has no Secret Service at all.
class AgreementFileStore : public AgreementStore {
 public:
  explicit AgreementFileStore(QString path);

  /// <XDG config folder>/Orvane/accepted-eula-date.
  static QString defaultPath();

  const QString& path() const { return path_; }

  std::optional<QString> loadAcceptedDate() override;
  void saveAcceptedDate(const QString& date) override;

 private:
  QString path_;
};

}  // namespace orvane
