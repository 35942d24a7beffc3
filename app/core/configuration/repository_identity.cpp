#include "app/core/configuration/repository_identity.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "app/core/configuration/file_system_path.h"

namespace orvane {
namespace {

QString joined(const QString& folder, const QString& name) {
  return folder == QLatin1String("/") ? folder + name : folder + QLatin1Char('/') + name;
}

QString parentOf(const QString& path) {
  const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
  return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

/// The first line of a small file git wrote, without its line ending.
std::optional<QString> firstLine(const QString& file) {
  QFile in(file);
  if (!in.open(QIODevice::ReadOnly)) return std::nullopt;
  QString line = QFile::decodeName(in.readLine(4096));
  while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r'))) line.chop(1);
  return line;
}

/// A path written in a git file, relative to `folder` unless absolute.
QString resolvedAgainst(const QString& folder, const QString& written) {
  return FileSystemPath::canonical(written.startsWith(QLatin1Char('/')) ? written
                                                                         : joined(folder, written));
}

/// The folder that `gitFolder` shares its objects and refs with.
QString commonOf(const QString& gitFolder) {
  const QString pointer = joined(gitFolder, QStringLiteral("commondir"));
  if (QFileInfo(pointer).isFile()) {
    if (const std::optional<QString> written = firstLine(pointer); written && !written->isEmpty()) {
      return resolvedAgainst(gitFolder, *written);
    }
  }
  return FileSystemPath::canonical(gitFolder);
}

/// What git takes for a git folder: a HEAD, and objects and refs folders,
/// those of the common folder for a linked worktree's own one.
bool isGitFolder(const QString& folder) {
  if (!QFileInfo::exists(joined(folder, QStringLiteral("HEAD")))) return false;
  const QString common = commonOf(folder);
  return QFileInfo(joined(common, QStringLiteral("objects"))).isDir() &&
         QFileInfo(joined(common, QStringLiteral("refs"))).isDir();
}

/// Where git finds the repository holding a path: the folder it looked from
/// and the repository's common folder.
struct Found {
  QString folder;       // the folder holding ".git", or the git folder itself
  bool dotGit = false;  // found through a ".git" entry
  QString common;
};

std::optional<Found> found(const QString& path) {
  if (path.isEmpty() || !QFileInfo(path).isDir()) return std::nullopt;
  QString folder = FileSystemPath::canonical(path);
  for (;;) {
    const QString dotGit = joined(folder, QStringLiteral(".git"));
    const QFileInfo entry(dotGit);
    if (entry.isDir() && isGitFolder(dotGit)) return Found{folder, true, commonOf(dotGit)};
    if (entry.isFile()) {
      // A linked worktree or a submodule: git goes where the file points or fails.
      const std::optional<QString> line = firstLine(dotGit);
      if (!line || !line->startsWith(QLatin1String("gitdir: "))) return std::nullopt;
      const QString gitFolder = resolvedAgainst(folder, line->mid(8));
      if (!isGitFolder(gitFolder)) return std::nullopt;
      return Found{folder, true, commonOf(gitFolder)};
    }
    if (isGitFolder(folder)) return Found{folder, false, commonOf(folder)};
    if (folder == QLatin1String("/")) return std::nullopt;
    folder = parentOf(folder);
  }
}

/// The linked worktrees registered in a common folder, in name order of
/// their registrations; a registration git could not use is left out.
QList<LinkedWorktree> registeredWorktrees(const QString& common) {
  QList<LinkedWorktree> worktrees;
  const QDir registrations(joined(common, QStringLiteral("worktrees")));
  const QDir::Filters subfolders = QDir::Dirs | QDir::NoDotAndDotDot;
  const QLatin1String branchRef("ref: refs/heads/");
  for (const QString& name : registrations.entryList(subfolders, QDir::Name)) {
    const QString registration = registrations.filePath(name);
    std::optional<QString> written = firstLine(joined(registration, QStringLiteral("gitdir")));
    if (!written || !written->endsWith(QLatin1String("/.git"))) continue;
    written->chop(5);
    const std::optional<QString> head = firstLine(joined(registration, QStringLiteral("HEAD")));
    const bool onBranch = head && head->startsWith(branchRef);
    worktrees.append({resolvedAgainst(registration, *written),
                      onBranch ? head->mid(branchRef.size()) : QString()});
  }
  return worktrees;
}

/// Every folder with a ".git" entry of `repository`: the folder it was found
/// from, the main worktree around a git folder named ".git", and each linked
/// worktree whose folder is there, each once.
QStringList worktreeFolders(const Found& repository) {
  QStringList folders;
  if (repository.dotGit) folders.append(repository.folder);
  // The main worktree, around a common folder named ".git".
  if (repository.common.endsWith(QLatin1String("/.git"))) {
    const QString main = parentOf(repository.common);
    const QString dotGit = joined(main, QStringLiteral(".git"));
    if (QFileInfo(dotGit).isDir() && FileSystemPath::canonical(dotGit) == repository.common) {
      folders.append(main);
    }
  }
  for (const LinkedWorktree& worktree : registeredWorktrees(repository.common)) {
    if (QFileInfo::exists(joined(worktree.folder, QStringLiteral(".git")))) {
      folders.append(worktree.folder);
    }
  }
  folders.removeDuplicates();
  return folders;
}

}  // namespace

std::optional<QString> repositoryIdentity(const QString& path) {
  const std::optional<Found> repository = found(path);
  if (!repository) return std::nullopt;
  return repository->common;
}

QString entryKey(const QString& path) {
  return repositoryIdentity(path).value_or(FileSystemPath::canonical(path));
}

bool sameRepository(const QString& a, const QString& b) { return entryKey(a) == entryKey(b); }

std::optional<QString> repositoryPathOf(const QString& path) {
  const std::optional<QString> identity = repositoryIdentity(path);
  if (!identity || !identity->endsWith(QLatin1String("/.git"))) return std::nullopt;
  return parentOf(*identity);
}

QStringList repositoryWorktreesOf(const QString& path) {
  const std::optional<Found> repository = found(path);
  return repository ? worktreeFolders(*repository) : QStringList();
}

std::optional<QString> repositoryWorktreeOf(const QString& path) {
  const std::optional<Found> repository = found(path);
  if (!repository) return std::nullopt;
  // The folder asked about comes first when it is a worktree itself, and
  // then the repository's worktree records need no reading.
  if (repository->dotGit) return repository->folder;
  const QStringList folders = worktreeFolders(*repository);
  return folders.isEmpty() ? std::nullopt : std::optional(folders.first());
}

QList<LinkedWorktree> linkedWorktreesOf(const QString& path) {
  const std::optional<Found> repository = found(path);
  if (!repository) return {};
  return registeredWorktrees(repository->common);
}

}  // namespace orvane
