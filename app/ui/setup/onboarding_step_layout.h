#pragma once

// The frame of setup steps 3 to 5: a scrolling column of the step counter,
// the title, the subtitle and the step's own entries, then a divider and the
// footer row of buttons.

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QString>
#include <QVBoxLayout>
#include <QWidget>

namespace orvane {

class OnboardingStepLayout : public QWidget {
  Q_OBJECT

 public:
  /// Entries of the column are 18 apart.
  static constexpr int kEntrySpacing = 18;

  OnboardingStepLayout(qint64 step, const QString& title, const QString& subtitle,
                       QWidget* parent = nullptr);

  void setTitle(const QString& title);
  void setSubtitle(const QString& subtitle);

  /// Appends one entry of the scrolling column.
  void addEntry(QWidget* entry);
  /// The footer row: controls 12 apart; add a stretch before the forward button.
  QHBoxLayout* footer() const { return footer_; }
  QScrollArea* scrollArea() const { return scroll_; }

  QSize sizeHint() const override { return {760, 600}; }
  QSize minimumSizeHint() const override { return {660, 500}; }

 private:
  QScrollArea* scroll_;
  QVBoxLayout* entries_;
  QLabel* title_;
  QLabel* subtitle_;
  QHBoxLayout* footer_;
};

}  // namespace orvane
