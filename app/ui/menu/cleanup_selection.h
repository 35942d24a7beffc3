#pragma once

// The sheet that lists one repository's merged and pushed branches and lets
// the user choose exactly one for review; the removal is confirmed later.

#include <QDialog>
#include <QList>

#include <optional>
#include <utility>

#include "app/core/scan/cleanup_candidate.h"

class QCheckBox;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace orvane {

class AppModel;

class CleanupSelection : public QDialog {
  Q_OBJECT

 public:
  CleanupSelection(AppModel& model, QString repositoryPath, QWidget* parent = nullptr);

  const QString& repositoryPath() const { return repositoryPath_; }
  /// The model's candidates whose scanned row belongs to this repository, in
  /// the model's order; computed afresh on every call.
  QList<CleanupCandidate> candidates() const;

  /// Escape, and closing the window, act as "Cancel".
  void reject() override;

 private:
  void rebuild();
  void refreshButtons();
  void review();

  AppModel& model_;
  const QString repositoryPath_;
  /// The chosen candidate's id.
  std::optional<QString> selected_;
  QVBoxLayout* list_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  /// Each listed candidate's id and toggle.
  QList<std::pair<QString, QCheckBox*>> toggles_;
  QPushButton* cancel_ = nullptr;
  QPushButton* review_ = nullptr;
};

}  // namespace orvane
