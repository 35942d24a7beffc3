// Runs against a real Secret Service: private_session.sh starts a private
// D-Bus session with its own unlocked gnome-keyring under a temporary HOME.
#include "app/platform/keychain_agreement_store.h"

#include <qt6keychain/keychain.h>

#include <QEventLoop>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include "app/platform/agreement_file_store.h"
#include "app/platform/desktop_agreement_store.h"
#include "tests/app/core/patience.h"

namespace orvane {
namespace {

// The item as other programs see it: written and removed behind the store's back.
QKeychain::Error runJob(QKeychain::Job& job) {
  job.setAutoDelete(false);
  job.setKey(QStringLiteral("accepted-eula-date"));
  QEventLoop loop;
  QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
  job.start();
  loop.exec();
  return job.error();
}

void removeItem() {
  QKeychain::DeletePasswordJob job(QStringLiteral("com.tarnfeld.orvane"));
  QKeychain::Error error = runJob(job);
  ASSERT_TRUE(error == QKeychain::NoError || error == QKeychain::EntryNotFound)
      << job.errorString().toStdString();
}

// QtKeychain tags text and binary values apart, so each write first removes
// what is there to leave exactly one item.
void storeText(const QString& text) {
  removeItem();
  QKeychain::WritePasswordJob job(QStringLiteral("com.tarnfeld.orvane"));
  job.setTextData(text);
  ASSERT_EQ(runJob(job), QKeychain::NoError) << job.errorString().toStdString();
}

void storeBytes(const QByteArray& bytes) {
  removeItem();
  QKeychain::WritePasswordJob job(QStringLiteral("com.tarnfeld.orvane"));
  job.setBinaryData(bytes);
  ASSERT_EQ(runJob(job), QKeychain::NoError) << job.errorString().toStdString();
}

QByteArray readBytes() {
  QKeychain::ReadPasswordJob job(QStringLiteral("com.tarnfeld.orvane"));
  EXPECT_EQ(runJob(job), QKeychain::NoError) << job.errorString().toStdString();
  return job.binaryData();
}

AgreementDocument keychainTestDocument() {
  return AgreementDocument(QStringLiteral("# Licence\nLast updated: 5 May 2025\n"));
}

TEST(KeychainAgreementStoreTest, AcceptanceRoundTripsThroughTheKeyring) {
  removeItem();
  auto store = std::make_shared<KeychainAgreementStore>();
  EXPECT_EQ(store->loadAcceptedDate(), std::nullopt);

  AgreementGate gate(keychainTestDocument(), store);
  EXPECT_FALSE(gate.isAccepted());
  gate.accept();
  EXPECT_TRUE(gate.isAccepted());
  EXPECT_EQ(readBytes(), QByteArray("5 May 2025"));
  EXPECT_TRUE(AgreementGate(keychainTestDocument(), std::make_shared<KeychainAgreementStore>()).isAccepted());
}

TEST(KeychainAgreementStoreTest, SavingReplacesAnOlderDate) {
  storeText(QStringLiteral("1 January 2024"));
  KeychainAgreementStore store;
  EXPECT_FALSE(AgreementGate(keychainTestDocument(), std::make_shared<KeychainAgreementStore>()).isAccepted());
  store.saveAcceptedDate(QStringLiteral("5 May 2025"));
  EXPECT_EQ(store.loadAcceptedDate(), QStringLiteral("5 May 2025"));
  store.saveAcceptedDate(QStringLiteral("7 July 2026"));
  EXPECT_EQ(readBytes(), QByteArray("7 July 2026"));
}

TEST(KeychainAgreementStoreTest, ReturnsTheStoredTextUnchanged) {
  storeText(QStringLiteral("5 May 2025 "));
  EXPECT_EQ(KeychainAgreementStore().loadAcceptedDate(), QStringLiteral("5 May 2025 "));
  storeBytes("\xEF\xBB\xBF" "5 May 2025");
  EXPECT_EQ(KeychainAgreementStore().loadAcceptedDate(),
            QString(QChar(0xFEFF)) + QStringLiteral("5 May 2025"));
}

TEST(KeychainAgreementStoreTest, EmptyOrUndecodableValuesFail) {
  for (const QByteArray& bytes : {QByteArray(), QByteArray("5 May \xFF 2025")}) {
    SCOPED_TRACE(bytes.toHex().toStdString());
    storeBytes(bytes);
    EXPECT_THROW(KeychainAgreementStore().loadAcceptedDate(), AgreementStoreFailure);
    EXPECT_THROW(AgreementGate(keychainTestDocument(), std::make_shared<KeychainAgreementStore>()),
                 AgreementStoreFailure);
  }
}

// Locks the session's login keyring; with no prompter to unlock it again, this
// suite runs in a keyring session of its own.
void lockKeyring() {
  QProcess process;
  process.start(QStringLiteral("dbus-send"),
                {QStringLiteral("--session"), QStringLiteral("--print-reply"),
                 QStringLiteral("--dest=org.freedesktop.secrets"),
                 QStringLiteral("/org/freedesktop/secrets"),
                 QStringLiteral("org.freedesktop.Secret.Service.Lock"),
                 QStringLiteral("array:objpath:/org/freedesktop/secrets/collection/login")});
  ASSERT_TRUE(process.waitForFinished(int(testing::patience().count()))) << "dbus-send did not end";
  ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
}

TEST(LockedKeyringTest, AcceptingFailsAndStaysUnaccepted) {
  storeText(QStringLiteral("1 January 2024"));
  lockKeyring();
  // A locked keyring reads as holding no acceptance; saving is what fails.
  AgreementGate gate(keychainTestDocument(), std::make_shared<KeychainAgreementStore>());
  EXPECT_FALSE(gate.isAccepted());
  EXPECT_THROW(gate.accept(), AgreementStoreFailure);
  EXPECT_FALSE(gate.isAccepted());

  // A keyring that is there but locked is no reason to keep the date elsewhere.
  QFile::remove(AgreementFileStore::defaultPath());
  AgreementGate live(keychainTestDocument(), desktopAgreementStore());
  EXPECT_THROW(live.accept(), AgreementStoreFailure);
  EXPECT_FALSE(QFile::exists(AgreementFileStore::defaultPath()));
}

}  // namespace
}  // namespace orvane
