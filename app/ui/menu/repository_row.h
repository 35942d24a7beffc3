#pragma once

// The menu window's view of one branch: its label (a button when the branch
// has a one-click action), the missing-worktrees line, the further actions,
// its last error, and on hover the commits waiting to be pushed.

#include <QTimer>
#include <QWidget>

#include <optional>

#include "app/core/scan/repository.h"

class QLabel;
class QPushButton;
class QToolButton;

namespace orvane {

class AppModel;
class CommitPreview;
class RowButton;

/// The state text on the label's second line, given the row's primary action.
QString actionLabel(const Repository& repository, const std::optional<QString>& primaryAction);

class RepositoryRow : public QWidget {
  Q_OBJECT

 public:
  RepositoryRow(AppModel& model, const Repository& repository, QWidget* parent = nullptr);

  const Repository& repository() const { return repository_; }
  /// The list hands over the row's newer scan of the same branch.
  void setRepository(const Repository& repository);
  /// Whether the pointer is over the row, as the menu decides from where
  /// the pointer is; tints the row and opens or (after a delay) closes the
  /// preview.
  void setHovered(bool hovered);
  bool showingPreview() const { return showingPreview_; }
  /// Closes the preview now, with no delay.
  void closePreview();
  /// The popover, a window of its own; visible while the preview shows.
  CommitPreview* preview() const { return preview_; }

 signals:
  void previewOpened();

 protected:
  void hideEvent(QHideEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void buildLabel();
  void buildLines();
  void refresh();
  void refreshMoreMenu(const SafetySettings& switches);
  bool hasCleanupSuggestions() const;
  void previewHover(bool over);
  void setShowingPreview(bool showing);
  void request(const QString& verb);

  AppModel& model_;
  Repository repository_;
  bool hovered_ = false;
  bool showingPreview_ = false;
  QTimer closePreview_;
  CommitPreview* preview_ = nullptr;

  RowButton* button_ = nullptr;
  QLabel *name_, *production_, *counts_, *branch_, *actionLabel_, *dirty_, *notCheckedOut_,
      *path_;
  QWidget* missingLine_ = nullptr;
  QLabel* missingText_ = nullptr;
  QPushButton* prune_ = nullptr;
  QWidget* actionLine_ = nullptr;
  QToolButton* more_ = nullptr;
  QPushButton* cleanup_ = nullptr;
  QLabel* error_ = nullptr;
};

}  // namespace orvane
