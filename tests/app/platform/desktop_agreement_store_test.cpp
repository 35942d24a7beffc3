// Each suite here runs in the session its name says (see CMakeLists.txt):
// with a private keyring, or where no Secret Service can be reached.
#include "app/platform/desktop_agreement_store.h"

#include <QFile>

#include <gtest/gtest.h>

#include "app/core/agreement/memory_agreement_store.h"
#include "app/platform/agreement_file_store.h"
#include "app/platform/keychain_agreement_store.h"
#include "app/platform/secret_service.h"

namespace orvane {
namespace {

// The gate takes "5 May 2025" from the "Last updated:" line; that text is what the stores are
// expected to hold once the agreement is accepted.
AgreementDocument desktopTestDocument() {
  return AgreementDocument(QStringLiteral("# Licence\nLast updated: 5 May 2025\n"));
}

TEST(KeyringSessionTest, TheLiveStoreKeepsTheAcceptanceInTheKeyringAndWritesNoFile) {
  ASSERT_TRUE(secretServiceReachable());
  // Clears a file left by an earlier run, so the check at the end can only find one that this
  // acceptance wrote.
  QFile::remove(AgreementFileStore::defaultPath());
  AgreementGate gate(desktopTestDocument(), desktopAgreementStore());
  gate.accept();
  EXPECT_EQ(KeychainAgreementStore().loadAcceptedDate(), QStringLiteral("5 May 2025"));
  EXPECT_FALSE(QFile::exists(AgreementFileStore::defaultPath()));
}

TEST(NoSecretServiceTest, TheLiveStoreKeepsTheAcceptanceInAPrivateFile) {
  ASSERT_FALSE(secretServiceReachable());
  const QString path = AgreementFileStore::defaultPath();
  QFile::remove(path);
  {
    // This gate and its store end with the scope, so the later gate can learn of the acceptance
    // only from what was stored.
    AgreementGate gate(desktopTestDocument(), desktopAgreementStore());
    EXPECT_FALSE(gate.isAccepted());
    gate.accept();
  }
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
  EXPECT_EQ(file.readAll(), QByteArray("5 May 2025"));
  // The mask keeps just the read and write bits of group and others; an empty result means none of
  // the four is set. Execute bits are not looked at.
  EXPECT_EQ(file.permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther |
                                  QFile::WriteOther),
            QFile::Permissions());
  EXPECT_TRUE(AgreementGate(desktopTestDocument(), desktopAgreementStore()).isAccepted());
}

TEST(DesktopAgreementStoreTest, AsksWhetherTheKeyringIsThereOnEveryCall) {
  auto keyring = std::make_shared<MemoryAgreementStore>(QStringLiteral("from the keyring"));
  auto file = std::make_shared<MemoryAgreementStore>(QStringLiteral("from the file"));
  bool reachable = true;
  // The lambda holds the flag by reference, so changing it later alters the answer the same store
  // gets, without building a new one.
  DesktopAgreementStore store(keyring, file, [&] { return reachable; });
  EXPECT_EQ(store.loadAcceptedDate(), QStringLiteral("from the keyring"));
  store.saveAcceptedDate(QStringLiteral("5 May 2025"));
  reachable = false;
  EXPECT_EQ(store.loadAcceptedDate(), QStringLiteral("from the file"));
  // The single save was made while the keyring was reachable, so it must appear there once and
  // never in the file store.
  EXPECT_EQ(keyring->saves, QStringList({"5 May 2025"}));
  EXPECT_TRUE(file->saves.isEmpty());
}

}  // namespace
}  // namespace orvane
