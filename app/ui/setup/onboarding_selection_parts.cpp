/*
 * Supplies the widgets that show an OnboardingSelectionSnapshot: search controls, result filter,
 * source cards, row labels and notices, plus two helpers that lay out a screen. Data flows one
 * way: display() copies the snapshot into the widgets, while clicks and typing leave as
 * OnboardingSelectionIntent values through send_. The widgets do not apply an intent themselves,
 * so they rely on a later display() to show its effect. A source card keeps its root's id from
 * display(), which must therefore run before its buttons are used.
 */
#include "app/ui/setup/onboarding_selection_parts.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/core/foundation/shown_text.h"
#include "app/ui/activity_indicator.h"
#include "app/ui/eliding_label.h"
#include "app/ui/literal_text.h"
#include "app/ui/setup/setup_symbols.h"
#include "app/ui/view_style.h"

namespace orvane {

using Intent = OnboardingSelectionIntent;

namespace {

// With an owner the layout is installed on that widget. Without one the caller must add it to
// another layout, which then takes ownership.
QHBoxLayout* row(QWidget* owner = nullptr) {
  auto* made = owner ? new QHBoxLayout(owner) : new QHBoxLayout;
  made->setContentsMargins(0, 0, 0, 0);
  return made;
}

QVBoxLayout* columnIn(QWidget* owner, int spacing) {
  auto* made = new QVBoxLayout(owner);
  made->setContentsMargins(0, 0, 0, 0);
  made->setSpacing(spacing);
  return made;
}

}  // namespace

// Add folders is a local variable because display() never changes it; the spinner, progress line
// and Stop button are members because their visibility follows the search.
OnboardingSearchControls::OnboardingSearchControls(OnboardingSelectionSend send, QWidget* parent)
    : QWidget(parent),
      send_(std::move(send)),
      spinner_(new ActivityIndicator(this)),
      progress_(new ElidingLabel(Qt::ElideMiddle, this)),
      stop_(setup::button(tr("Stop search"), QStringLiteral("stopSearch"), this)) {
  setObjectName(QStringLiteral("searchControls"));
  QPushButton* add = setup::button(tr("Add folders…"), QStringLiteral("addFolders"), this);
  spinner_->setObjectName(QStringLiteral("searchSpinner"));
  spinner_->setAccessibleName(tr("Searching folders"));
  // The label elides in the middle, so a long line keeps its beginning and the count at its end.
  secondary(styled(progress_, TextSize::Caption, QStringLiteral("searchProgress")));
  // Qt ignores the shortcut of a hidden button, so the key works only while a search is shown.
  stop_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Period));
  stop_->setToolTip(tr("Keep the results found so far"));
  QHBoxLayout* controls = row(this);
  controls->addWidget(add);
  controls->addStretch(1);
  controls->addWidget(spinner_);
  controls->addWidget(progress_);
  controls->addWidget(stop_);
  connect(add, &QPushButton::clicked, this, [this] { send_(Intent::addFolders()); });
  connect(stop_, &QPushButton::clicked, this, [this] { send_(Intent::stopSearches()); });
}

// Describes the first root that is still searching, but counts the repositories of the whole
// snapshot. With progress at /src/archive and 2 in total it gives "Looking in /src/archive… 2
// found". Before any progress is reported the root's own path stands in, and with no running
// search the line is empty.
QString OnboardingSearchControls::progressLine(const OnboardingSelectionSnapshot& snapshot) {
  for (const OnboardingSelectionSnapshot::Root& root : snapshot.roots) {
    if (!root.isSearching) continue;
    // Filled at once: a folder named with "%2" in it stays as it is.
    return tr("Looking in %1… %2 found")
        .arg(shownLine(root.progressPath.value_or(root.path)),
             QString::number(snapshot.totalCount));
  }
  return {};
}

void OnboardingSearchControls::display(const OnboardingSelectionSnapshot& snapshot) {
  // Disables the Add folders button along with the rest while the snapshot is not editable.
  setEnabled(snapshot.isEditable);
  const bool searching = snapshot.isSearching();
  spinner_->setVisible(searching);
  stop_->setVisible(searching);
  const QString line = progressLine(snapshot);
  progress_->setText(line);
  progress_->setVisible(searching && !line.isEmpty());
  // Picks the same root as progressLine() and puts its full path in the tool tip, as the label may
  // have elided it. When nothing is searching the old tip stays, but the label is hidden by then.
  for (const OnboardingSelectionSnapshot::Root& root : snapshot.roots) {
    if (root.isSearching) {
      progress_->setToolTip(literalToolTip(shownLine(root.progressPath.value_or(root.path))));
      break;
    }
  }
}

// The closing display() with an empty filter hides the Clear button until the host reports a
// filter.
OnboardingResultFilter::OnboardingResultFilter(OnboardingSelectionSend send, QWidget* parent)
    : QWidget(parent),
      send_(std::move(send)),
      field_(new QLineEdit(this)),
      clear_(setup::button(tr("Clear search"), QStringLiteral("clearSearch"), this)) {
  setObjectName(QStringLiteral("resultFilter"));
  auto* focus = new setup::SymbolButton(setup::Symbol::Magnifier, QStringLiteral("focusSearch"),
                                        this);
  focus->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
  focus->setAccessibleName(tr("Focus repository search"));
  focus->setToolTip(tr("Search repositories (Ctrl+F)"));
  field_->setObjectName(QStringLiteral("filterField"));
  field_->setPlaceholderText(tr("Search name or folder"));
  field_->setAccessibleName(tr("Filter found repositories"));
  // The field's built-in clear button stays off, as clear_ does that job.
  field_->setClearButtonEnabled(false);
  QVBoxLayout* lines = columnIn(this, 4);
  QHBoxLayout* controls = row();
  controls->addWidget(focus);
  controls->addWidget(field_, 1);
  controls->addWidget(clear_);
  lines->addLayout(controls);
  lines->addWidget(setup::secondaryText(
      tr("This filters what’s found. It does not search other folders."),
      QStringLiteral("filterCaption"), TextSize::Caption));
  connect(focus, &QAbstractButton::clicked, field_, [this] { field_->setFocus(Qt::ShortcutFocusReason); });
  // textEdited reports typing only. The setText() in display() does not emit it, so showing the
  // host's filter does not send it back.
  connect(field_, &QLineEdit::textEdited, this,
          [this](const QString& text) { send_(Intent::filter(text)); });
  connect(clear_, &QPushButton::clicked, this, [this] {
    // Only asks for an empty filter; the field itself is emptied by the display() that follows.
    send_(Intent::filter(QString()));
    // The Clear button hides once the filter is empty, so the focus goes to the field, ready for a
    // new search.
    field_->setFocus(Qt::OtherFocusReason);
  });
  display(QString());
}

void OnboardingResultFilter::display(const QString& filter) {
  // The field shows the host's text; an equal one leaves the cursor alone.
  if (field_->text() != filter) field_->setText(filter);
  // Follows the host's filter rather than the typed text, so the button appears once the filter is
  // in force.
  clear_->setVisible(!filter.isEmpty());
}

OnboardingIssueLines::OnboardingIssueLines(QWidget* parent)
    : QWidget(parent),
      path_(new setup::SelectableText({}, QStringLiteral("issuePath"), TextSize::Caption)),
      error_(new setup::SelectableText({}, QStringLiteral("issueError"), TextSize::Caption)) {
  setObjectName(QStringLiteral("sourceIssue"));
  QVBoxLayout* lines = columnIn(this, 4);
  // Replaces the zero margins set by columnIn(), which keeps neighbouring issues apart in the
  // list.
  lines->setContentsMargins(0, 4, 0, 4);
  lines->addWidget(path_);
  lines->addWidget(error_);
}

void OnboardingIssueLines::display(const OnboardingIssue& issue) {
  path_->setText(shownLine(issue.path));
  error_->setText(shownText(issue.error));
}

// watchRow_ is the parent of watch_, so it must be declared before it: members are initialised in
// the order of their declaration. issueLines_ starts with null pointers, because its container can
// only be made inside the finished disclosure group.
OnboardingSourceRow::OnboardingSourceRow(bool showParentOption, OnboardingSelectionSend send,
                                         QWidget* parent)
    : setup::RoundedPanel(Fill::ControlBackground, QStringLiteral("sourceCard"), parent),
      showParentOption_(showParentOption),
      send_(std::move(send)),
      path_(new setup::SelectableText({}, QStringLiteral("sourcePath"), TextSize::Body)),
      status_(setup::secondaryText({}, QStringLiteral("sourceStatus"), TextSize::Caption)),
      lookingIn_(new setup::WrappedText({}, QStringLiteral("sourceLookingIn"), TextSize::Caption, 2)),
      stop_(setup::button(tr("Stop"), QStringLiteral("stopSource"))),
      continue_(setup::button(tr("Continue search"), QStringLiteral("continueSource"))),
      remove_(setup::button(tr("Remove"), QStringLiteral("removeSource"))),
      issuesNote_(setup::text(
          tr("Some folders could not be read. Their contents were not fully searched."),
          QStringLiteral("sourceIssuesNote"), TextSize::Caption)),
      issues_(new setup::DisclosureGroup(tr("Details"), QStringLiteral("sourceIssues"))),
      issueLines_(nullptr, nullptr),
      watchRow_(new QWidget),
      watch_(new QCheckBox(watchRow_)),
      watchText_(new setup::WrappedText({}, QStringLiteral("watchParentText"), TextSize::Callout)) {
  secondary(lookingIn_);
  column()->setContentsMargins(12, 12, 12, 12);
  column()->setSpacing(8);
  remove_->setToolTip(tr("Keep repositories also found in another source"));

  auto* top = new QHBoxLayout;
  top->setContentsMargins(0, 0, 0, 0);
  auto* texts = new QVBoxLayout;
  texts->setSpacing(4);
  texts->addWidget(path_);
  texts->addWidget(status_);
  texts->addWidget(lookingIn_);
  top->addLayout(texts, 1);
  top->addWidget(stop_, 0, Qt::AlignTop);
  top->addWidget(continue_, 0, Qt::AlignTop);
  top->addWidget(remove_, 0, Qt::AlignTop);
  column()->addLayout(top);
  column()->addWidget(issuesNote_);
  column()->addWidget(issues_);
  // From here on the issue lines live inside the disclosure group, so closing it hides them all.
  issueLines_ = setup::keyedColumn<qsizetype, OnboardingIssueLines>(
      issues_->content(), QStringLiteral("sourceIssueLines"), issues_->content()->spacing());

  watch_->setObjectName(QStringLiteral("watchParent"));
  QHBoxLayout* watchLine = row(watchRow_);
  watchLine->addWidget(watch_, 0, Qt::AlignTop);
  watchLine->addWidget(watchText_, 1);
  // A QCheckBox cannot wrap its own caption, so the text is a separate label, and this makes a
  // click on it act on the box.
  setup::clickThrough(watchText_, watch_);
  column()->addWidget(watchRow_);

  // rootID_ is read at the click, so the intent names the source the card shows at that moment.
  connect(stop_, &QPushButton::clicked, this, [this] { send_(Intent::stopSearch(rootID_)); });
  connect(continue_, &QPushButton::clicked, this,
          [this] { send_(Intent::continueSearch(rootID_)); });
  connect(remove_, &QPushButton::clicked, this, [this] { send_(Intent::removeSource(rootID_)); });
  // Reacts to the user only; the setChecked() in display() does not emit clicked.
  connect(watch_, &QCheckBox::clicked, this,
          [this](bool watch) { send_(Intent::watchParent(rootID_, watch)); });
}

// A running search wins over whatever status says. Anything not running and not Complete counts as
// incomplete. A running root with 2 found gives "Searching · 2 found", a complete one with none
// "Search complete · 0 found".
QString OnboardingSourceRow::statusLine(const OnboardingSelectionSnapshot::Root& root) {
  const QString lead = root.isSearching ? tr("Searching · ")
                       : root.status == OnboardingSearchStatus::Complete ? tr("Search complete · ")
                                                                         : tr("Search incomplete · ");
  return lead + QString::number(root.foundCount) + tr(" found");
}

void OnboardingSourceRow::display(const OnboardingSelectionSnapshot::Root& root) {
  rootID_ = root.id;
  path_->setText(shownLine(root.path));
  status_->setText(statusLine(root));
  // Both conditions matter: a search that has not reported a folder yet has no path to show, and
  // the block below dereferences it.
  const bool looking = root.isSearching && root.progressPath.has_value();
  lookingIn_->setVisible(looking);
  if (looking) {
    // Inside this block the name stands for the folder text and hides the flag above.
    const QString looking = shownLine(*root.progressPath);
    lookingIn_->setText(tr("Looking in %1…").arg(looking));
    lookingIn_->setToolTip(literalToolTip(looking));
  }
  stop_->setVisible(root.isSearching);
  stop_->setAccessibleName(tr("Stop searching %1").arg(root.path));
  // Shown only when the search is not running, so Stop and Continue never appear together.
  continue_->setVisible(!root.isSearching && root.canContinue);
  continue_->setAccessibleName(tr("Continue searching %1").arg(root.path));
  remove_->setAccessibleName(tr("Remove source %1").arg(root.path));

  issuesNote_->setVisible(!root.issues.isEmpty());
  issues_->setVisible(!root.issues.isEmpty());
  // Issues are keyed by their position, so three issues give the keys 0, 1 and 2. A line may
  // therefore show another issue after an update, which is why its texts are set from
  // root.issues[i] each time.
  QList<qsizetype> positions;
  for (qsizetype i = 0; i < root.issues.size(); ++i) positions.append(i);
  issueLines_.show(
      positions, [](qsizetype) { return new OnboardingIssueLines; },
      [&](OnboardingIssueLines* lines, qsizetype i) { lines->display(root.issues[i]); });

  // One translated sentence serves both uses: the visible label takes the path through
  // shownLine(), the accessible name takes it as it is.
  const QString watchText = tr("Watch for new repositories in %1");
  // The option needs both the screen's consent, fixed at construction, and a root that allows it.
  watchRow_->setVisible(showParentOption_ && root.canWatchParent);
  watchText_->setText(watchText.arg(shownLine(root.path)));
  watch_->setAccessibleName(watchText.arg(root.path));
  watch_->setChecked(root.watchForNewRepositories);
}

OnboardingSelectionRowLabel::OnboardingSelectionRowLabel(QWidget* parent)
    : QWidget(parent),
      name_(new setup::WrappedText({}, QStringLiteral("rowName"), TextSize::Headline)),
      path_(setup::secondarySelectable({}, QStringLiteral("rowPath"), TextSize::Caption)),
      summary_(setup::secondaryText({}, QStringLiteral("rowSummary"), TextSize::Callout)),
      error_(new setup::DetailsDisclosure({}, TextSize::Caption)) {
  setObjectName(QStringLiteral("rowLabel"));
  // Takes the spare width of its row, so long names and paths have room before they wrap.
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  // Shown even when empty.
  summary_->setMinimumHeight(summary_->fontMetrics().height());
  QVBoxLayout* lines = columnIn(this, 4);
  lines->addWidget(name_);
  lines->addWidget(path_);
  lines->addWidget(summary_);
  lines->addWidget(error_);
}

// Name, path and error go through the display helpers, while the summary is shown as the snapshot
// made it.
void OnboardingSelectionRowLabel::display(const OnboardingSelectionSnapshot::Row& row) {
  name_->setText(shownLine(row.name));
  path_->setText(shownLine(row.path));
  summary_->setText(row.summary);
  error_->setVisible(row.error.has_value());
  // Without an error the details are set to an empty text, so an old message does not linger in
  // the hidden part.
  error_->setDetails(shownText(row.error.value_or(QString())));
}

OnboardingPartialSearchNotice::OnboardingPartialSearchNotice(QWidget* parent)
    : setup::RoundedPanel(Fill::QuaternaryFill, QStringLiteral("partialSearchNotice"), parent) {
  column()->setContentsMargins(12, 12, 12, 12);
  column()->setSpacing(4);
  column()->addWidget(setup::text(tr("Search results are incomplete"),
                                  QStringLiteral("partialSearchTitle"), TextSize::Headline));
  column()->addWidget(setup::text(
      tr("For folders still searching or stopped early, only your selected repositories will be "
         "saved. New repositories in these folders will not be added automatically."),
      QStringLiteral("partialSearchText"), TextSize::Callout));
}

// The wording is fixed, so a new snapshot only decides whether the notice is seen.
void OnboardingPartialSearchNotice::display(const OnboardingSelectionSnapshot& snapshot) {
  setVisible(snapshot.hasIncompleteSearch());
}

OnboardingEmptyResults::OnboardingEmptyResults(QWidget* parent) : QLabel(parent) {
  styled(this, TextSize::Body, QStringLiteral("emptyResults"));
  secondary(wrapping(this));
  setContentsMargins(0, 8, 0, 8);
}

// The order of the checks matters. With 4 repositories in total an empty list means the filter
// hides them, even while a search runs. With none, a running search asks for patience, and only
// then is the result called empty. The answer makes sense only when display() finds no rows.
QString OnboardingEmptyResults::text(const OnboardingSelectionSnapshot& snapshot) {
  if (snapshot.totalCount > 0) {
    return tr("No repositories match this search. Your selections are kept.");
  }
  if (snapshot.isSearching()) return tr("Looking for repositories…");
  return tr("No repositories found. Add another folder or continue to set up later.");
}

void OnboardingEmptyResults::display(const OnboardingSelectionSnapshot& snapshot) {
  setText(text(snapshot));
  // Repositories already watched count as results too, so the text shows only when both lists are
  // empty.
  setVisible(snapshot.rows.isEmpty() && snapshot.alreadyWatching.isEmpty());
}

// Installs the layout on the screen, which must not have one yet, and returns it so that the
// caller can add its own parts below the title and subtitle.
QVBoxLayout* selectionScreenColumn(QWidget* screen, const QString& title,
                                   const QString& subtitle) {
  auto* column = new QVBoxLayout(screen);
  column->setSpacing(16);
  column->setContentsMargins(24, 24, 24, 24);
  column->addWidget(setup::title(title, QStringLiteral("screenTitle"), TextSize::Title2));
  column->addWidget(setup::secondaryText(subtitle, QStringLiteral("screenSubtitle")));
  return column;
}

// Hands back two things: the scroll area to place on the screen, and through entries the inner
// layout that takes the rows. Whatever entries pointed to before is overwritten.
QScrollArea* resultsList(QVBoxLayout*& entries) {
  QScrollArea* list = nullptr;
  std::tie(list, entries) =
      setup::scrollingColumn(QStringLiteral("resultsList"), QStringLiteral("resultsColumn"), 12);
  // Leaves 8 pixels free on the right, between the rows and the edge where a scroll bar appears.
  entries->setContentsMargins(0, 0, 8, 0);
  return list;
}

}  // namespace orvane
