#pragma once

// The frame of setup steps 3 to 5: a scrolling column of the step counter,
// the title, the subtitle and the step's own entries, then a divider and the
// footer row of buttons.

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QPointer>
#include <QLabel>
#include <QScrollArea>
#include <QString>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>

namespace orvane {

/// The footer row of a setup step, controls 12 apart and 20 in, and the two
/// keys it answers: Escape presses its cancel button and Return its forward
/// button, each only while shown and enabled.
class OnboardingStepFooter : public QWidget {
  Q_OBJECT

 public:
  explicit OnboardingStepFooter(QWidget* parent = nullptr);

  /// Add a stretch before the forward button.
  QHBoxLayout* row() const { return row_; }
  /// "Cancel setup" (Escape), "Back" (left out without `back`), and "Next"
  /// (Return) at the trailing edge.
  void addNavigation(std::function<void()> back, std::function<void()> next,
                     std::function<void()> cancel);
  /// Null for none.
  void setKeyButtons(QAbstractButton* cancel, QAbstractButton* forward);
  /// Presses the button the key of `event` stands for; whether it did.
  bool press(const QKeyEvent* event) const;

 private:
  QPointer<QAbstractButton> cancelButton_;
  QPointer<QAbstractButton> forwardButton_;
  QHBoxLayout* row_;
};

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
  QHBoxLayout* footer() const { return footer_->row(); }
  QScrollArea* scrollArea() const { return scroll_; }

  /// The footer of a step that moves on: "Cancel setup" (Escape), "Back",
  /// and "Next" (Return) at the trailing edge.
  void addNavigation(std::function<void()> back, std::function<void()> next,
                     std::function<void()> cancel) {
    footer_->addNavigation(std::move(back), std::move(next), std::move(cancel));
  }
  /// The buttons that Escape and Return press while they are shown and
  /// enabled; null for none.
  void setKeyButtons(QAbstractButton* cancel, QAbstractButton* forward) {
    footer_->setKeyButtons(cancel, forward);
  }

  QSize sizeHint() const override { return {760, 600}; }
  QSize minimumSizeHint() const override { return {660, 500}; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QScrollArea* scroll_;
  QVBoxLayout* entries_;
  QLabel* title_;
  QLabel* subtitle_;
  OnboardingStepFooter* footer_;
};

}  // namespace orvane
