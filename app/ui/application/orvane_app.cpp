#include "app/ui/application/orvane_app.h"

#include <QCursor>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/ui/agreement/agreement_view.h"
#include "app/ui/menu/menu_bar_label.h"
#include "app/ui/menu/menu_content.h"
#include "app/ui/menu/menu_window.h"
#include "app/ui/settings/settings_view.h"
#include "app/ui/setup/setup_assistant.h"
#include "app/ui/window_front.h"

namespace orvane {
namespace {

// Stands in for the menu's and the settings window's real content until
// those views exist: it names the commits waiting and nothing else.
QWidget* waitingSummary(AppModel& model, const QString& name) {
  auto* label = new QLabel;
  label->setObjectName(name);
  label->setContentsMargins(16, 16, 16, 16);
  auto show = [label, &model] {
    label->setText(QObject::tr("%1 commits waiting").arg(menuBarCount(model.totalCommits())));
  };
  QObject::connect(&model, &AppModel::repositoriesChanged, label, show);
  show();
  return label;
}

std::unique_ptr<QWidget> window(Qt::WindowFlags flags, const QString& name) {
  auto made = std::make_unique<QWidget>(nullptr, flags);
  made->setObjectName(name);
  auto* layout = new QVBoxLayout(made.get());
  layout->setContentsMargins(0, 0, 0, 0);
  return made;
}

// Puts `content` in place of `shown`, which goes once its own handlers are
// done: a click on "Agree" may be what replaces it.
void replace(QWidget& window, QPointer<QWidget>& shown, QWidget* content) {
  if (shown) {
    shown->hide();
    shown->deleteLater();
  }
  window.layout()->addWidget(content);
  content->show();
  shown = content;
}

}  // namespace

OrvaneApp::OrvaneApp(AppModelServices services, std::unique_ptr<TrayIcon> tray,
                     std::function<void()> quit, QObject* parent)
    : QObject(parent),
      menuIcon_(orvane::menuIcon()),
      quit_(std::move(quit)),
      presenter_(services.presenter),
      model_(std::make_unique<AppModel>(std::move(services))),
      tray_(std::move(tray)),
      menuWindow_(std::make_unique<MenuWindow>()),
      settingsWindow_(window(Qt::Window, QStringLiteral("settings"))) {
  settingsWindow_->setWindowTitle(tr("orvane Settings"));
  settingsWindow_->resize(600, 500);
  replace(*menuWindow_, menuShown_, menuContent());
  replace(*settingsWindow_, settingsShown_, settingsContent());
  showingAccepted_ = model_->hasAcceptedAgreement();

  connect(model_.get(), &AppModel::repositoriesChanged, this, &OrvaneApp::showLabel);
  for (auto changed : {&AppModel::isStaleChanged, &AppModel::hasRefreshedChanged,
                       &AppModel::configurationLoadedChanged,
                       &AppModel::hasAcceptedAgreementChanged}) {
    connect(model_.get(), changed, this, &OrvaneApp::showLabel);
  }
  connect(model_.get(), &AppModel::hasAcceptedAgreementChanged, this, &OrvaneApp::showContents);
  connect(tray_.get(), &TrayIcon::activated, this, &OrvaneApp::toggleMenu);
  connect(tray_.get(), &TrayIcon::openRequested, this, &OrvaneApp::openMenu);
  connect(tray_.get(), &TrayIcon::quitRequested, this, [this] { this->quit(); });
  connect(tray_.get(), &TrayIcon::availabilityChanged, this, &OrvaneApp::followTray);
  showLabel();
  tray_->show();
  followTray(tray_->isAvailable());
}

OrvaneApp::~OrvaneApp() = default;

void OrvaneApp::toggleMenu() {
  if (menuWindow_->isVisible() && !menuWindow_->isStandalone()) {
    menuWindow_->hide();
    return;
  }
  openMenu();
}

void OrvaneApp::openMenu() {
  if (menuWindow_->isStandalone()) {
    menuWindow_->bringUp();
    return;
  }
  if (menuWindow_->isVisible()) return;
  QRect anchor = tray_->geometry();
  // A tray that does not say where its icon is was just clicked there.
  if (!anchor.isValid()) anchor = QRect(QCursor::pos(), QSize(1, 1));
  menuWindow_->popUp(anchor);
}

void OrvaneApp::followTray(bool available) {
  const bool standalone = !available;
  if (standalone == menuWindow_->isStandalone()) return;
  menuWindow_->setStandalone(standalone);
  // Without a tray nothing else would show that the application runs.
  if (standalone) menuWindow_->bringUp();
}

void OrvaneApp::quit() {
  emit quitting();
  menuWindow_->hide();
  settingsWindow_->hide();
  model_->quit(quit_);
}

void OrvaneApp::openSettings() { bringToFront(*settingsWindow_); }

void OrvaneApp::leaveSettingsPrompt(bool elsewhere) {
  if (settingsPromptElsewhere_ == elsewhere) return;
  settingsPromptElsewhere_ = elsewhere;
  if (auto* view = qobject_cast<SettingsView*>(settingsShown_.data())) view->followActionPrompt();
}

void OrvaneApp::openSetup() {
  if (setup_) {
    setup_->bringUp();
    return;
  }
  setup_ = std::make_unique<SetupAssistant>(*this, presenter_);
}

void OrvaneApp::answerLaunch(const QString& request) {
  if (request != QLatin1String(kSetupRequest)) {
    openMenu();
    return;
  }
  openSetup();
  if (!model_->hasAcceptedAgreement()) model_->showAgreement();
}

void OrvaneApp::showLabel() {
  // The model is stale from start-up until a scan without errors: while the
  // first scan runs that is no alarm, only nothing known yet. Without the
  // agreement or a readable configuration no scan runs, and the mark stays.
  const bool checking = model_->hasAcceptedAgreement() && model_->configurationLoaded() &&
                        !model_->hasRefreshed();
  const MenuBarTotal total = checking ? std::nullopt : MenuBarTotal(model_->totalCommits());
  const bool stale = model_->isStale();
  tray_->setIcon(menuBarIcon(menuIcon_, total, stale));
  tray_->setToolTip(menuBarAccessibilityLabel(total, stale));
}

void OrvaneApp::showContents() {
  if (showingAccepted_ == model_->hasAcceptedAgreement()) return;
  showingAccepted_ = model_->hasAcceptedAgreement();
  replace(*menuWindow_, menuShown_, menuContent());
  replace(*settingsWindow_, settingsShown_, settingsContent());
  if (menuWindow_->isVisible()) menuWindow_->adjustSize();
}

QWidget* OrvaneApp::menuContent() {
  if (model_->hasAcceptedAgreement()) {
    if (Updater* updater = model_->updater()) {
      MenuEnvironment environment;
      environment.openWindow = [this](const QString& id) {
        if (id == QStringLiteral("settings")) openSettings();
      };
      environment.activateApplication = [this] {
        // The window opened from the menu takes the keyboard, and the
        // popup, like any menu once an entry is chosen, closes; a Qt popup
        // would stay over a window that was open already.
        if (!menuWindow_->isStandalone()) menuWindow_->hide();
        settingsWindow_->activateWindow();
      };
      environment.terminate = [this] { quit(); };
      return new MenuContent(*model_, *updater, std::move(environment), std::nullopt,
                             std::nullopt);
    }
    return waitingSummary(*model_, QStringLiteral("menuContent"));
  }
  auto* prompt = new QWidget;
  prompt->setObjectName(QStringLiteral("agreementPrompt"));
  auto* column = new QVBoxLayout(prompt);
  column->setSpacing(12);
  column->setContentsMargins(16, 16, 16, 16);
  column->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  column->addWidget(new QLabel(tr("Agree to the orvane licence to continue.")));
  auto* read = new QPushButton(tr("Read agreement…"));
  read->setObjectName(QStringLiteral("readAgreement"));
  connect(read, &QPushButton::clicked, model_.get(), &AppModel::showAgreement);
  column->addWidget(read, 0, Qt::AlignLeft);
  auto* quitButton = new QPushButton(tr("Quit"));
  quitButton->setObjectName(QStringLiteral("quit"));
  connect(quitButton, &QPushButton::clicked, this, [this] { quit(); });
  column->addWidget(quitButton, 0, Qt::AlignLeft);
  return prompt;
}

QWidget* OrvaneApp::settingsContent() {
  if (model_->hasAcceptedAgreement()) {
    if (Updater* updater = model_->updater()) {
      auto* view = new SettingsView(*model_, *updater);
      view->setPromptShownElsewhere([this] { return settingsPromptElsewhere_; });
      return view;
    }
    return waitingSummary(*model_, QStringLiteral("settingsView"));
  }
  auto* view = new AgreementView(*model_);
  connect(view, &AgreementView::quitRequested, this, [this] { quit(); });
  return view;
}

}  // namespace orvane
