#pragma once

// One folder search as the settings window shows it: its header and, once
// the search has ended, the found repositories to choose from, the choice to
// keep watching the searched folders, the add button, and the problems met.

#include <QCheckBox>
#include <QLabel>
#include <QList>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QUuid>
#include <QWidget>

#include <functional>

#include "app/core/discovery/repository_selection.h"

namespace orvane {

class AppModel;
class DiscoveryProgress;

class RepositorySelectionView : public QWidget {
  Q_OBJECT

 public:
  /// Shows `selection` and follows the model's copy of it, found by id;
  /// when the model drops it, the last copy stays shown.
  RepositorySelectionView(AppModel& model, RepositorySelection selection,
                          QWidget* parent = nullptr);

  const RepositorySelection& selection() const { return selection_; }
  void setSelection(const RepositorySelection& selection);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* buildChoices();
  /// Runs one model operation on this search, then shows the result.
  void call(const std::function<void(AppModel&, const QUuid&)>& operation);
  void followModel();
  void render();
  /// Rebuilds the checkboxes when the found repositories changed.
  void renderRows();
  void fitListHeight();
  void renderIssues();

  AppModel& model_;
  RepositorySelection selection_;
  DiscoveryProgress* progress_;
  QLabel* empty_;
  QWidget* choices_ = nullptr;
  QLabel* selectedCount_ = nullptr;
  QScrollArea* list_ = nullptr;
  QVBoxLayout* rows_ = nullptr;
  QList<DiscoveredRepository> shownRepositories_;
  QList<QCheckBox*> boxes_;
  QCheckBox* watch_ = nullptr;
  QPushButton* add_ = nullptr;
  QVBoxLayout* issues_;
  QList<ScanIssue> shownIssues_;
  QLabel* summary_;
};

}  // namespace orvane
