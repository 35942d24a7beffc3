#include "app/ui/setup/onboarding_window.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/ui/setup/onboarding_coordinator.h"

namespace orvane {
namespace {

using Step = OnboardingCoordinator::Step;

QString statusWords(OnboardingSearchStatus status) {
  switch (status) {
    case OnboardingSearchStatus::Searching:
      return QObject::tr("searching");
    case OnboardingSearchStatus::Partial:
      return QObject::tr("not fully searched");
    case OnboardingSearchStatus::Complete:
      return QObject::tr("searched");
  }
  return {};
}

QString findText(const OnboardingSelectionSnapshot& snapshot) {
  if (snapshot.roots.isEmpty()) return QObject::tr("Add the folders that hold your projects.");
  QStringList lines;
  for (const OnboardingSelectionSnapshot::Root& root : snapshot.roots) {
    lines.append(QObject::tr("%1 · %2 · %3 found")
                     .arg(root.path, statusWords(root.status))
                     .arg(root.foundCount));
    for (const OnboardingIssue& issue : root.issues) lines.append(QStringLiteral("    ") + issue.path + QStringLiteral(": ") + issue.error);
  }
  return lines.join(QLatin1Char('\n'));
}

QString chooseText(const OnboardingSelectionSnapshot& snapshot) {
  QStringList lines;
  for (const OnboardingSelectionSnapshot::Row& row : snapshot.rows) {
    lines.append((row.selected ? QStringLiteral("[x] ") : QStringLiteral("[ ] ")) + row.name +
                 QStringLiteral(" · ") + row.summary + QStringLiteral("\n      ") + row.path);
  }
  for (const OnboardingSelectionSnapshot::Row& row : snapshot.alreadyWatching) {
    lines.append(QObject::tr("Watched already: %1").arg(row.name));
  }
  lines.append(QObject::tr("%1 of %2 chosen").arg(snapshot.selectedCount).arg(snapshot.totalCount));
  return lines.join(QLatin1Char('\n'));
}

QString chosenText(const OnboardingDraft& draft, bool findings) {
  QStringList lines;
  for (const OnboardingRow& row : OnboardingCompletionState(draft).rows) {
    lines.append(row.repository.name + QStringLiteral("  ") + row.repository.path);
    if (!findings) continue;
    if (row.error) lines.append(QStringLiteral("    ") + *row.error);
    for (const OnboardingFinding& finding : row.inspection ? row.inspection->findings
                                                           : QList<OnboardingFinding>{}) {
      lines.append(QStringLiteral("    ") + finding.message);
    }
  }
  return lines.isEmpty() ? QObject::tr("No repositories selected. You can set up later.")
                         : lines.join(QLatin1Char('\n'));
}

QString doneText(const OnboardingCoordinator& coordinator) {
  const OnboardingDraft& draft = coordinator.draft();
  const OnboardingCompletionState state(draft, coordinator.sourceDismissals());
  QStringList lines{chosenText(draft, false),
                    QObject::tr("%1 findings need attention · %2 checks incomplete")
                        .arg(state.attentionCount)
                        .arg(state.incompleteCheckCount)};
  if (draft.phase() == OnboardingPhase::Saved) {
    lines.prepend(QObject::tr("Watching %1 repositories").arg(state.watchedCount));
  }
  if (draft.phase() == OnboardingPhase::Saving) lines.append(QObject::tr("Saving your selection…"));
  if (draft.saveError()) {
    lines.append(QObject::tr("Your selection could not be saved. Your draft is kept."));
    lines.append(*draft.saveError());
  }
  return lines.join(QStringLiteral("\n\n"));
}

QString titleOf(Step step, OnboardingPhase phase) {
  switch (step) {
    case Step::Find:
      return QObject::tr("Find your repositories");
    case Step::Choose:
      return QObject::tr("Choose what to watch");
    case Step::Safety:
      return QObject::tr("Keep your work safe");
    case Step::Findings:
      return QObject::tr("A few things to check");
    case Step::Done:
      return phase == OnboardingPhase::Saved ? QObject::tr("You\u2019re ready")
                                             : QObject::tr("Ready to watch");
  }
  return {};
}

}  // namespace

struct OnboardingWindow::Parts {
  QLabel* counter = nullptr;
  QLabel* title = nullptr;
  QLabel* body = nullptr;
  QPushButton* addFolders = nullptr;
  QPushButton* cancel = nullptr;
  QPushButton* back = nullptr;
  QPushButton* next = nullptr;
  QPushButton* finish = nullptr;
  QPushButton* reviewRepairs = nullptr;
  QPushButton* openMenu = nullptr;
  QPushButton* done = nullptr;
};

OnboardingWindow::OnboardingWindow(OnboardingCoordinator& coordinator, QWidget* parent)
    : QWidget(parent, Qt::Window), coordinator_(coordinator), parts_(new Parts) {
  setObjectName(QStringLiteral("setupWindow"));
  setWindowTitle(tr("orvane Setup"));
  setMinimumSize(660, 500);
  resize(760, 600);

  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(24, 24, 24, 20);
  column->setSpacing(18);
  parts_->counter = new QLabel;
  parts_->counter->setForegroundRole(QPalette::PlaceholderText);
  column->addWidget(parts_->counter);
  parts_->title = new QLabel;
  QFont heading = parts_->title->font();
  heading.setBold(true);
  heading.setPointSizeF(heading.pointSizeF() * 1.6);
  parts_->title->setFont(heading);
  column->addWidget(parts_->title);
  parts_->body = new QLabel;
  parts_->body->setWordWrap(true);
  parts_->body->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  parts_->body->setTextInteractionFlags(Qt::TextSelectableByMouse);
  auto* scroll = new QScrollArea;
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidget(parts_->body);
  column->addWidget(scroll, 1);

  auto* footer = new QHBoxLayout;
  footer->setSpacing(12);
  const auto button = [&](const QString& text, const char* name, auto action) {
    auto* made = new QPushButton(text);
    made->setObjectName(QString::fromLatin1(name));
    connect(made, &QPushButton::clicked, &coordinator_, action);
    footer->addWidget(made);
    return made;
  };
  parts_->cancel = button(tr("Cancel setup"), "cancelSetup", &OnboardingCoordinator::cancel);
  parts_->back = button(tr("Back"), "back", &OnboardingCoordinator::back);
  parts_->addFolders = button(tr("Add folders…"), "addFolders", &OnboardingCoordinator::chooseFolders);
  parts_->reviewRepairs =
      button(tr("Review repairs"), "reviewRepairs", &OnboardingCoordinator::reviewRepairs);
  footer->addStretch(1);
  parts_->openMenu = button(tr("Open menu"), "openMenu", &OnboardingCoordinator::openMenu);
  parts_->next = button(tr("Next"), "next", &OnboardingCoordinator::next);
  parts_->finish = button(tr("Finish"), "finish", &OnboardingCoordinator::finish);
  parts_->done = button(tr("Done"), "done", &OnboardingCoordinator::close);
  column->addLayout(footer);

  for (auto changed : {&OnboardingCoordinator::draftChanged, &OnboardingCoordinator::snapshotChanged,
                       &OnboardingCoordinator::stepChanged}) {
    connect(&coordinator_, changed, this, &OnboardingWindow::present);
  }
  connect(&coordinator_, &OnboardingCoordinator::closed, this, &QWidget::close);
  present();
}

OnboardingWindow::~OnboardingWindow() { delete parts_; }

void OnboardingWindow::closeEvent(QCloseEvent* event) {
  coordinator_.close();
  event->accept();
}

void OnboardingWindow::present() {
  const Step step = coordinator_.step();
  const OnboardingDraft& draft = coordinator_.draft();
  const bool editing = draft.phase() == OnboardingPhase::Editing;
  const bool saved = draft.phase() == OnboardingPhase::Saved;
  parts_->counter->setText(tr("Step %1 of 5").arg(int(step)));
  parts_->title->setText(titleOf(step, draft.phase()));
  const std::optional<OnboardingSelectionSnapshot>& snapshot = coordinator_.snapshot();
  switch (step) {
    case Step::Find:
      parts_->body->setText(snapshot ? findText(*snapshot)
                                     : tr("Add the folders that hold your projects."));
      break;
    case Step::Choose:
      parts_->body->setText(snapshot ? chooseText(*snapshot) : QString());
      break;
    case Step::Safety:
      parts_->body->setText(coordinator_.context().accessSummary + QStringLiteral("\n\n") +
                            chosenText(draft, false));
      break;
    case Step::Findings:
      parts_->body->setText(chosenText(draft, true));
      break;
    case Step::Done:
      parts_->body->setText(doneText(coordinator_));
      break;
  }
  parts_->addFolders->setVisible(step <= Step::Choose);
  parts_->addFolders->setEnabled(editing);
  parts_->cancel->setVisible(!saved);
  parts_->cancel->setEnabled(editing);
  parts_->back->setVisible(!saved && step != Step::Find);
  parts_->back->setEnabled(editing);
  parts_->next->setVisible(step != Step::Done);
  parts_->next->setEnabled(editing);
  parts_->finish->setVisible(step == Step::Done && !saved);
  parts_->finish->setEnabled(editing);
  parts_->finish->setText(OnboardingCompletionState(draft).finishTitle);
  parts_->reviewRepairs->setVisible(saved && !draft.reviews().isEmpty());
  parts_->openMenu->setVisible(saved && coordinator_.canOpenMenu());
  parts_->done->setVisible(saved);
}

}  // namespace orvane
