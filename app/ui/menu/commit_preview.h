#pragma once

// The popover beside a branch row: the commits that wait to be pushed, each
// with the files it changes.

#include <QRect>
#include <QScrollArea>
#include <QSize>

class QWheelEvent;

#include "app/core/scan/repository.h"

namespace orvane {

/// The preview's size, in device-independent pixels at every scale.
inline constexpr QSize kPreviewSize(420, 300);

/// Where the preview goes beside `beside` (global coordinates: the menu's
/// window, level with the row): at its trailing edge, or at its leading edge
/// when the screen has no room on the right, and always kept inside
/// `available` (an invalid one leaves it unchecked). Where neither side has
/// room for all of `preview`, it is narrowed to the wider side, if that
/// leaves it readable.
QRect previewGeometry(const QRect& beside, const QSize& preview, const QRect& available);

/// The strip between `row` and the `preview` beside it (global coordinates),
/// as tall as the two together: the way a pointer crosses from one to the
/// other, which counts as the preview. Empty where the two are not side by side.
QRect wayToPreview(const QRect& row, const QRect& preview);

class CommitPreview : public QScrollArea {
  Q_OBJECT

 public:
  explicit CommitPreview(const Repository& repository, QWidget* parent = nullptr);

  /// Shows the commits of `repository`.
  void setRepository(const Repository& repository);
  /// Scrolls as a turn of the wheel over it would.
  void turnWheel(const QWheelEvent& turn);
};

}  // namespace orvane
