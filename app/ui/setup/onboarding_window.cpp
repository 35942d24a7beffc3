/*
 * Hosts the setup steps as pages of one window and keeps the shown page in line with the
 * coordinator. What the user does goes through lambdas to coordinator methods; changes come back
 * as coordinator signals, which redraw the current step if it shows the changed value. Hidden
 * pages may hold old values until showStep() redraws them on their turn. The coordinator is held
 * by reference and must outlive the window.
 */
#include "app/ui/setup/onboarding_window.h"

#include <QCloseEvent>
#include <QVBoxLayout>

#include "app/ui/setup/onboarding_coordinator.h"
#include "app/ui/setup/onboarding_done_view.h"
#include "app/ui/setup/onboarding_find_view.h"
#include "app/ui/setup/onboarding_problems_view.h"
#include "app/ui/setup/onboarding_review_view.h"
#include "app/ui/setup/onboarding_safety_view.h"
#include "app/ui/setup/onboarding_selection_step.h"

namespace orvane {
namespace {

using Step = OnboardingCoordinator::Step;

/// The coordinator's snapshot; until its first is in, one built here of
/// the draft as it is, so the window opens showing the setup at once.
OnboardingSelectionSnapshot firstSelection(const OnboardingCoordinator& coordinator) {
  if (coordinator.snapshot()) return *coordinator.snapshot();
  // The result is taken on the spot, so the constructor goes no further until a snapshot exists.
  return OnboardingSelectionSnapshot::make(coordinator.draft(), coordinator.filter()).result();
}

}  // namespace

OnboardingWindow::OnboardingWindow(OnboardingCoordinator& coordinator, QWidget* parent)
    : QWidget(parent, Qt::Window), coordinator_(coordinator), steps_(new QStackedWidget) {
  setObjectName(QStringLiteral("setupWindow"));
  setWindowTitle(tr("orvane Setup"));
  setMinimumSize(660, 500);
  resize(760, 600);

  // The lambdas copy this pointer and run long after the constructor has returned, so they must
  // not capture its locals by reference.
  OnboardingCoordinator* host = &coordinator_;
  auto back = [host] { host->back(); };
  auto next = [host] { host->next(); };
  auto cancel = [host] { host->cancel(); };
  auto sendSelection = [host](const OnboardingSelectionIntent& intent) { host->send(intent); };
  const OnboardingSelectionSnapshot snapshot = firstSelection(coordinator_);
  const OnboardingDraft& draft = coordinator_.draft();
  const OnboardingScreenContext context = coordinator_.context();

  findView_ = new OnboardingFindView(snapshot, coordinator_.filter(), sendSelection);
  // The null `back` becomes an empty function, so the footer of this first step gets no "Back"
  // button.
  find_ = new OnboardingSelectionStep(findView_, nullptr, next, cancel);
  chooseView_ = new OnboardingReviewView(snapshot, coordinator_.filter(), sendSelection);
  choose_ = new OnboardingSelectionStep(chooseView_, back, next, cancel);
  safety_ = new OnboardingSafetyView(
      draft, context, [host](const OnboardingSafetyIntent& intent) { host->send(intent); }, back,
      next, cancel);
  // Dismissals are passed as a getter and a setter rather than a value, so the view can ask for
  // the current ones at any time; display() for this step therefore takes none.
  problems_ = new OnboardingProblemsView(
      draft,
      OnboardingDismissalsBinding{
          [host] { return host->sourceDismissals(); },
          [host](const OnboardingSourceIssueDismissals& dismissals) {
            host->setSourceDismissals(dismissals);
          }},
      context, coordinator_.reviewStatuses(),
      OnboardingProblemActions{
          .requestAvailability =
              [host](const OnboardingReview& review) { host->requestReviewAvailability(review); },
          .send = [host](const OnboardingProblemIntent& intent) { host->send(intent); },
          .checkRepository = [host](const QString& id) { host->checkRepository(id); },
          .checkSource = [host](const OnboardingScope& scope) { host->checkSource(scope); },
          .removeSource = [host](const OnboardingScope& scope) { host->removeSource(scope); },
          .addFolders = [host] { host->chooseFolders(); },
          .openFolder = [host](const QString& path) { host->openFolder(path); },
      },
      back, next, cancel);
  // canOpenMenu() is asked once, here; when it is false the view receives an empty function as its
  // menu action.
  done_ = new OnboardingDoneView(
      draft, context, coordinator_.sourceDismissals(), coordinator_.savedRepositoryCount(),
      OnboardingDoneActions{
          .finish = [host] { host->finish(); },
          .back = back,
          .cancel = cancel,
          .reviewRepairs = [host] { host->reviewRepairs(); },
          .openMenu = coordinator_.canOpenMenu() ? std::function<void()>([host] { host->openMenu(); })
                                                 : std::function<void()>(),
          .close = [host] { host->close(); },
      });
  // The order must follow the numbering of Step, since showStep() uses the step's value less 1 as
  // the page index: value 1 shows page 0, find_, and value 5 shows page 4, done_.
  for (QWidget* step : std::initializer_list<QWidget*>{find_, choose_, safety_, problems_, done_}) {
    steps_->addWidget(step);
  }
  auto* frame = new QVBoxLayout(this);
  frame->setContentsMargins(0, 0, 0, 0);
  frame->addWidget(steps_);

  // Each step is drawn again only when something it shows changed.
  const auto redrawOn = [this](auto signal, QList<Step> shownOn) {
    // The list is copied into the lambda because the argument is gone by the time a signal
    // arrives. The step is read at that moment: a draft change while the choose step is up redraws
    // nothing.
    connect(&coordinator_, signal, this, [this, shownOn] {
      if (shownOn.contains(coordinator_.step())) redraw();
    });
  };
  // The find and choose views draw from the snapshot and the filter, so they listen for these two
  // and not for draftChanged; the later steps take the draft itself.
  redrawOn(&OnboardingCoordinator::snapshotChanged, {Step::Find, Step::Choose});
  redrawOn(&OnboardingCoordinator::filterChanged, {Step::Find, Step::Choose});
  redrawOn(&OnboardingCoordinator::draftChanged, {Step::Safety, Step::Findings, Step::Done});
  redrawOn(&OnboardingCoordinator::reviewStatusesChanged, {Step::Findings});
  redrawOn(&OnboardingCoordinator::sourceDismissalsChanged, {Step::Findings, Step::Done});
  redrawOn(&OnboardingCoordinator::repairsChanged, {Step::Done});
  // Kept apart from redrawOn because it must run whichever step is shown: showStep() does not
  // refresh the footers, so they have to be right before their page comes up.
  connect(&coordinator_, &OnboardingCoordinator::draftChanged, this,
          &OnboardingWindow::enableNavigation);
  connect(&coordinator_, &OnboardingCoordinator::stepChanged, this, &OnboardingWindow::showStep);
  // Closing the widget runs closeEvent(), which calls the coordinator's close() again, so that
  // method must bear a repeated call.
  connect(&coordinator_, &OnboardingCoordinator::closed, this, &QWidget::close);
  enableNavigation();
  showStep();
}

OnboardingWindow::~OnboardingWindow() = default;

void OnboardingWindow::closeEvent(QCloseEvent* event) {
  coordinator_.close();
  event->accept();
}

void OnboardingWindow::showStep() {
  // Drawn before the switch, so the new page does not appear with values from its last showing.
  redraw();
  steps_->setCurrentIndex(int(coordinator_.step()) - 1);
}

void OnboardingWindow::redraw() {
  const OnboardingDraft& draft = coordinator_.draft();
  const std::optional<OnboardingSelectionSnapshot>& snapshot = coordinator_.snapshot();
  switch (coordinator_.step()) {
    case Step::Find:
      // With no snapshot yet, the view keeps the one it was built with.
      if (snapshot) findView_->display(*snapshot, coordinator_.filter());
      break;
    case Step::Choose:
      if (snapshot) chooseView_->display(*snapshot, coordinator_.filter());
      break;
    case Step::Safety:
      safety_->display(draft, coordinator_.context());
      break;
    case Step::Findings:
      problems_->display(draft, coordinator_.context(), coordinator_.reviewStatuses());
      break;
    case Step::Done:
      done_->display(draft, coordinator_.context(), coordinator_.sourceDismissals(),
                     coordinator_.savedRepositoryCount(), coordinator_.repairs());
      break;
  }
}

// Any phase other than Editing turns both footers off, and their Escape and Return with them.
void OnboardingWindow::enableNavigation() {
  // Steps 3 to 5 disable their own footers.
  const bool editing = coordinator_.draft().phase() == OnboardingPhase::Editing;
  find_->setNavigationEnabled(editing);
  choose_->setNavigationEnabled(editing);
}

}  // namespace orvane
