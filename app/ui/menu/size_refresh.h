#pragma once

// A closed window makes no layout passes: its layouts keep the sizes its
// widgets had when it closed. Before it is measured or shown again, what
// changed meanwhile has its cached sizes dropped.

class QWidget;

namespace orvane {

/// Drops the cached sizes of `widget` and of what it holds. What scrolls is
/// left alone, as it does not size what holds it (its owner sizes the scroll
/// area), nor do windows of their own.
void refreshSizes(QWidget* widget);

}  // namespace orvane
