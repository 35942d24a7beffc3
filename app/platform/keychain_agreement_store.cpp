#include "app/platform/keychain_agreement_store.h"

#include <qt6keychain/keychain.h>

#include <QEventLoop>
#include <QStringDecoder>

namespace orvane {
namespace {

const QString kService = QStringLiteral("com.tarnfeld.orvane");
const QString kAccount = QStringLiteral("accepted-eula-date");

// Runs the job to its end and reports its error code; the job stays alive
// for the caller to read its result.
QKeychain::Error run(QKeychain::Job& job) {
  job.setAutoDelete(false);
  job.setKey(kAccount);
  // Never QtKeychain's own plain-text fallback: where no Secret Service can
  // be reached the application keeps the date in a file of its own.
  job.setInsecureFallback(false);
  QEventLoop loop;
  QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
  job.start();
  // User input waits until the keyring answers, so that no click can start
  // a second acceptance while this one is under way.
  loop.exec(QEventLoop::ExcludeUserInputEvents);
  return job.error();
}

}  // namespace

std::optional<QString> KeychainAgreementStore::loadAcceptedDate() {
  QKeychain::ReadPasswordJob job(kService);
  QKeychain::Error error = run(job);
  if (error == QKeychain::EntryNotFound) return std::nullopt;
  if (error != QKeychain::NoError) throw AgreementStoreFailure();

  QByteArray bytes = job.binaryData();
  // A leading byte-order mark is part of the stored text, not framing.
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
  QString date = decoder.decode(bytes);
  if (decoder.hasError() || date.isEmpty()) throw AgreementStoreFailure();
  return date;
}

void KeychainAgreementStore::saveAcceptedDate(const QString& date) {
  QKeychain::WritePasswordJob job(kService);
  job.setTextData(date);
  if (run(job) != QKeychain::NoError) throw AgreementStoreFailure();
}

}  // namespace orvane
