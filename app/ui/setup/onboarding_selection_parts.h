#pragma once

// The pieces the find and choose steps share: the search controls, the
// result filter, the card of one searched folder, the label of one found
// repository, the notice of incomplete searches and the empty-list text.
// Each shows values of one selection snapshot and reports what the user
// does as one intent; none changes anything itself.

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QString>
#include <QWidget>

#include <functional>

#include "app/core/setup/onboarding_selection_intent.h"
#include "app/core/setup/onboarding_selection_snapshot.h"
#include "app/ui/setup/setup_widgets.h"

namespace orvane {

class ActivityIndicator;
class ElidingLabel;

namespace setup {
class SymbolButton;
}

using OnboardingSelectionSend = std::function<void(const OnboardingSelectionIntent&)>;

/// "Add folders…", and while a search runs a spinner, the folder being
/// searched with the count found so far, and "Stop search" (Ctrl+.).
class OnboardingSearchControls : public QWidget {
  Q_OBJECT

 public:
  explicit OnboardingSearchControls(OnboardingSelectionSend send, QWidget* parent = nullptr);
  void display(const OnboardingSelectionSnapshot& snapshot);

  /// "Looking in <folder>… <n> found" for the first root being searched,
  /// empty when none is.
  static QString progressLine(const OnboardingSelectionSnapshot& snapshot);

 private:
  OnboardingSelectionSend send_;
  ActivityIndicator* spinner_;
  ElidingLabel* progress_;
  QPushButton* stop_;
};

/// The filter field with its focus button (Ctrl+F), "Clear search" and caption.
class OnboardingResultFilter : public QWidget {
  Q_OBJECT

 public:
  explicit OnboardingResultFilter(OnboardingSelectionSend send, QWidget* parent = nullptr);
  /// Shows the host's live filter text.
  void display(const QString& filter);
  QLineEdit* field() const { return field_; }

 private:
  OnboardingSelectionSend send_;
  QLineEdit* field_;
  QPushButton* clear_;
};

/// One folder a search could not read: its path over its error, both selectable.
class OnboardingIssueLines : public QWidget {
  Q_OBJECT

 public:
  explicit OnboardingIssueLines(QWidget* parent = nullptr);
  void display(const OnboardingIssue& issue);

 private:
  setup::SelectableText* path_;
  setup::SelectableText* error_;
};

/// The card of one searched folder.
class OnboardingSourceRow : public setup::RoundedPanel {
  Q_OBJECT

 public:
  OnboardingSourceRow(bool showParentOption, OnboardingSelectionSend send,
                      QWidget* parent = nullptr);
  void display(const OnboardingSelectionSnapshot::Root& root);

  /// "Searching · ", "Search complete · " or "Search incomplete · ", the
  /// count and " found".
  static QString statusLine(const OnboardingSelectionSnapshot::Root& root);

 private:
  bool showParentOption_;
  OnboardingSelectionSend send_;
  QUuid rootID_;
  setup::SelectableText* path_;
  QLabel* status_;
  setup::WrappedText* lookingIn_;
  QPushButton* stop_;
  QPushButton* continue_;
  QPushButton* remove_;
  QLabel* issuesNote_;
  setup::DisclosureGroup* issues_;
  // By position, kept across snapshots: a path being selected stays so.
  setup::KeyedColumn<qsizetype, OnboardingIssueLines> issueLines_;
  QWidget* watchRow_;
  QCheckBox* watch_;
  setup::WrappedText* watchText_;
};

/// A found repository's name, path, check summary and error details.
class OnboardingSelectionRowLabel : public QWidget {
  Q_OBJECT

 public:
  explicit OnboardingSelectionRowLabel(QWidget* parent = nullptr);
  void display(const OnboardingSelectionSnapshot::Row& row);

 private:
  QLabel* name_;
  setup::SelectableText* path_;
  QLabel* summary_;
  setup::DetailsDisclosure* error_;
};

/// Shown while any search is incomplete.
class OnboardingPartialSearchNotice : public setup::RoundedPanel {
  Q_OBJECT

 public:
  explicit OnboardingPartialSearchNotice(QWidget* parent = nullptr);
  void display(const OnboardingSelectionSnapshot& snapshot);
};

/// What an empty list means: nothing matches, still looking, or nothing found.
class OnboardingEmptyResults : public QLabel {
  Q_OBJECT

 public:
  explicit OnboardingEmptyResults(QWidget* parent = nullptr);
  void display(const OnboardingSelectionSnapshot& snapshot);

  static QString text(const OnboardingSelectionSnapshot& snapshot);
};

/// The column of the find and choose steps, with their title and subtitle.
QVBoxLayout* selectionScreenColumn(QWidget* screen, const QString& title, const QString& subtitle);
/// Their scrolling list of results; `entries` is its column.
QScrollArea* resultsList(QVBoxLayout*& entries);

/// A found repository's label and the divider under it, as one list entry.
template <typename Label>
class OnboardingListEntry : public QWidget {
 public:
  explicit OnboardingListEntry(Label* label) : label_(label) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(label);
    column->addWidget(divider());
  }
  Label* label() const { return label_; }

 private:
  Label* label_;
};

}  // namespace orvane
