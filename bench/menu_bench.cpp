// How long the menu keeps the event loop from answering while a refresh of
// one big repository is applied to it. One repository with B branches, each
// pushed to its own bare remote (every 10th one commit ahead), is watched by
// a model over the real engine; the menu shows in its window (offscreen
// unless QT_QPA_PLATFORM says otherwise). A 1 ms timer notes every gap
// between its turns: the longest gap is the longest time the event loop was
// blocked, a time a user sees as a frozen window.
//
// Three refreshes are measured: the first (every row is new), one that finds
// the same (nothing changed) and one after five branches moved (a few rows
// changed, and their order). Usage: menu_bench [B] (default 2000);
// MENU_BENCH_EVENTS=1 also names the events that took longest to handle;
// MENU_BENCH_SETTINGS=1 keeps the settings window as well, closed, as the
// application does.

#include <QApplication>
#include <QEventLoop>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLayout>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/core/agreement/memory_agreement_store.h"
#include "app/ui/application/window_presenter.h"
#include "app/ui/menu/menu_content.h"
#include "app/ui/menu/menu_window.h"
#include "app/ui/model/app_model.h"
#include "app/ui/settings/settings_view.h"

namespace {

using namespace orvane;

constexpr char kDate[] = "1 March 2026";

class NoWindows : public WindowPresenter {
 public:
  void openAgreementWindow(AppModel&) override {}
  void frontAgreementWindow() override {}
  void closeAgreementWindow() override {}
  void activateApplication() override {}
  void chooseFolders(const QString&, std::function<void(std::optional<QStringList>)> done) override {
    done(std::nullopt);
  }
  void openFolder(const QString&) override {}
};

class ManualTimer : public RefreshTimer {
 public:
  void start(qint64, std::function<void()>) override {}
};

/// Notes how long each event took to handle, outermost deliveries only.
class TimedApplication : public QApplication {
 public:
  using QApplication::QApplication;
  bool notify(QObject* receiver, QEvent* event) override {
    if (!timing || depth_ > 0) return QApplication::notify(receiver, event);
    ++depth_;
    QElapsedTimer clock;
    clock.start();
    const int type = event->type();
    const QString what = QString::fromLatin1(receiver->metaObject()->className());
    const bool handled = QApplication::notify(receiver, event);
    const qint64 spent = clock.elapsed();
    --depth_;
    if (spent >= 3) {
      std::fprintf(stderr, "  %5lld ms  event %d to %s at %lld\n", static_cast<long long>(spent),
                   type, qPrintable(what), static_cast<long long>(since_.elapsed()));
    }
    return handled;
  }
  bool timing = false;

 private:
  int depth_ = 0;
  QElapsedTimer since_ = [] {
    QElapsedTimer started;
    started.start();
    return started;
  }();
};

/// Runs git in `folder`; stops the bench when it fails.
void git(const QString& folder, const QStringList& arguments, const QByteArray& input = {}) {
  QProcess process;
  process.setWorkingDirectory(folder);
  process.start(QStringLiteral("git"), arguments);
  if (!input.isEmpty()) process.write(input);
  process.closeWriteChannel();
  process.waitForFinished(-1);
  if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
    std::fprintf(stderr, "git %s failed: %s\n", qPrintable(arguments.join(' ')),
                 process.readAllStandardError().constData());
    std::exit(1);
  }
}

QString output(const QString& folder, const QStringList& arguments) {
  QProcess process;
  process.setWorkingDirectory(folder);
  process.start(QStringLiteral("git"), arguments);
  process.waitForFinished(-1);
  return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

/// The workspace: `root`/work/big, a clone of `root`/remote.git, with
/// `branches` branches pushed and tracked; every 10th is one commit ahead.
/// Returns the commit one ahead of main, for later moves.
QString buildWorkspace(const QString& root, int branches) {
  QDir(root).mkpath(QStringLiteral("work/big"));
  git(root, {"init", "-q", "--bare", "-b", "main", "remote.git"});
  const QString work = root + "/work/big";
  git(work, {"init", "-q", "-b", "main"});
  git(work, {"remote", "add", "origin", root + "/remote.git"});
  QFile readme(work + "/README");
  readme.open(QIODevice::WriteOnly);
  readme.write("big\n");
  readme.close();
  git(work, {"add", "README"});
  git(work, {"commit", "-q", "-m", "Start"});
  const QString main = output(work, {"rev-parse", "HEAD"});
  const QString ahead =
      output(work, {"commit-tree", "-p", main, "-m", "One more", main + "^{tree}"});

  QByteArray refs;
  QByteArray tracking;
  for (int i = 0; i < branches; ++i) {
    const QByteArray name = "feature/b" + QByteArray::number(i);
    refs += "create refs/heads/" + name + " " + main.toUtf8() + "\n";
    tracking += "[branch \"" + name + "\"]\n\tremote = origin\n\tmerge = refs/heads/" + name + "\n";
  }
  git(work, {"update-ref", "--stdin"}, refs);
  git(work, {"push", "-q", "origin", "refs/heads/*:refs/heads/*"});
  git(work, {"fetch", "-q", "origin"});
  QFile config(work + "/.git/config");
  config.open(QIODevice::Append);
  config.write("[branch \"main\"]\n\tremote = origin\n\tmerge = refs/heads/main\n" + tracking);
  config.close();
  QByteArray moves;
  for (int i = 0; i < branches; i += 10) {
    moves += "update refs/heads/feature/b" + QByteArray::number(i) + " " + ahead.toUtf8() + "\n";
  }
  git(work, {"update-ref", "--stdin"}, moves);
  return ahead;
}

/// The longest gap between two turns of a 1 ms timer, from start() on.
class BlockWatch {
 public:
  BlockWatch() {
    ticker_.setTimerType(Qt::PreciseTimer);
    ticker_.setInterval(1);
    QObject::connect(&ticker_, &QTimer::timeout, [this] {
      const qint64 gap = clock_.restart();
      if (gap > 60 && qEnvironmentVariableIsSet("MENU_BENCH_EVENTS")) {
        std::fprintf(stderr, "gap of %lld ms ends here\n", static_cast<long long>(gap));
      }
      longest_ = std::max(longest_, gap);
    });
  }
  void start() {
    longest_ = 0;
    clock_.start();
    ticker_.start();
  }
  qint64 stop() {
    ticker_.stop();
    return std::max(longest_, clock_.elapsed());
  }

 private:
  QTimer ticker_;
  QElapsedTimer clock_;
  qint64 longest_ = 0;
};

/// Runs the event loop until the model's refresh has ended and the menu
/// shows a row for every branch, and half a second longer for work the menu
/// left for later turns.
void settle(AppModel& model, const MenuContent& menu) {
  QEventLoop loop;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (!model.isBusy() && menu.rows().size() == model.repositories().size()) loop.quit();
  });
  poll.start(20);
  loop.exec();
  poll.stop();
  QTimer::singleShot(500, &loop, &QEventLoop::quit);
  loop.exec();
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  std::setvbuf(stdout, nullptr, _IONBF, 0);
  TimedApplication application(argc, argv);
  application.timing = qEnvironmentVariableIsSet("MENU_BENCH_EVENTS");
  const int branches = argc > 1 ? std::atoi(argv[1]) : 2000;
  QTemporaryDir scratch;
  const QString root = scratch.path();
  std::printf("workspace of one repository with %d pushed branches...\n", branches);
  const QString ahead = buildWorkspace(root, branches);

  QFile eula(root + "/EULA.md");
  eula.open(QIODevice::WriteOnly);
  eula.write(QByteArray("# Agreement\n\nLast updated: ") + kDate + "\n");
  eula.close();
  const QString configPath = root + "/config.json";
  QFile config(configPath);
  config.open(QIODevice::WriteOnly);
  config.write("{\"watched_folders\": [\"" + root.toUtf8() + "/work\"], \"interval_seconds\": 3600}\n");
  config.close();

  Environment environment = EngineClient::processEnvironment();
  environment.insert(QStringLiteral("HOME"), root);
  environment.insert(QStringLiteral("GIT_CONFIG_NOSYSTEM"), QStringLiteral("1"));
  AppModel model(AppModelServices{
      EngineClient(QStringLiteral(ORVANE_ENGINE_PATH), configPath, environment),
      ConfigurationStore(configPath), std::make_shared<MemoryAgreementStore>(QString(kDate)),
      root, nullptr, std::make_shared<NoWindows>(), std::make_unique<ManualTimer>()});
  Updater updater(nullptr);

  // The first refresh starts with the model; the window opens meanwhile.
  MenuWindow window;
  auto* menu = new MenuContent(model, updater, MenuEnvironment{}, std::nullopt, std::nullopt);
  window.layout()->addWidget(menu);
  window.popUp(QRect(600, 0, 24, 24));
  std::unique_ptr<SettingsView> settings;
  if (qEnvironmentVariableIsSet("MENU_BENCH_SETTINGS")) {
    settings = std::make_unique<SettingsView>(model, updater);
  }

  BlockWatch watch;
  struct Step {
    const char* name;
    std::function<void()> before;
  };
  const Step steps[] = {
      {"first refresh (every row new)", [] {}},
      {"refresh, nothing changed", [&model] { model.rescan(); }},
      {"refresh, five branches moved",
       [&] {
         QByteArray moves;
         for (int i = 1; i <= 5; ++i) {
           moves += "update refs/heads/feature/b" + QByteArray::number(i * 7) + " " +
                    ahead.toUtf8() + "\n";
         }
         git(root + "/work/big", {"update-ref", "--stdin"}, moves);
         model.rescan();
       }},
  };
  std::printf("%-34s %10s %14s %8s\n", "step", "rows", "longest block", "total");
  for (const Step& step : steps) {
    QElapsedTimer total;
    total.start();
    watch.start();
    step.before();
    settle(model, *menu);
    const qint64 longest = watch.stop();
    std::printf("%-34s %10lld %11lld ms %5lld ms\n", step.name,
                static_cast<long long>(model.repositories().size()),
                static_cast<long long>(longest), static_cast<long long>(total.elapsed()));
  }
  return 0;
}
