#pragma once

// The menu window's view of one branch: its label (a button when the branch
// has a one-click action), the missing-worktrees line, the further actions,
// its last error, and on hover the commits waiting to be pushed. A row
// changes only what a change of the model changes in what it shows, so that
// a refresh of a big repository costs little per row.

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

/// Everything a row shows, derived from its branch and the model.
struct RowLook {
  struct Entry {
    QString text;
    QString verb;
    bool enabled = true;
    friend bool operator==(const Entry&, const Entry&) = default;
  };
  /// The branch is no longer listed: the row keeps its place, disabled.
  bool gone = false;
  bool clickable = false;
  bool labelEnabled = true;
  QString name;
  bool production = false;
  std::optional<QString> counts;
  QString branch;
  QString state;
  bool dirty = false;
  bool notCheckedOut = false;
  QString path;
  qsizetype missingWorktrees = 0;
  bool pruneEnabled = false;
  bool moreShown = false;
  bool moreEnabled = false;
  QList<Entry> moreEntries;
  bool cleanupShown = false;
  bool cleanupEnabled = false;
  std::optional<QString> error;
  friend bool operator==(const RowLook&, const RowLook&) = default;
};

class RepositoryRow : public QWidget {
  Q_OBJECT

 public:
  RepositoryRow(AppModel& model, const Repository& repository, QWidget* parent = nullptr);

  const Repository& repository() const { return repository_; }
  /// The list hands over the row's newer scan of the same branch.
  void setRepository(const Repository& repository);
  /// The branch is no longer listed, but the row keeps its place until the
  /// pointer leaves the list: disabled as a whole, it says so and counts
  /// no commits.
  void setGone(bool gone);
  bool isGone() const { return gone_; }
  /// Whether the pointer is over the row, as the menu decides from where
  /// the pointer is; tints the row and opens or (after a delay) closes the
  /// preview.
  void setHovered(bool hovered);
  /// Whether the pointer is over the row's open preview; keeps it open, or
  /// (after the delay) closes it, without tinting the row.
  void setPreviewHovered(bool hovered);
  bool showingPreview() const { return showingPreview_; }
  /// Closes the preview now, with no delay.
  void closePreview();
  /// The popover, a window of its own, made when first needed; visible
  /// while the preview shows.
  CommitPreview* preview();
  /// The preview when it is on show, or null.
  CommitPreview* shownPreview() const;
  /// The controls Tab stops at, in order: the label, then the lines below it.
  QList<QWidget*> focusStops() const;

 signals:
  void previewOpened();
  /// What the row shows changed, so its height may have.
  void lookChanged();

 protected:
  void hideEvent(QHideEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void buildLabel();
  void buildLines();
  RowLook look() const;
  void refresh();
  void showMoreEntries(const QList<RowLook::Entry>& entries);
  void previewHover(bool over);
  void setShowingPreview(bool showing);
  void request(const QString& verb);

  AppModel& model_;
  Repository repository_;
  std::optional<RowLook> shown_;
  bool gone_ = false;
  bool hovered_ = false;
  bool previewHovered_ = false;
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
