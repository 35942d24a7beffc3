#pragma once

// Shows one dialog at a time as a sheet inside a host widget: a child that
// covers the host, dims it and takes its input, so the sheet works the same
// inside a frameless popup and inside a normal window. The sheet keeps its
// own size and a margin all round, centred; the host grows when the sheet needs
// more height than it has. While a sheet is up, what it covers takes no
// input, from the pointer or the keyboard.

#include <QObject>
#include <QPointer>

class QDialog;
class QScrollArea;
class QWidget;

namespace orvane {

/// Gives a sheet's scrolling list the height of its content laid out at
/// `width`, at most `most`: a short list takes no more room than it needs.
void fitListHeight(QScrollArea* list, int width, int most);

class SheetHost : public QObject {
  Q_OBJECT

 public:
  explicit SheetHost(QWidget* host);

  /// Shows `sheet` in place of the current one and takes it over; the
  /// sheet's focus proxy, if it has one, gets the keyboard.
  void present(QDialog* sheet);
  /// Hides the current sheet and deletes it once control returns to the
  /// event loop (it may be the one that asked).
  void dismiss();
  QDialog* sheet() const { return sheet_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void fit();
  /// Enables or disables the host's own widgets, all but the sheet's.
  void setCoveredEnabled(bool enabled);

  QWidget* host_;
  QWidget* backdrop_;
  QPointer<QDialog> sheet_;
};

}  // namespace orvane
