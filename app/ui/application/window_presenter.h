#pragma once

// What the application model asks of the windowing side. The application
// passes its desktop implementation; tests pass a recording fake.

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace orvane {

class AppModel;

class WindowPresenter {
 public:
  virtual ~WindowPresenter() = default;

  /// Creates, centres and fronts the agreement window showing `model`.
  virtual void openAgreementWindow(AppModel& model) = 0;
  /// Fronts the agreement window made by openAgreementWindow, showing it
  /// again when the user closed it: it is kept until closeAgreementWindow.
  virtual void frontAgreementWindow() = 0;
  /// Closes and forgets the agreement window.
  virtual void closeAgreementWindow() = 0;
  /// Brings the application to the front, ignoring other applications.
  virtual void activateApplication() = 0;

  /// Opens the folder panel without blocking: folders can be chosen, files
  /// cannot, several at once. `done` runs once on the main thread with the
  /// chosen paths in the panel's order, or none when the user cancelled.
  virtual void chooseFolders(const QString& message,
                             std::function<void(std::optional<QStringList>)> done) = 0;
  /// Shows `path` in the desktop's file browser.
  virtual void openFolder(const QString& path) = 0;
};

}  // namespace orvane
