/*
 * Checks that refreshShownToolTip changes a tip only when it is on screen and belongs to the given
 * widget. Two widgets with different tips let the test tell the cases apart: own tip shown,
 * another widget's tip shown, no tip shown. In each case the widget gets its new text first, and
 * the call is then given the text it had before.
 */
#include "app/platform/shown_tool_tip.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCursor>
#include <QHelpEvent>
#include <QToolTip>
#include <QWidget>

#include "tests/app/core/patience.h"
#include "tests/app/core/qt_printers.h"

namespace orvane {
namespace {

/// The pointer rests on `widget` and Qt shows its tip.
void restOn(QWidget& widget) {
  const QPoint pointer = widget.mapToGlobal(widget.rect().center());
  QCursor::setPos(pointer);
  // Sends the event Qt itself would send after the pointer has rested, so the tip appears without
  // waiting for that delay.
  QHelpEvent rested(QEvent::ToolTip, widget.rect().center(), pointer);
  QCoreApplication::sendEvent(&widget, &rested);
  ASSERT_TRUE(QToolTip::isVisible());
}

TEST(ShownToolTip, ATipOnScreenFollowsItsWidgetsNewTextAndNoOtherTipChanges) {
  QWidget icon;
  icon.setGeometry(0, 0, 40, 40);
  icon.setToolTip("orvane, checking repositories…");
  QWidget other;
  other.setGeometry(100, 0, 40, 40);
  other.setToolTip("another tip");
  icon.show();
  other.show();

  restOn(icon);
  icon.setToolTip("orvane, 2 commits waiting");
  refreshShownToolTip(icon, "orvane, checking repositories…");
  EXPECT_TRUE(QToolTip::isVisible());
  EXPECT_EQ(QToolTip::text(), "orvane, 2 commits waiting");

  // The tip on screen is another widget's.
  restOn(other);
  icon.setToolTip("orvane, 3 commits waiting");
  refreshShownToolTip(icon, "orvane, 2 commits waiting");
  EXPECT_EQ(QToolTip::text(), "another tip");

  // No tip on screen: none shows.
  QToolTip::hideText();
  // hideText takes the tip away only after a short delay, so without this wait the last check
  // could still see the old one.
  testing::waitUntil([] { return !QToolTip::isVisible(); }, "the tip to go");
  icon.setToolTip("orvane, 4 commits waiting");
  refreshShownToolTip(icon, "orvane, 3 commits waiting");
  EXPECT_FALSE(QToolTip::isVisible());
}

}  // namespace
}  // namespace orvane
