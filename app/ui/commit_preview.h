#pragma once

// The popover beside a branch row: the commits that wait to be pushed, each
// with the files it changes.

#include <QScrollArea>

#include "app/core/repository.h"

namespace orvane {

class CommitPreview : public QScrollArea {
  Q_OBJECT

 public:
  explicit CommitPreview(const Repository& repository, QWidget* parent = nullptr);

  /// Shows the commits of `repository`.
  void setRepository(const Repository& repository);

 signals:
  /// The pointer entered (true) or left (false) the popover.
  void hoverChanged(bool inside);

 protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
};

}  // namespace orvane
