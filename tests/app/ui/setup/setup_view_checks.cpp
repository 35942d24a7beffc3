/*
 * Measures laid-out setup views: child geometry against the parent, text size against the label,
 * and text colour against the background. The checks return the names of offending widgets instead
 * of asserting, so expectFitsAndReads can compare them with an empty list and a failure prints the
 * culprits. They do not lay anything out themselves, so layOut or settle has to run first, while
 * shownTexts and click settle on their own.
 */
#include "tests/app/ui/setup/setup_view_checks.h"

#include <QAbstractButton>
#include <QApplication>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

#include "app/ui/setup/setup_widgets.h"
#include "app/ui/view_style.h"
#include "tests/app/core/patience.h"

namespace orvane::testing {

namespace {

// Tests isHidden on each widget below the view instead of isVisible, so the answer does not depend
// on the view itself being shown. A label on a hidden page counts as not shown even though its own
// flag is clear.
bool isShown(const QWidget* widget, const QWidget& view) {
  for (const QWidget* up = widget; up && up != &view; up = up->parentWidget()) {
    if (up->isHidden()) return false;
  }
  return true;
}

QString nameOf(const QWidget* widget) {
  return widget->objectName() + "@" + widget->metaObject()->className();
}

/// The colour behind `widget`: the window colour of the nearest parent
/// that fills its background (panels keep their fill there), else the window's.
QColor backgroundOf(const QWidget* widget) {
  // The parent's palette already holds what it inherited from further up, so one step is enough. A
  // widget without a parent is measured against its own palette.
  const QWidget* parent = widget->parentWidget() ? widget->parentWidget() : widget;
  return parent->palette().color(QPalette::Active, QPalette::Window);
}

}  // namespace

void layOut(QWidget& view, const QSize& size, bool dark) {
  view.setPalette(appearancePalette(dark));
  view.resize(size);
  view.show();
  settle();
}

void expectFitsAndReads(QWidget& view) {
  for (bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    layOut(view, {660, 500}, dark);
    EXPECT_EQ(outsideTheirParents(view), QStringList());
    EXPECT_EQ(clippedLabels(view), QStringList());
    EXPECT_EQ(unreadableLabels(view), QStringList());
  }
}

QStringList outsideTheirParents(const QWidget& view) {
  QStringList names;
  for (const QWidget* child : view.findChildren<QWidget*>()) {
    // A child that is a window of its own is positioned in screen coordinates, which cannot be
    // compared with its parent's rectangle.
    if (!isShown(child, view) || child->isWindow()) continue;
    const QWidget* parent = child->parentWidget();
    if (!parent) continue;
    // A scroll area's content is taller than its viewport by design.
    if (parent->parentWidget() && qobject_cast<const QScrollArea*>(parent->parentWidget()) &&
        parent->objectName() == QLatin1String("qt_scrollarea_viewport")) {
      continue;
    }
    // Child geometry is relative to the parent, hence the rectangle from (0, 0). In a parent 660
    // wide, a child at x 600 may be 60 wide; at 61 it is named.
    if (!QRect(QPoint(0, 0), parent->size()).contains(child->geometry())) names << nameOf(child);
  }
  return names;
}

QStringList clippedLabels(const QWidget& view) {
  QStringList names;
  for (const QLabel* label : view.findChildren<QLabel*>()) {
    if (!isShown(label, view) || label->text().isEmpty()) continue;
    const QRect area = label->contentsRect();
    if (label->hasHeightForWidth() || label->wordWrap()) {
      // One pixel of slack is allowed here and in the width test: a label 40 high whose text needs
      // 41 passes, one that needs 42 is named.
      if (label->heightForWidth(label->width()) > label->height() + 1) names << nameOf(label);
    } else if (label->fontMetrics().horizontalAdvance(label->text()) > area.width() + 1 &&
               !label->inherits("orvane::ElidingLabel")) {
      names << nameOf(label);
    }
  }
  for (const setup::SelectableText* text : view.findChildren<setup::SelectableText*>()) {
    if (!isShown(text, view) || text->text().isEmpty()) continue;
    if (text->heightForWidth(text->width()) > text->height() + 1) names << nameOf(text);
  }
  return names;
}

QColor inkOf(const QWidget* label) {
  const QPalette::ColorGroup group = label->isEnabled() ? QPalette::Active : QPalette::Disabled;
  // A label can be given another foreground role, so it is asked for the one in use; other widgets
  // are read with the Text role.
  const QPalette::ColorRole role =
      qobject_cast<const QLabel*>(label) ? label->foregroundRole() : QPalette::Text;
  return label->palette().color(group, role);
}

QStringList unreadableLabels(const QWidget& view) {
  QStringList names;
  auto check = [&](const QWidget* label) {
    if (!isShown(label, view) || !label->isEnabled()) return;
    // A label drawn inside a button takes the button's colours.
    if (qobject_cast<const QAbstractButton*>(label->parentWidget())) return;
    const double ratio = contrastRatio(inkOf(label), backgroundOf(label));
    // The unrounded ratio decides, so 4.496 is still reported, though printed as 4.50. The number
    // fills only the suffix, not a placeholder in the widget's name.
    if (ratio < 4.5) names << nameOf(label) + QString(" %1").arg(ratio, 0, 'f', 2);
  };
  for (const QLabel* label : view.findChildren<QLabel*>()) {
    if (!label->text().isEmpty()) check(label);
  }
  for (const setup::SelectableText* text : view.findChildren<setup::SelectableText*>()) check(text);
  return names;
}

void settle() { waitUntilIdle("the views' pending layouts and shows"); }

QStringList shownTexts(const QWidget& view, const QString& name) {
  settle();
  QList<const QWidget*> shown;
  for (const QWidget* child : view.findChildren<QWidget*>(name)) {
    if (isShown(child, view)) shown.append(child);
  }
  // In the order they are drawn, top to bottom, then leading to trailing.
  std::stable_sort(shown.begin(), shown.end(), [&](const QWidget* a, const QWidget* b) {
    // Widgets may have different parents, so both corners are mapped to the view before comparing:
    // (10, 40) comes before (200, 40), and both before (0, 60).
    const QPoint first = a->mapTo(&view, QPoint(0, 0)), second = b->mapTo(&view, QPoint(0, 0));
    return first.y() != second.y() ? first.y() < second.y() : first.x() < second.x();
  });
  QStringList texts;
  // A widget of any other type adds nothing, so the result can be shorter than the list of shown
  // widgets.
  for (const QWidget* child : shown) {
    if (const auto* label = qobject_cast<const QLabel*>(child)) texts << label->text();
    else if (const auto* text = qobject_cast<const setup::SelectableText*>(child)) texts << text->text();
    else if (const auto* button = qobject_cast<const QAbstractButton*>(child)) texts << button->text();
  }
  return texts;
}

void click(QWidget* widget) {
  // A failed ASSERT leaves only this helper; the calling test runs on with the failure recorded.
  ASSERT_NE(widget, nullptr);
  settle();
  ASSERT_TRUE(widget->isVisible()) << widget->objectName().toStdString();
  QTest::mouseClick(widget, Qt::LeftButton);
}

void choose(QComboBox* picker, const QString& entry) {
  ASSERT_NE(picker, nullptr);
  // findText gives -1 for a missing entry, which stops here before any key is sent. From index 0
  // to 2, Down is pressed twice and the picker passes through index 1 on the way.
  const int target = picker->findText(entry);
  ASSERT_GE(target, 0) << entry.toStdString();
  while (picker->currentIndex() < target) QTest::keyClick(picker, Qt::Key_Down);
  while (picker->currentIndex() > target) QTest::keyClick(picker, Qt::Key_Up);
}

}  // namespace orvane::testing
