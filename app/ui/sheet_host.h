#pragma once

// Shows one dialog at a time as a sheet inside a host widget: a child that
// covers the host, dims it and takes its input, so the sheet works the same
// inside a frameless popup and inside a normal window.

#include <QObject>
#include <QPointer>

class QDialog;
class QWidget;

namespace orvane {

class SheetHost : public QObject {
  Q_OBJECT

 public:
  explicit SheetHost(QWidget* host);

  /// Shows `sheet` in place of the current one and takes it over.
  void present(QDialog* sheet);
  /// Hides the current sheet and deletes it once control returns to the
  /// event loop (it may be the one that asked).
  void dismiss();
  QDialog* sheet() const { return sheet_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void fit();

  QWidget* host_;
  QWidget* backdrop_;
  QPointer<QDialog> sheet_;
};

}  // namespace orvane
