/*
 * Builds the model, takes it through the agreement to start-up, ends it on quitting and works out
 * values from the published state. Start-up has two ways in, the constructor when the agreement is
 * accepted already and acceptAgreement otherwise; both lead to startAfterAgreement, which starts
 * the updater and reads the configuration. Cleanup paths and stray entries are cached on the first
 * question, and an empty cache means they must be worked out again.
 */
#include "app/ui/model/app_model.h"

#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QSet>
#include <QStringDecoder>

#include <utility>

#include "app/core/foundation/user_facing_failure.h"
#include "app/core/foundation/error_description.h"
#include "app/core/foundation/json_reader.h"
#include "app/core/presentation/menu_presentation.h"
#include "app/core/scan/repository_ordering.h"

namespace orvane {

AppModel::AppModel(AppModelServices services, QObject* parent)
    : QObject(parent),
      updater_(std::make_unique<Updater>(std::move(services.updateFramework))),
      store_(std::move(services.store)),
      client_(std::move(services.client)),
      presenter_(std::move(services.presenter)),
      timer_(services.timer ? std::move(services.timer) : std::make_unique<QtRefreshTimer>()),
      resourcesFolder_(std::move(services.resourcesFolder)),
      launcher_(std::make_shared<ShutdownLauncher>(client_.launcher)) {
  // The wrapper was built around the client's own launcher, so the swap has to wait until then.
  // From here the client's runs pass through the object that quit shuts down.
  client_.launcher = launcher_;
  if (services.agreementStore) readAgreement(services.agreementStore);
  if (hasAcceptedAgreement_) {
    startAfterAgreement();
    return;
  }
  // The window opens once the model is in place, and only while it still is.
  onMainThread(this, [this] { showAgreement(); });
}

AppModel::AppModel(const MenuScreenshotFixture& screenshot, QObject* parent)
    : QObject(parent),
      updater_(std::make_unique<Updater>(nullptr)),
      store_(ConfigurationStore::appSupport()),
      client_(EngineClient::bundledHelper(), store_.url(), EngineClient::processEnvironment()),
      timer_(std::make_unique<QtRefreshTimer>()),
      launcher_(std::make_shared<ShutdownLauncher>(client_.launcher)) {
  client_.launcher = launcher_;
  // Without a gate or a loaded configuration every operation refuses, so the
  // model stays in the state the fixture gives.
  repositories_ = screenshot.repositories;
  // The fields are assigned without signals, as nobody can be connected during construction.
  isBusy_ = screenshot.refreshing;
  isRefreshing_ = screenshot.refreshing;
  isStale_ = false;
  lastScan_ = screenshot.lastScan;
  // Every picture shows what a finished scan reported.
  hasRefreshed_ = true;
}

// Defined here because the header merely declares QFileSystemWatcher, and destroying its
// unique_ptr needs the full type.
AppModel::~AppModel() = default;

QString AppModel::resource(const QString& name) const {
  // The folder ":" gives ":/EULA.md", a built-in Qt resource. An empty folder is refused below,
  // since its path would point at the root of the disk.
  const QString path = resourcesFolder_ + QLatin1Char('/') + name;
  if (!resourcesFolder_.isEmpty() && QFileInfo(path).isFile()) return path;
  throw UserFacingFailure(QStringLiteral("The bundled ") + name +
                      QStringLiteral(" is missing. Reinstall orvane."));
}

QString AppModel::agreementResource() const {
  try {
    return resource(QStringLiteral("EULA.md"));
  } catch (const UserFacingFailure&) {
    return {};
  }
}

// Failures end up in agreementError instead of leaving the constructor. The document is published
// before the gate is asked, so its text is available even if that question fails.
void AppModel::readAgreement(const std::shared_ptr<AgreementStore>& store) {
  try {
    QFile file(resource(QStringLiteral("EULA.md")));
    if (!file.open(QIODevice::ReadOnly)) {
      throw UserFacingFailure(QStringLiteral("The bundled EULA.md could not be read: ") +
                          file.errorString());
    }
    QStringDecoder decoder(QStringConverter::Utf8);
    // Qt decodes when the result becomes a QString, so hasError means something only after this
    // line.
    QString text = decoder.decode(file.readAll());
    if (decoder.hasError()) {
      throw UserFacingFailure(QStringLiteral("The bundled EULA.md is not UTF-8 text."));
    }
    AgreementDocument document(std::move(text));
    setAgreementDocument(document);
    agreementGate_.emplace(document, store);
    setHasAcceptedAgreement(agreementGate_->isAccepted());
  } catch (const std::exception& error) {
    setAgreementError(errorDescription(error));
  }
}

void AppModel::startAfterAgreement() {
  if (!hasAcceptedAgreement_) return;
  updater_->start();  // its failure is the updater's own to show
  readConfigurationFile(&ConfigurationStore::load);
}

void AppModel::acceptAgreement() {
  if (!agreementGate_ || hasAcceptedAgreement_) return;
  try {
    agreementGate_->accept();
  } catch (const std::exception& error) {
    // Nothing else has changed yet: the window stays open and accepting can be tried again.
    setAgreementError(errorDescription(error));
    return;
  }
  // Must come before startAfterAgreement, which returns at once while this is false.
  setHasAcceptedAgreement(true);
  setAgreementError(std::nullopt);
  if (agreementWindowOpen_) {
    // Cleared before the presenter is called, so a showAgreement reached from that call would open
    // a window instead of fronting the closing one.
    agreementWindowOpen_ = false;
    if (presenter_) presenter_->closeAgreementWindow();
  }
  startAfterAgreement();
}

void AppModel::showAgreement() {
  if (presenter_) {
    if (agreementWindowOpen_) {
      presenter_->frontAgreementWindow();
    } else {
      presenter_->openAgreementWindow(*this);
    }
    presenter_->activateApplication();
  }
  agreementWindowOpen_ = true;
}

void AppModel::quit(std::function<void()> finished) {
  // The flag and the callback are in place before anything is stopped, so a finishQuitWhenIdle
  // reached during the shutdown finds both.
  quitting_ = true;
  quitFinished_ = std::move(finished);
  launcher_->shutDown();
  for (const auto& search : std::as_const(discoveries_)) search->cancel();
  finishQuitWhenIdle();
}

void AppModel::finishQuitWhenIdle() {
  // A refresh whose scans and cleanup lists were stopped can change nothing
  // any more; only an engine run that acts is waited for.
  if (!quitting_ || !quitFinished_ || (isBusy_ && launcher_->isActing())) return;
  // The callback is taken out before it runs, so a repeated call finds none and it does not run
  // twice.
  std::exchange(quitFinished_, nullptr)();
}

qint64 AppModel::totalCommits() const {
  qint64 total = 0;
  for (const Repository& repository : repositories_) total += repository.ahead;
  return total;
}

QList<Repository> AppModel::orderedRepositories() const {
  return orvane::orderedRepositories(configuration_, repositories_);
}

QList<Repository> AppModel::menuRepositories() const {
  return MenuPresentation::repositories(orderedRepositories());
}

bool AppModel::hasCleanupSuggestions(const QString& repoPath) const {
  if (!cleanupRepositories_) {
    cleanupRepositories_ = MenuPresentation::cleanupRepositories(cleanupCandidates_, repositories_);
  }
  return cleanupRepositories_->contains(repoPath);
}

// Rows with the paths a, b, a give the first a and then b; the later a is dropped.
QList<Repository> AppModel::repositoryRepresentatives() const {
  QList<Repository> representatives;
  QSet<QString> seen;
  for (const Repository& repository : orderedRepositories()) {
    if (seen.contains(repository.repoPath)) continue;
    seen.insert(repository.repoPath);
    representatives.append(repository);
  }
  return representatives;
}

bool AppModel::actionsBlocked() const {
  // The stale flag starts out true, so actions are blocked until it is cleared.
  return isActing() || isStale_ || refreshActions_.isHolding();
}

bool AppModel::canAcceptAgreement() const {
  return agreementGate_.has_value() && !hasAcceptedAgreement_;
}

// An unset cache means not worked out yet, while an empty list is a valid answer that is kept.
QList<StrayEntry> AppModel::strayEntries() const {
  // Each entry's repository is read from disk; the settings window asks at
  // every change of the model.
  if (!strayEntries_) strayEntries_ = currentStrayEntries();
  return *strayEntries_;
}

QList<StrayEntry> AppModel::currentStrayEntries() const {
  // The rows on show outlive a refresh the engine refused: they tell nothing
  // of the entries it refuses now, and before any report every entry would
  // look stray.
  if (refreshRefusal_) return refusedEntries(configuration_, *refreshRefusal_);
  // Without a current report there is nothing to compare the file with, so no entry is called
  // stray.
  if (!reportIsCurrent_) return {};
  QStringList reported;
  for (const Repository& repository : repositories_) reported.append(repository.repoPath);
  // Worktrees of one repository share its path, which is passed on once.
  reported.removeDuplicates();
  return orvane::strayEntries(configuration_, reported);
}

}  // namespace orvane
