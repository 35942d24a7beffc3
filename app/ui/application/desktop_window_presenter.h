#pragma once

// The windowing side of the application on a Linux desktop: the agreement
// window, the folder panel and the file browser.

#include <QPointer>
#include <QUrl>

#include <functional>

#include "app/ui/agreement/agreement_view.h"
#include "app/ui/application/window_presenter.h"

namespace orvane {

class DesktopWindowPresenter final : public WindowPresenter {
 public:
  using UrlOpener = std::function<bool(const QUrl&)>;

  /// `quit` ends the application (the agreement's "Quit"); `openUrl` hands a
  /// folder, a web page or a file to the desktop, QDesktopServices::openUrl when none is given.
  explicit DesktopWindowPresenter(std::function<void()> quit, UrlOpener openUrl = {});
  ~DesktopWindowPresenter() override;

  void openAgreementWindow(AppModel& model) override;
  void frontAgreementWindow() override;
  void closeAgreementWindow() override;
  void activateApplication() override;
  void chooseFolders(const QString& message,
                     std::function<void(std::optional<QStringList>)> done) override;
  void openFolder(const QString& path) override;

  /// The agreement window while it is kept; null otherwise.
  QWidget* agreementWindow() const { return agreementWindow_; }

 private:
  std::function<void()> quit_;
  UrlOpener openUrl_;
  QPointer<AgreementView> agreementWindow_;
};

}  // namespace orvane
