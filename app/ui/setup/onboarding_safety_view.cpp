/*
 * Shows the safety step from a draft and turns the user's edits into intents; the draft itself is
 * only read here. The step holds a box with the defaults in force and one card per row of
 * addedRows(), and display() refills both from a newer draft. A card sends its production, control
 * and pattern edits at once, tagged with the repository id of its last display(). The controls in
 * the defaults box stay in the view until the Apply button sends them. Whether a card's editors
 * are open is kept in the card, not in the draft.
 */
#include "app/ui/setup/onboarding_safety_view.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/ui/setup/onboarding_added_rows.h"
#include "app/ui/setup/onboarding_labels.h"
#include "app/ui/setup/onboarding_safety_editors.h"
#include "app/ui/setup/setup_symbols.h"
#include "app/ui/view_style.h"

namespace orvane {

namespace {

// The values go in by position, so their order must follow the fields of OnboardingSafetyControls.
// They are the policy's own values; the card's summary takes effectiveSafety() instead.
OnboardingSafetyControls controlsOf(const OnboardingPolicy& policy) {
  return {policy.safety.publish, policy.safety.pushTags, policy.safety.pullRebase,
          policy.safety.cleanup};
}

}  // namespace

// Reads only the draft's base, so choices made for single repositories do not show up here.
// Static, because the cards use it too and hold no pointer to the step.
SafetySettings OnboardingSafetyView::currentDefaults(const OnboardingDraft& draft) {
  return SafetySettings::safe().overlay(draft.base().safetyDefaults);
}

// Labels start empty and id_ is unset, so display() must run before the card can send an intent
// that names a repository.
OnboardingSafetyRepositoryView::OnboardingSafetyRepositoryView(OnboardingSafetySend send,
                                                               QWidget* parent)
    : QGroupBox(parent),
      send_(std::move(send)),
      label_(new OnboardingRepositoryLabel({})),
      production_(new QCheckBox(tr("Production"))),
      customize_(setup::button(tr("Customize…"), QStringLiteral("customize"))),
      summary_(new OnboardingSafetySummary({})),
      productionNote_(new setup::SymbolLabel(
          setup::Symbol::LockShield,
          tr("Production covers all worktrees. Every action needs the repository name; automatic "
             "cleanup is excluded."),
          QStringLiteral("productionNote"))),
      guarded_(new setup::SelectableText({}, QStringLiteral("guardedBranches"), TextSize::Caption)),
      message_(setup::text({}, QStringLiteral("repositoryMessage"), TextSize::Caption)),
      editors_(new QWidget),
      controls_(new OnboardingSafetyControlEditor([this](const OnboardingSafetyControls& c) {
        // id_ is read when the edit happens, not when the callback is made, so the intent names
        // the repository shown last.
        send_(OnboardingSafetyIntent::customize(id_, c));
      })),
      guardedEditor_(new OnboardingGuardedBranchesEditor([this](const QStringList& patterns) {
        send_(OnboardingSafetyIntent::guardedBranches(id_, patterns));
      })) {
  setObjectName(QStringLiteral("safetyCard"));
  production_->setObjectName(QStringLiteral("production"));
  QVBoxLayout* column = setup::boxColumn(this, 12);
  auto* header = new QHBoxLayout;
  header->addWidget(label_, 1, Qt::AlignTop);
  header->addWidget(production_, 0, Qt::AlignTop);
  header->addWidget(customize_, 0, Qt::AlignTop);
  column->addLayout(header);
  column->addWidget(summary_);
  column->addWidget(productionNote_);
  column->addWidget(guarded_);
  column->addWidget(message_);

  editors_->setObjectName(QStringLiteral("customizing"));
  // All that Customize opens sits inside editors_, so one show or hide covers both editors and the
  // reset button.
  auto* editors = new QVBoxLayout(editors_);
  editors->setContentsMargins(0, 0, 0, 0);
  editors->setSpacing(12);
  editors->addWidget(divider());
  editors->addWidget(controls_);
  QPushButton* useDefaults = setup::button(tr("Use current defaults"),
                                           QStringLiteral("useCurrentDefaults"));
  editors->addWidget(useDefaults, 0, Qt::AlignLeading);
  editors->addWidget(setup::secondaryText(
      tr("Resets these four controls only. Production, guarded branches and your other settings "
         "are preserved."),
      QStringLiteral("useDefaultsCaption"), TextSize::Caption));
  editors->addWidget(guardedEditor_);
  column->addWidget(editors_);
  // An explicit hide keeps the editors closed when Qt shows the card with its children. It also
  // makes isHidden() true, which showCustomizing() needs to notice the first opening.
  editors_->hide();

  // clicked comes from the user, while setChecked() in display() does not emit it; with toggled,
  // showing a draft would send an intent back.
  connect(production_, &QCheckBox::clicked, this,
          [this](bool on) { send_(OnboardingSafetyIntent::production(id_, on)); });
  // Opening the editors is a matter of this card alone, so no intent goes out.
  connect(customize_, &QPushButton::clicked, this, [this] {
    customizing_ = !customizing_;
    showCustomizing();
  });
  connect(useDefaults, &QPushButton::clicked, this,
          [this] { send_(OnboardingSafetyIntent::useCurrentDefaults(id_)); });
}

// Runs after a click and at the end of each display(). It asks isHidden() rather than isVisible(),
// which is also false while a parent is hidden and would then reset the field on every display of
// an open card.
void OnboardingSafetyRepositoryView::showCustomizing() {
  // Shown anew, the text field starts from the patterns in force.
  if (customizing_ && editors_->isHidden()) guardedEditor_->reset(patterns_);
  // Must come after the check above: once the editors are shown, isHidden() is false and the reset
  // would be skipped.
  editors_->setVisible(customizing_);
}

void OnboardingSafetyRepositoryView::display(const OnboardingDraft& draft,
                                             const OnboardingScreenContext& context,
                                             const OnboardingRow& row) {
  const OnboardingRepository& repository = row.repository;
  // A repository without an entry among the draft's policies is shown with the default policy.
  const OnboardingPolicy policy =
      draft.policies().value(repository.id, OnboardingPolicy::defaultPolicy());
  // id_ and patterns_ are what the callbacks and showCustomizing() read later, so they are
  // replaced with every draft.
  id_ = repository.id;
  patterns_ = policy.guardedBranches;
  label_->setRepository(repository);
  production_->setChecked(policy.production);
  // The caption is the same on each card, so the accessible name adds the repository to tell them
  // apart.
  production_->setAccessibleName(tr("Production for %1").arg(repository.name));
  customize_->setAccessibleName(tr("Customize %1").arg(repository.name));
  // The summary shows the settings in effect, while the editor below gets the policy's own four
  // controls with the defaults beside them.
  summary_->setSafety(draft.effectiveSafety(repository.id));
  productionNote_->setVisible(policy.production);
  guarded_->setText(tr("Guarded branches: %1")
                        .arg(policy.guardedBranches.isEmpty()
                                 ? tr("None")
                                 : policy.guardedBranches.join(QStringLiteral(", "))));
  const auto message = context.repositoryMessages.constFind(repository.id);
  // Without a message the label is hidden and keeps its old text, which is replaced before it
  // shows again.
  message_->setVisible(message != context.repositoryMessages.cend());
  if (message != context.repositoryMessages.cend()) message_->setText(*message);
  controls_->display(controlsOf(policy), OnboardingSafetyView::currentDefaults(draft));
  guardedEditor_->display(policy.guardedBranches);
  showCustomizing();
}

// cards_ starts with null pointers and gets its real container further down, so display() can only
// run as the last step.
OnboardingSafetyView::OnboardingSafetyView(const OnboardingDraft& draft,
                                           const OnboardingScreenContext& context,
                                           OnboardingSafetySend send, std::function<void()> back,
                                           std::function<void()> next,
                                           std::function<void()> cancel, QWidget* parent)
    : OnboardingStepLayout(3, tr("Keep your work safe"),
                           tr("Choose settings for the repositories you’re adding."), parent),
      send_(std::move(send)),
      defaultsSummary_(new OnboardingSafetySummary({})),
      defaultsEditor_(new OnboardingSafetyControlEditor([this](const OnboardingSafetyControls& c) {
        // An edit in the box changes only controls_ and redraws; no intent is sent until Apply is
        // clicked.
        controls_ = c;
        showDefaults();
      })),
      apply_(setup::button(tr("Apply to all selected"), QStringLiteral("applyToSelected"))),
      accessSummary_(setup::text({}, QStringLiteral("accessSummary"), TextSize::Callout)),
      cards_(nullptr, nullptr) {
  setObjectName(QStringLiteral("safetyView"));
  auto* box = new QGroupBox(tr("Current defaults"));
  box->setObjectName(QStringLiteral("currentDefaults"));
  QVBoxLayout* column = setup::boxColumn(box, 12);
  column->addWidget(defaultsSummary_);
  column->addWidget(defaultsEditor_);
  column->addWidget(apply_, 0, Qt::AlignLeading);
  column->addWidget(setup::secondaryText(
      tr("Applies only to newly selected repositories. Your global defaults and existing "
         "repositories are preserved."),
      QStringLiteral("applyCaption"), TextSize::Caption));
  addEntry(box);
  // Reserves one line of text, so the entries below do not move up while the access summary is
  // empty.
  accessSummary_->setMinimumHeight(accessSummary_->fontMetrics().height());
  addEntry(accessSummary_);
  auto [container, cards] = setup::column(QStringLiteral("safetyCards"), kEntrySpacing);
  addEntry(container);
  cards_ = setup::KeyedColumn<QString, OnboardingSafetyRepositoryView>(container, cards);
  auto* stays = new setup::DisclosureGroup(tr("What stays on?"), QStringLiteral("whatStaysOn"));
  stays->content()->addWidget(setup::text(
      tr("Push to an existing destination and pull fast-forward keep your current settings. "
         "History rewriting, remote deletion and removal of unsaved work stay in Settings. "
         "Existing opt-ins are preserved."),
      QStringLiteral("whatStaysOnText")));
  addEntry(stays);

  connect(apply_, &QPushButton::clicked, this,
          [this] { send_(OnboardingSafetyIntent::applyToSelected(controls_)); });
  addNavigation(std::move(back), std::move(next), std::move(cancel));
  display(draft, context);
}

// The summary takes defaults_ alone, so trying out controls in the box does not alter the defaults
// shown above them.
void OnboardingSafetyView::showDefaults() {
  defaultsSummary_->setSafety(defaults_);
  defaultsEditor_->display(controls_, defaults_);
}

void OnboardingSafetyView::display(const OnboardingDraft& draft,
                                   const OnboardingScreenContext& context) {
  // Disabling the step disables its child widgets too, so outside the Editing phase no card or
  // button accepts input.
  setEnabled(draft.phase() == OnboardingPhase::Editing);
  // defaults_ must be renewed before showDefaults() draws it; controls_ is left alone, so
  // unapplied edits in the box survive a new draft.
  defaults_ = currentDefaults(draft);
  showDefaults();
  apply_->setEnabled(!draft.selectedIDs().isEmpty());
  accessSummary_->setText(context.accessSummary);
  const QList<OnboardingRow> shown = addedRows(draft);
  // Cards are keyed by repository id. The first callback makes a blank card that shares the send
  // function, the second fills it from row i of the same list the ids came from. The second
  // borrows local variables by reference, so it must not be kept after this call.
  cards_.show(
      idsOf(shown), [this](qsizetype) { return new OnboardingSafetyRepositoryView(send_); },
      [&](OnboardingSafetyRepositoryView* card, qsizetype i) {
        card->display(draft, context, shown[i]);
      });
}

}  // namespace orvane
