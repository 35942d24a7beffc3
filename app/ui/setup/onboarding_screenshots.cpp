/*
 * Draws the setup window and its steps to PNG files, which needs a running QApplication. write()
 * first pictures the window over a nearly empty host, then pairs each step with the sample drafts
 * of the phases listed for it, once light and once dark. Each picture gets a newly made widget,
 * which is grown until nothing needs scrolling, drawn off screen and saved. The step widgets get
 * callbacks that do nothing outside the widget. The first failure throws and ends the run, and
 * files already saved stay.
 */
#include "app/ui/setup/onboarding_screenshots.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QSaveFile>
#include <QScrollArea>

#include <functional>
#include <memory>
#include <stdexcept>

#include "app/core/setup/onboarding_selection_snapshot.h"
#include "app/ui/setup/onboarding_coordinator.h"
#include "app/ui/setup/onboarding_done_view.h"
#include "app/ui/setup/onboarding_find_view.h"
#include "app/ui/setup/onboarding_problems_view.h"
#include "app/ui/setup/onboarding_review_view.h"
#include "app/ui/setup/onboarding_safety_view.h"
#include "app/ui/setup/onboarding_sample_drafts.h"
#include "app/ui/setup/onboarding_selection_step.h"
#include "app/ui/setup/onboarding_window.h"
#include "app/ui/view_style.h"

namespace orvane {

namespace {

// The type is local to this file, so callers can only catch it as std::runtime_error.
class RenderingFailure : public std::runtime_error {
 public:
  explicit RenderingFailure(const QString& message) : std::runtime_error(message.toStdString()) {}
};

// Starting size in logical pixels. Only the height grows afterwards, and the picture has twice as
// many pixels each way.
constexpr int kWidth = 760;
constexpr int kHeight = 600;

/// The texts a host would hand the steps beside the draft.
OnboardingScreenContext sampleContext(const OnboardingDraft& draft) {
  OnboardingScreenContext context{
      QStringLiteral("orvane reads these folders with your own access. Nothing is changed on "
                     "disk until you confirm an action."),
      {}};
  for (const OnboardingRow& row : draft.repositories()) {
    // Only this repository gets a message, so the pictures show cards both with and without one.
    if (row.repository.name == QLatin1String("internal-tools")) {
      context.repositoryMessages.insert(row.id(), QStringLiteral("Shared with the platform team."));
    }
  }
  return context;
}

/// Grows `view` until every scrolling part shows its whole content, so the
/// picture holds everything the step shows.
void showWhole(QWidget& view) {
  // Growing changes the layout, so the need is measured again each round. Content of 900 in a
  // viewport of 500 is short by 400: the view goes from 600 to 1000, and the next round finds
  // nothing missing and returns. The limit of four rounds ends the loop for a view that never
  // settles.
  for (int round = 0; round < 4; ++round) {
    // Lets pending layout and resize events take effect, as the viewport sizes read below would
    // otherwise be stale.
    QCoreApplication::processEvents();
    int missing = 0;
    for (QScrollArea* area : view.findChildren<QScrollArea*>()) {
      QWidget* content = area->widget();
      // Skips areas without content and those inside a closed section, which would make the view
      // taller for nothing visible.
      if (!content || !area->isVisibleTo(&view)) continue;
      const int width = area->viewport()->width();
      // Wrapped text needs more height the narrower it is, so such content is asked for its height
      // at the viewport's width.
      const int needed = content->hasHeightForWidth() ? content->heightForWidth(width)
                                                      : content->sizeHint().height();
      // Keeps the largest shortfall, not the sum, since one increase in height can serve several
      // areas.
      missing = std::max(missing, needed - area->viewport()->height());
    }
    if (missing <= 0) return;
    view.resize(view.width(), view.height() + missing);
  }
}

QImage rasterize(QWidget& view, bool dark) {
  view.setPalette(appearancePalette(dark));
  view.setAutoFillBackground(true);
  // Must be set before show(): the widget then gets its real layout without a window appearing.
  view.setAttribute(Qt::WA_DontShowOnScreen);
  view.resize(kWidth, kHeight);
  view.show();
  showWhole(view);
  // Sized only now, as showWhole() may have changed the height. With a pixel ratio of 2 the view
  // still paints in logical units, so 760 by 600 fills 1520 by 1200 pixels.
  QImage image(view.width() * 2, view.height() * 2, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(2);
  // A new QImage holds undefined pixels until it is filled.
  image.fill(Qt::transparent);
  view.render(&image);
  // The image is null when its memory could not be allocated, for instance for a very tall view.
  if (image.isNull()) throw RenderingFailure(QStringLiteral("A setup step could not be drawn."));
  return image;
}

QString save(const QImage& image, const QDir& directory, const QString& name) {
  const QString path = directory.filePath(name);
  // QSaveFile replaces the target only on commit(), so a failed write leaves an earlier picture as
  // it was.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit()) {
    // When the PNG encoder gives up without a file error, errorString() would explain nothing, so
    // the message names the picture instead.
    if (file.error() == QFileDevice::NoError) {
      throw RenderingFailure(QStringLiteral("Could not encode ") + name + QStringLiteral("."));
    }
    throw RenderingFailure(file.errorString());
  }
  return path;
}

struct PicturedStep {
  QString name;
  QStringList phases;
  std::function<std::unique_ptr<QWidget>(const OnboardingDraft&)> make;
};

/// Opens what a user looking closer opens first: the editors of the first
/// card, the guidance of the first finding and folder issue.
void openFirst(QWidget& view, const QStringList& buttons) {
  // A name that is not found is skipped, so one list serves every step. click() also does nothing
  // on a disabled button.
  for (const QString& name : buttons) {
    if (auto* button = view.findChild<QAbstractButton*>(name)) button->click();
  }
}

QList<PicturedStep> steps() {
  // Returns the maker for either selection screen; choose is captured by value because the maker
  // outlives this call.
  auto selection = [](bool choose) {
    // In the frame the setup window gives them, footer included.
    return [choose](const OnboardingDraft& draft) -> std::unique_ptr<QWidget> {
      const OnboardingSelectionSnapshot snapshot =
          OnboardingSelectionSnapshot::make(draft, QString()).result();
      auto ignore = [](const OnboardingSelectionIntent&) {};
      auto nothing = [] {};
      QWidget* screen = nullptr;
      if (choose) {
        screen = new OnboardingReviewView(snapshot, QString(), ignore);
      } else {
        screen = new OnboardingFindView(snapshot, QString(), ignore);
      }
      // The first screen passes an empty function where the second passes one that does nothing,
      // so the frame can tell them apart. Both sides are spelled as std::function, since a lambda
      // and an empty function share no common type here.
      auto step = std::make_unique<OnboardingSelectionStep>(
          screen, choose ? std::function<void()>(nothing) : std::function<void()>(), nothing,
          nothing);
      step->setNavigationEnabled(draft.phase() == OnboardingPhase::Editing);
      return step;
    };
  };
  auto nothing = [] {};
  return {
      {QStringLiteral("1-find"), {"searching", "found", "empty", "issues", "saving"},
       selection(false)},
      {QStringLiteral("2-choose"), {"searching", "found", "empty", "issues", "saving"},
       selection(true)},
      {QStringLiteral("3-safety"), {"found", "editing", "issues", "saving"},
       [=](const OnboardingDraft& draft) -> std::unique_ptr<QWidget> {
         return std::make_unique<OnboardingSafetyView>(
             draft, sampleContext(draft), [](const OnboardingSafetyIntent&) {}, nothing, nothing,
             nothing);
       }},
      {QStringLiteral("4-findings"), {"found", "editing", "issues", "saving"},
       [=](const OnboardingDraft& draft) -> std::unique_ptr<QWidget> {
         // Both callbacks share this object, which keeps it alive as long as either exists. Each
         // view starts with nothing dismissed.
         auto dismissals = std::make_shared<OnboardingSourceIssueDismissals>();
         OnboardingProblemActions actions{[](const OnboardingReview&) {},
                                          [](const OnboardingProblemIntent&) {},
                                          [](const QString&) {},
                                          [](const OnboardingScope&) {},
                                          [](const OnboardingScope&) {},
                                          nothing,
                                          [](const QString&) {}};
         return std::make_unique<OnboardingProblemsView>(
             draft,
             OnboardingDismissalsBinding{
                 [dismissals] { return *dismissals; },
                 [dismissals](const OnboardingSourceIssueDismissals& d) { *dismissals = d; }},
             sampleContext(draft), QList<OnboardingReviewStatus>(), actions, nothing, nothing,
             nothing);
       }},
      {QStringLiteral("5-done"), {"empty", "issues", "editing", "saving", "saved", "failed"},
       [=](const OnboardingDraft& draft) -> std::unique_ptr<QWidget> {
         return std::make_unique<OnboardingDoneView>(
             draft, sampleContext(draft), OnboardingSourceIssueDismissals(), std::nullopt,
             OnboardingDoneActions{nothing, nothing, nothing, nothing, nothing, nothing});
       }},
  };
}

// Step "3-safety" in phase "editing" gives "setup-3-safety-editing-dark.png" or the same name
// ending in "light".
QString name(const QString& step, const QString& phase, bool dark) {
  return QStringLiteral("setup-%1-%2-%3.png")
      .arg(step, phase, dark ? QStringLiteral("dark") : QStringLiteral("light"));
}

}  // namespace

QStringList OnboardingScreenshots::write(const QString& directory) {
  if (!QDir().mkpath(directory)) {
    throw RenderingFailure(QStringLiteral("Could not create ") + directory + QStringLiteral("."));
  }
  QStringList written;
  // The window itself as a new setup opens it, over a host with nothing
  // to read yet.
  for (bool dark : {false, true}) {
    // Declared before the window that refers to it, so it is destroyed after it. The settings hold
    // no watched folder.
    OnboardingCoordinator host(OnboardingHostServices{
        .reads = nullptr,
        .commits = nullptr,
        .reviews = nullptr,
        .settings = [] { return OnboardingSettings(QStringLiteral("1"), {}); },
        .watchedRepositories = {},
        .chooseFolders = {},
        .openFolder = {},
        .openMenu = {},
        .reviewRepairs = {},
        .buildSnapshot = {},
    });
    OnboardingWindow window(host);
    written.append(save(rasterize(window, dark), QDir(directory), name(QStringLiteral("window"),
                                                                       QStringLiteral("start"), dark)));
  }
  const QList<OnboardingSampleDraft> samples = OnboardingSampleDrafts::all();
  for (const PicturedStep& step : steps()) {
    for (const OnboardingSampleDraft& sample : samples) {
      if (!step.phases.contains(sample.phase)) continue;
      for (bool dark : {false, true}) {
        // Made anew for each appearance. The Customize button toggles, so a second openFirst() on
        // the same view would close the editors again.
        std::unique_ptr<QWidget> view = step.make(sample.draft);
        // Must run before rasterize(), so that the opened editors count when the view is grown.
        if (sample.phase == QLatin1String("editing") || sample.phase == QLatin1String("issues")) {
          openFirst(*view, {QStringLiteral("customize"), QStringLiteral("resolveFinding"),
                            QStringLiteral("resolveIssue")});
        }
        written.append(
            save(rasterize(*view, dark), QDir(directory), name(step.name, sample.phase, dark)));
      }
    }
  }
  // The phases listed in steps() number 5, 5, 4, 4 and 6, which makes 24 pictures per appearance;
  // with the two of the window that is 50 paths.
  return written;
}

}  // namespace orvane
