#pragma once

// The content of the window the tray icon opens: the header, one block per
// folder search, the scrolling repository list and the footer, with the list
// fitted to the visible height of the window's screen, and the two sheets
// of the menu (action confirmation, cleanup selection).

#include <QMap>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLocale;
class QTime;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

namespace orvane {

class AppModel;
class RepositoryRow;
class RowHover;
class SheetHost;
class Updater;

/// Section heights in points under "header", "list" and "footer".
using MenuHeights = QMap<QString, double>;

/// The scroll view's height: the list as tall as its content, within what the
/// screen leaves beside header and footer (fallbacks 60, 1 and 70 for
/// sections not measured), never below one point.
double menuListHeight(const MenuHeights& heights, double screenHeight);

/// Hours and minutes in the locale's own short form ("14:05", "2:05 PM").
QString timeOfDay(const QTime& time, const QLocale& locale);

/// What the menu asks of the application around it.
struct MenuEnvironment {
  /// Opens the window scene with this identifier ("settings").
  std::function<void(const QString&)> openWindow;
  /// Brings the application to the front, ignoring other applications.
  std::function<void()> activateApplication;
  /// Ends the application.
  std::function<void()> terminate;
};

class MenuContent : public QWidget {
  Q_OBJECT

 public:
  /// With `snapshotHeights` the sections are not measured and the screen is
  /// not followed; without `screenHeight` the primary screen's visible
  /// height is taken, or 800 when there is no screen.
  MenuContent(AppModel& model, Updater& updater, MenuEnvironment environment,
              std::optional<MenuHeights> snapshotHeights, std::optional<double> screenHeight,
              QWidget* parent = nullptr);
  ~MenuContent() override;

  QWidget* header() const { return header_; }
  QWidget* repositoryList() const { return list_; }
  QWidget* footer() const { return footer_; }
  const MenuHeights& heights() const { return heights_; }
  double screenHeight() const { return screenHeight_; }
  /// A report of the window's screen; the same height changes nothing.
  void setScreenHeight(double height);

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  // Sections, in menu_sections.cpp.
  QWidget* buildHeader();
  QWidget* buildFooter();
  void refreshHeader();
  void refreshFooter();
  void refreshSearches();
  void refreshList();
  void refreshIssues();
  void openSettings();

  /// Measures the sections (unless fixed) and sizes the scroll view.
  void measure();
  void followScreen();
  void presentActionPrompt();
  void presentCleanupSelection();
  /// A sheet came or went: the rows it covers or uncovers are looked at again.
  void sheetChanged();

  AppModel& model_;
  Updater& updater_;
  MenuEnvironment environment_;
  const std::optional<MenuHeights> snapshotHeights_;
  MenuHeights heights_;
  double screenHeight_ = 800;
  bool followingScreen_ = false;

  QWidget* header_ = nullptr;
  QLabel* summary_ = nullptr;
  QStackedWidget* rescanBox_ = nullptr;
  QLabel* error_ = nullptr;
  QWidget* searches_ = nullptr;
  QScrollArea* scroll_ = nullptr;
  QWidget* list_ = nullptr;
  QLabel* emptyText_ = nullptr;
  QVBoxLayout* rows_ = nullptr;
  QMap<QString, RepositoryRow*> rowsById_;
  RowHover* hover_ = nullptr;
  QWidget* issues_ = nullptr;
  QWidget* footer_ = nullptr;
  QPushButton* checkForUpdates_ = nullptr;
  QLabel* lastScan_ = nullptr;
  SheetHost* sheets_ = nullptr;
  /// The cleanup selection on show; its going calls presentCleanup.
  bool showingCleanup_ = false;
};

}  // namespace orvane
