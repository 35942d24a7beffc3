/*
 * Builds the step that lists the searched folders with unread parts and, below them, a box for
 * each repository being added. The step's display() hands each new draft to two keyed columns,
 * which fill one group per folder and one box per repository; a box does the same for its
 * findings. Clicks leave through callbacks, and their effects come back as a later display().
 * Ignored folder issues are not kept here but in a record reached through a read and write pair,
 * and changes to it that arise during a draw are queued in pending_ until the draw ends.
 */
#include "app/ui/setup/onboarding_problems_view.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/core/foundation/shown_text.h"
#include "app/ui/setup/onboarding_added_rows.h"
#include "app/ui/setup/onboarding_labels.h"
#include "app/ui/view_style.h"

namespace orvane {

OnboardingSourceProblemsView::OnboardingSourceProblemsView(Actions actions, QWidget* parent)
    : QGroupBox(tr("Folder access"), parent), actions_(std::move(actions)), root_{} {
  setObjectName(QStringLiteral("folderAccess"));
  entries_ = setup::boxColumn(this, 12);
}

void OnboardingSourceProblemsView::display(const OnboardingRoot& root,
                                           const std::optional<QUuid>& jobID) {
  // The first root is taken over without comparison. Compared with the empty jobID_, a search
  // already running would count as new and wipe the issues ignored for it.
  if (!shown_) {
    shown_ = true;
    root_ = root;
    jobID_ = jobID;
    showEntries();
    return render();
  }
  const bool issuesChanged = root.issues != root_.issues;
  // True for a change from no job to A or from A to B; false while A goes on and when it ends, so
  // a finished search leaves the ignored issues alone.
  const bool searchStarted = jobID.has_value() && jobID != jobID_;
  // When called from the step's display() this is only queued, so render() below still sees the
  // old record.
  if (searchStarted) actions_.searchStarted();
  // Open guidance is remembered by position, and after a change another issue may stand at that
  // position.
  if (searchStarted || issuesChanged) resolving_.clear();
  root_ = root;
  jobID_ = jobID;
  // Needs root_ already replaced. It keeps one widget per issue, and render() relies on that when
  // it uses a widget's position to index the issues.
  if (issuesChanged) showEntries();
  render();
}

// Matches the number of entries by adding or dropping at the end, then rewrites the texts of all.
// Going from three issues to one discards positions 2 and 1; going back makes them anew, so an
// entry's position never changes during its life.
void OnboardingSourceProblemsView::showEntries() {
  while (widgets_.size() > root_.issues.size()) setup::discard(widgets_.takeLast().widget);
  while (widgets_.size() < root_.issues.size()) {
    entries_->addWidget(makeEntry(int(widgets_.size())));
  }
  for (qsizetype i = 0; i < widgets_.size(); ++i) {
    widgets_[i].path->setText(shownLine(root_.issues[i].path));
    widgets_[i].error->setDetails(shownText(root_.issues[i].error));
  }
}

QWidget* OnboardingSourceProblemsView::makeEntry(int position) {
  auto* entry = new QWidget;
  entry->setObjectName(QStringLiteral("folderIssue"));
  auto* lines = new QVBoxLayout(entry);
  lines->setContentsMargins(0, 0, 0, 0);
  lines->setSpacing(8);
  auto* path = new setup::SelectableText({}, QStringLiteral("issuePath"), TextSize::Body);
  lines->addWidget(path);
  lines->addWidget(setup::text(
      tr("This folder was not fully searched. Known selected repositories can still be saved."),
      QStringLiteral("issueNote")));
  auto* choices = new QHBoxLayout;
  QLabel* ignored = setup::text(tr("Ignored for this setup"), QStringLiteral("issueIgnored"),
                                TextSize::Caption);
  QPushButton* ignore = setup::button(tr("Ignore"), QStringLiteral("ignoreIssue"));
  QPushButton* resolve = setup::button(tr("Resolve…"), QStringLiteral("resolveIssue"));
  choices->addWidget(ignored, 1);
  choices->addWidget(ignore);
  choices->addWidget(resolve);
  choices->addStretch(1);
  lines->addLayout(choices);
  auto* error = new setup::DetailsDisclosure({});
  lines->addWidget(error);

  auto* guidance = new QWidget;
  guidance->setObjectName(QStringLiteral("issueGuidance"));
  auto* guide = new QVBoxLayout(guidance);
  guide->setContentsMargins(0, 0, 0, 0);
  guide->setSpacing(8);
  guide->addWidget(setup::text(tr("Reconnect the drive or grant folder access, then check "
                                  "again. You can choose another folder or remove this source."),
                               QStringLiteral("issueGuidanceText")));
  auto* buttons = new QHBoxLayout;
  QPushButton* open = setup::button(tr("Open folder"), QStringLiteral("openFolder"));
  QPushButton* check = setup::button(tr("Check again"), QStringLiteral("checkSource"));
  QPushButton* choose = setup::button(tr("Choose another folder…"),
                                      QStringLiteral("chooseFolder"));
  QPushButton* remove = setup::button(tr("Remove source"), QStringLiteral("removeSource"));
  for (QPushButton* b : {open, check, choose, remove}) buttons->addWidget(b);
  buttons->addStretch(1);
  guide->addLayout(buttons);
  lines->addWidget(guidance);
  // The order must match the fields of Entry: several share a type, so two swapped ones would
  // still compile.
  widgets_.append({entry, path, error, ignored, ignore, resolve, guidance, check});

  // The issue at this position when the button is pressed.
  connect(ignore, &QPushButton::clicked, this, [this, position] {
    if (position < root_.issues.size()) actions_.ignore(root_.issues[position]);
  });
  connect(resolve, &QPushButton::clicked, this, [this, position] {
    resolving_.insert(position);  // only opens
    render();
  });
  // These four take no position: they act on the whole source, so "Open folder" opens the searched
  // root rather than the folder named in the entry.
  connect(open, &QPushButton::clicked, this, [this] { actions_.open(); });
  connect(check, &QPushButton::clicked, this, [this] { actions_.check(); });
  connect(choose, &QPushButton::clicked, this, [this] { actions_.addFolders(); });
  connect(remove, &QPushButton::clicked, this, [this] { actions_.remove(); });
  return entry;
}

void OnboardingSourceProblemsView::render() {
  for (qsizetype i = 0; i < widgets_.size(); ++i) {
    const bool ignored = actions_.isIgnored(root_.issues[i]);
    const Entry& entry = widgets_[i];
    entry.ignored->setVisible(ignored);
    entry.ignore->setVisible(!ignored);
    entry.resolve->setVisible(!ignored);
    // Ignoring hides open guidance but leaves its position in the set, so it is open again if the
    // issue stops being ignored before the set is cleared.
    entry.guidance->setVisible(!ignored && resolving_.contains(int(i)));
    entry.check->setEnabled(root_.status != OnboardingSearchStatus::Searching);
  }
}

// findings_ begins as a null placeholder because its container is only made in the body, and id_
// is empty until display() sets it.
OnboardingProblemsRepositoryBox::OnboardingProblemsRepositoryBox(
    const OnboardingProblemActions& actions, QWidget* parent)
    : QGroupBox(parent),
      actions_(actions),
      label_(new OnboardingRepositoryLabel({})),
      message_(setup::text({}, QStringLiteral("repositoryMessage"), TextSize::Caption)),
      check_(new OnboardingCheckLabel(OnboardingCheckStatus::Pending)),
      failure_(new QWidget),
      error_(new setup::DetailsDisclosure({})),
      findings_(nullptr, nullptr),
      checkAgain_(setup::button(tr("Check again"), QStringLiteral("checkRepository"))) {
  setObjectName(QStringLiteral("repositoryBox"));
  QVBoxLayout* column = setup::boxColumn(this, 12);
  column->addWidget(label_);
  column->addWidget(message_);
  column->addWidget(check_);
  auto* failure = new QVBoxLayout(failure_);
  failure->setContentsMargins(0, 0, 0, 0);
  failure->addWidget(setup::text(
      tr("This repository could not be checked. You can still finish setup."),
      QStringLiteral("checkFailed")));
  failure->addWidget(error_);
  column->addWidget(failure_);
  auto [container, rows] = setup::column(QStringLiteral("findings"), 12);
  column->addWidget(container);
  findings_ = setup::KeyedColumn<QString, OnboardingProblemRow>(container, rows);
  column->addWidget(checkAgain_, 0, Qt::AlignLeading);
  connect(checkAgain_, &QPushButton::clicked, this, [this] { actions_.checkRepository(id_); });
}

void OnboardingProblemsRepositoryBox::display(const OnboardingDraft& draft,
                                              const OnboardingScreenContext& context,
                                              const OnboardingRow& row,
                                              const QList<OnboardingReviewStatus>& statuses) {
  id_ = row.id();
  label_->setRepository(row.repository);
  const auto message = context.repositoryMessages.constFind(row.id());
  message_->setVisible(message != context.repositoryMessages.cend());
  if (message != context.repositoryMessages.cend()) message_->setText(*message);
  check_->setStatus(row.check);
  failure_->setVisible(row.error.has_value());
  error_->setDetails(shownText(row.error.value_or(QString())));
  const QList<OnboardingFinding> findings =
      row.inspection ? row.inspection->findings : QList<OnboardingFinding>();
  QStringList ids;
  for (const OnboardingFinding& finding : findings) ids.append(finding.id);
  // The ids and the findings share one order, which lets the second callback index the findings
  // with i. It refers to locals of this call and must not be kept by show().
  findings_.show(
      ids, [this](qsizetype) { return new OnboardingProblemRow(actions_); },
      [&](OnboardingProblemRow* shown, qsizetype i) {
        shown->display(draft, row, findings[i], statuses);
      });
  checkAgain_->setVisible(row.check != OnboardingCheckStatus::Checking);
}

// The two columns begin as null placeholders and get their containers in the body. The closing
// display() already reads the dismissals, so the binding has to work during construction.
OnboardingProblemsView::OnboardingProblemsView(
    const OnboardingDraft& draft, OnboardingDismissalsBinding sourceDismissals,
    const OnboardingScreenContext& context, const QList<OnboardingReviewStatus>& reviewStatuses,
    OnboardingProblemActions actions, std::function<void()> back, std::function<void()> next,
    std::function<void()> cancel, QWidget* parent)
    : OnboardingStepLayout(4, tr("A few things to check"),
                           tr("You can finish now and come back to these later."), parent),
      dismissals_(std::move(sourceDismissals)),
      actions_(std::move(actions)),
      accessSummary_(setup::text({}, QStringLiteral("accessSummary"))),
      sources_(nullptr, nullptr),
      boxes_(nullptr, nullptr),
      nothingSelected_(setup::text(tr("No repositories selected. You can set up later."),
                                   QStringLiteral("nothingSelected"))) {
  setObjectName(QStringLiteral("problemsView"));
  // Holds one line's room while the summary is empty, so a text that arrives later does not push
  // the groups down.
  accessSummary_->setMinimumHeight(accessSummary_->fontMetrics().height());
  addEntry(accessSummary_);
  {
    auto [container, column] = setup::column(QStringLiteral("folderAccessGroups"), kEntrySpacing);
    addEntry(container);
    sources_ = setup::KeyedColumn<QUuid, OnboardingSourceProblemsView>(container, column);
  }
  {
    auto [container, column] = setup::column(QStringLiteral("repositoryBoxes"), kEntrySpacing);
    addEntry(container);
    boxes_ = setup::KeyedColumn<QString, OnboardingProblemsRepositoryBox>(container, column);
  }
  addEntry(nothingSelected_);
  addEntry(setup::secondaryText(
      tr("Ignore leaves your work unchanged. New checks show findings again. Reviews run only "
         "after saving and a fresh confirmation; Finish never runs repairs."),
      QStringLiteral("problemsCaption"), TextSize::Caption));
  addNavigation(std::move(back), std::move(next), std::move(cancel));
  display(draft, context, reviewStatuses);
}

// Reads the record, changes the copy and writes it back whole. The write can make the host draw
// again, so during a draw the change is queued; run at once it could re-enter display() while a
// column is being filled.
void OnboardingProblemsView::changeDismissals(
    const std::function<void(OnboardingSourceIssueDismissals&)>& change) {
  if (drawing_) {
    pending_.append(change);
    return;
  }
  // Read only now, not when the change was queued, so of two waiting changes the second builds on
  // what the first wrote.
  OnboardingSourceIssueDismissals changed = dismissals_.read();
  change(changed);
  dismissals_.write(changed);
}

void OnboardingProblemsView::display(const OnboardingDraft& draft,
                                     const OnboardingScreenContext& context,
                                     const QList<OnboardingReviewStatus>& reviewStatuses) {
  // Set before the groups are drawn, because their callbacks look up the session through this
  // field.
  session_ = draft.session();
  drawing_ = true;
  setEnabled(draft.phase() == OnboardingPhase::Editing);
  accessSummary_->setText(context.accessSummary);

  QList<const OnboardingRoot*> roots;
  QList<QUuid> rootIDs;
  for (const OnboardingRoot& root : draft.roots()) {
    if (root.issues.isEmpty()) continue;
    roots.append(&root);
    rootIDs.append(root.id);
  }
  sources_.show(
      rootIDs,
      [&](qsizetype i) {
        const QUuid id = rootIDs[i];
        const QString path = roots[i]->path;
        // Looks the session up at each call: a group kept across drafts then uses the latest
        // session, not the one it was made under.
        auto session = [this] { return session_; };
        OnboardingSourceProblemsView::Actions actions{
            .isIgnored =
                [this, id, session](const OnboardingIssue& issue) {
                  return dismissals_.read().contains(issue, id, session());
                },
            .ignore =
                [this, id, session](const OnboardingIssue& issue) {
                  changeDismissals([issue, id, session](OnboardingSourceIssueDismissals& d) {
                    d.ignore(issue, id, session());
                  });
                },
            .searchStarted =
                [this, id, session] {
                  changeDismissals([id, session](OnboardingSourceIssueDismissals& d) {
                    d.searchStarted(id, session());
                  });
                },
            .check =
                [this, id, session] {
                  // Forgets the ignored issues before asking for the check; the draw that first
                  // shows the new job forgets them once more through searchStarted.
                  changeDismissals([id, session](OnboardingSourceIssueDismissals& d) {
                    d.searchStarted(id, session());
                  });
                  actions_.checkSource(OnboardingScope::root(id));
                },
            .remove = [this, id] { actions_.removeSource(OnboardingScope::root(id)); },
            .addFolders = [this] { actions_.addFolders(); },
            .open = [this, path] { actions_.openFolder(path); },
        };
        return new OnboardingSourceProblemsView(std::move(actions));
      },
      [&](OnboardingSourceProblemsView* group, qsizetype i) {
        const auto job = draft.liveJobs().constFind(OnboardingScope::root(rootIDs[i]));
        group->display(*roots[i], job == draft.liveJobs().cend() ? std::nullopt
                                                                 : std::optional<QUuid>(job->id));
      });

  const QList<OnboardingRow> rows = addedRows(draft);
  boxes_.show(
      idsOf(rows), [this](qsizetype) { return new OnboardingProblemsRepositoryBox(actions_); },
      [&](OnboardingProblemsRepositoryBox* box, qsizetype i) {
        box->display(draft, context, rows[i], reviewStatuses);
      });
  nothingSelected_->setVisible(draft.selectedIDs().isEmpty());
  // Must be cleared before the queue is run, or changeDismissals() would queue each change again.
  drawing_ = false;
  // Changes asked for while drawing (a new search forgets its ignored
  // issues) go out now; the host may draw again for them.
  const auto pending = std::exchange(pending_, {});
  // The queue was moved out first: a write may lead to another display(), which runs its own
  // queue, and this loop must neither repeat those changes nor walk a list that is changing.
  for (const auto& change : pending) changeDismissals(change);
}

}  // namespace orvane
