#pragma once

// The one-line header of one folder search: a spinner while it runs, a title
// naming the searched folders, the number found so far and "Cancel".

#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "app/core/discovery/repository_selection.h"

namespace orvane {

class ActivityIndicator;
class AppModel;

/// `path` with `home` at its start written as "~".
QString abbreviatingWithTilde(const QString& path, const QString& home);
/// One folder: its abbreviated path; any other number n: "<n> folders".
QString searchedFolderName(const QStringList& folders, const QString& home);

class DiscoveryProgress : public QWidget {
  Q_OBJECT

 public:
  /// Shows `selection` and follows the model's copy of it, found by id;
  /// when the model drops it, the last copy stays shown.
  DiscoveryProgress(AppModel& model, RepositorySelection selection, QWidget* parent = nullptr);

  const RepositorySelection& selection() const { return selection_; }
  void setSelection(const RepositorySelection& selection);

 private:
  void followModel();
  void render();

  AppModel& model_;
  RepositorySelection selection_;
  ActivityIndicator* spinner_;
  QLabel* title_;
  QLabel* count_;
  QPushButton* cancel_;
};

}  // namespace orvane
