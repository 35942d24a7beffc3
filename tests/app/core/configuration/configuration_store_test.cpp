/*
 * Tests ConfigurationStore on real files in a temporary folder: loading, saving, updating,
 * creating a missing file and finding the default place. Besides the values, the tests compare
 * file bytes, modes and folder listings, because a failed operation must leave the earlier file as
 * it was and no temporary file beside it. Expected file texts come from the test data folder. One
 * helper saves from a child process, since root is not held back by folder modes.
 */
#include "app/core/configuration/configuration_store.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/core/foundation/user_facing_failure.h"
#include "app/core/foundation/json_reader.h"
#include "tests/app/core/temporary_folder.h"

namespace orvane {
namespace {

// Uses EXPECT because ASSERT cannot stand in a function that returns a value. A file that does not
// open fails the test and gives empty bytes.
QByteArray readFile(const QString& path) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
  return file.readAll();
}

// Replaces the whole content, and the file is closed on return, so a store can read it at once. A
// failed ASSERT leaves only this helper; the calling test goes on.
void writeFile(const QString& path, const QByteArray& content) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(content);
}

mode_t modeOf(const QString& path) {
  struct stat info {};
  EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0) << path.toStdString();
  // Drops the file type and keeps the permission bits with setuid, setgid and sticky, so an
  // unexpected special bit fails a comparison too.
  return info.st_mode & 07777;
}

/// Every key set, with paths whose sort order is not their insertion order.
Configuration fullConfiguration() {
  // The entry for live is added before the one for Api2 although "A" sorts before "l", so the
  // golden file shows the order the store writes and not the order of insertion.
  Configuration configuration({"/Users/dev/src", "/Users/dev/work"}, {"/Users/dev/src/live"}, 300);
  configuration.excludedRepos = {"/Users/dev/src/old"};
  configuration.safetyDefaults = SafetySettings::safe();
  configuration.safetyDefaults.cleanup = CleanupPolicy::Auto;
  // Indexing creates an entry with no switch set, so only the switches assigned here appear in it.
  configuration.repoSafety["/Users/dev/src/live"].publish = PublishPolicy::Off;
  configuration.repoSafety["/Users/dev/src/live"].rewriteHistory = true;
  configuration.repoSafety["/Users/dev/src/Api2"].deleteRemote = false;
  configuration.repositoryOrder = {"/Users/dev/src/live", "/Users/dev/src/Api2"};
  return configuration;
}

class ConfigurationStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(folder.ok()); }
  TemporaryFolder folder;
};

TEST_F(ConfigurationStoreTest, MissingFileLoadsDefaultsAndWritesNothing) {
  const ConfigurationStore store(folder.path("Orvane/config.json"));
  EXPECT_EQ(store.load(), Configuration());
  // Even the parent folder must not appear: loading has no effect on the disk.
  EXPECT_FALSE(QFile::exists(folder.path("Orvane")));
}

TEST_F(ConfigurationStoreTest, SavesTheGoldenFileByteForByteEveryTime) {
  const ConfigurationStore store(folder.path("config.json"));
  store.save(fullConfiguration());
  const QByteArray first = readFile(store.url());
  EXPECT_EQ(first, readFile(QStringLiteral(ORVANE_TEST_DATA_DIR "/configuration_full.json")));
  // Saving equal values again must give the same bytes, with nothing in the file that varies
  // between saves.
  store.save(fullConfiguration());
  EXPECT_EQ(readFile(store.url()), first);
  EXPECT_EQ(store.load(), fullConfiguration());

  // Also shows that a shorter configuration replaces the longer file completely.
  store.save(Configuration());
  EXPECT_EQ(readFile(store.url()),
            readFile(QStringLiteral(ORVANE_TEST_DATA_DIR "/configuration_fresh.json")));
}

TEST_F(ConfigurationStoreTest, CreatesFoldersWithMode0700AndTheFileWithMode0600) {
  // Made by hand so that the path holds one folder that exists and two that the store has to
  // create.
  ASSERT_EQ(::mkdir(QFile::encodeName(folder.path("share")).constData(), 0755), 0);
  const mode_t previousMask = ::umask(0);  // a permissive umask must not leak into the modes
  const ConfigurationStore store(folder.path("share/data/Orvane/config.json"));
  store.save(Configuration());
  ::umask(previousMask);
  EXPECT_EQ(modeOf(folder.path("share")), 0755u);  // existing folders keep their mode
  EXPECT_EQ(modeOf(folder.path("share/data")), 0700u);
  EXPECT_EQ(modeOf(folder.path("share/data/Orvane")), 0700u);
  EXPECT_EQ(modeOf(store.url()), 0600u);

  // A file loosened by hand is tightened again by the next save.
  ASSERT_EQ(::chmod(QFile::encodeName(store.url()).constData(), 0644), 0);
  store.save(Configuration());
  EXPECT_EQ(modeOf(store.url()), 0600u);
}

TEST_F(ConfigurationStoreTest, UnknownKeysAreDroppedOnTheNextSave) {
  const ConfigurationStore store(folder.path("config.json"));
  writeFile(store.url(), R"({"interval_seconds": 90, "theme": "dark"})");
  Configuration loaded = store.load();
  // The keys the file lacks take their defaults.
  EXPECT_EQ(loaded, Configuration({}, {}, 90));
  store.save(loaded);
  const nlohmann::json saved = nlohmann::json::parse(readFile(store.url()).toStdString());
  EXPECT_FALSE(saved.contains("theme"));
  // A save writes all seven known keys even though the file held one of them; with the unknown key
  // kept there would be eight.
  EXPECT_EQ(saved.size(), 7u);
}

TEST_F(ConfigurationStoreTest, BrokenFileFailsAndIsLeftAsItIs) {
  const ConfigurationStore store(folder.path("config.json"));
  struct Case {
    QByteArray content;
    QString message;
  };
  // Covers a wrong type, a value out of range, an unknown word and text that is not JSON. An empty
  // file is broken, not missing, so it does not load as the defaults. Its message includes the
  // JSON library's own wording and depends on it.
  const Case cases[] = {
      {R"({"watched_folders": "/src"})", "watched_folders must be a list"},
      {R"({"interval_seconds": -5})", "interval_seconds must be positive"},
      {R"({"safety_defaults": {"publish": "never"}})",
       "safety_defaults.publish must be off, ask or always"},
      {"", "not valid JSON: parse error at line 1, column 1: syntax error while parsing value - "
           "unexpected end of input; expected '[', '{', or a literal"},
  };
  for (const Case& c : cases) {
    writeFile(store.url(), c.content);
    try {
      store.load();
      // ADD_FAILURE lets the loop go on, so the file check below and the remaining cases still
      // run.
      ADD_FAILURE() << "loaded " << c.content.toStdString();
    } catch (const DecodingError& error) {
      EXPECT_EQ(error.message(), c.message);
    }
    // A failed load must not put defaults in place of text that the user may still want to
    // correct.
    EXPECT_EQ(readFile(store.url()), c.content);
  }
}

TEST_F(ConfigurationStoreTest, UnreadableItemFailsWithItsPath) {
  const ConfigurationStore store(folder.path("config.json"));
  // A folder in the file's place cannot be read even by root, whom a file mode would not stop.
  ASSERT_EQ(::mkdir(QFile::encodeName(store.url()).constData(), 0700), 0);
  try {
    store.load();
    FAIL() << "loaded a folder";
  } catch (const UserFacingFailure& failure) {
    EXPECT_EQ(failure.message(), "Could not read " + store.url() + ": Is a directory");
  }
  // A link to nothing is an item too: it fails instead of giving the defaults.
  const ConfigurationStore dangling(folder.path("link.json"));
  ASSERT_EQ(::symlink("missing.json", QFile::encodeName(dangling.url()).constData()), 0);
  EXPECT_THROW(dangling.load(), UserFacingFailure);
}

TEST_F(ConfigurationStoreTest, AnUpdateChangesTheFileAsItIsAndWritesNothingWhenNothingChanges) {
  const ConfigurationStore store(folder.path("config.json"));
  store.save(Configuration({"/w"}, {}, 60));
  // Edited by hand after the application read it.
  writeFile(store.url(), R"({"watched_folders": ["/w"], "production_repos": ["/w/p"]})");
  // Receives the configuration as just read from the file and returns the changed copy.
  const auto longer = [](Configuration configuration) {
    configuration.intervalSeconds = 120;
    return configuration;
  };
  // The update starts from the file, not from what was saved earlier: /w/p from the edit survives,
  // and the interval is 60 before the change only because the edited file has no interval and
  // takes the default.
  const ConfigurationUpdate update = store.update(longer);
  EXPECT_EQ(update.before, Configuration({"/w"}, {"/w/p"}, 60));
  EXPECT_EQ(update.after, Configuration({"/w"}, {"/w/p"}, 120));
  EXPECT_EQ(store.load(), update.after);

  // The same change again: the file is not touched.
  writeFile(store.url(), readFile(store.url()) + "\n");
  // The added newline makes the bytes differ from what a save would write, so a rewrite would show
  // here even though the values are equal.
  const QByteArray kept = readFile(store.url());
  EXPECT_EQ(store.update(longer).after, update.after);
  EXPECT_EQ(readFile(store.url()), kept);
}

TEST_F(ConfigurationStoreTest, AnUpdateOfAFileThatCannotBeReadWritesNothingAndNamesIt) {
  const ConfigurationStore store(folder.path("config.json"));
  const QByteArray broken = R"({"interval_seconds": -5})";
  writeFile(store.url(), broken);
  // Tells whether the change function ran. It must not, since there is no configuration to give
  // it.
  bool changed = false;
  try {
    store.update([&](const Configuration& configuration) {
      changed = true;
      return configuration;
    });
    ADD_FAILURE() << "updated a broken file";
  } catch (const UserFacingFailure& failure) {
    // The message puts the file's path before the reason that loading gave.
    EXPECT_EQ(failure.message(), "Nothing is saved while " + store.url() +
                                     " cannot be read: interval_seconds must be positive");
  }
  EXPECT_FALSE(changed);
  EXPECT_EQ(readFile(store.url()), broken);
}

TEST_F(ConfigurationStoreTest, CreatingWritesTheDefaultsOnlyWhereNothingIs) {
  const ConfigurationStore store(folder.path("Orvane/config.json"));
  store.createWhenMissing();
  EXPECT_EQ(readFile(store.url()),
            readFile(QStringLiteral(ORVANE_TEST_DATA_DIR "/configuration_fresh.json")));
  EXPECT_EQ(modeOf(folder.path("Orvane")), 0700u);
  EXPECT_EQ(modeOf(store.url()), 0600u);
  // Whether something exists decides, not whether it can be read: a valid file and the broken "{"
  // are both left alone.
  for (const QByteArray& content : {QByteArray(R"({"interval_seconds": 90})"), QByteArray("{")}) {
    writeFile(store.url(), content);
    store.createWhenMissing();
    EXPECT_EQ(readFile(store.url()), content);
  }
  // Hidden files are listed too, so a leftover temporary file shows up even when its name starts
  // with a dot.
  EXPECT_EQ(QDir(folder.path("Orvane")).entryList(QDir::Files | QDir::Hidden),
            QStringList({"config.json"}));
}

/// Saves in a child process that runs as "nobody" when the suite runs as root
/// (whom folder modes do not bind); returns the failure's message, or "saved".
QString saveWithoutPrivileges(const ConfigurationStore& store, const Configuration& configuration) {
  int channel[2];
  if (::pipe(channel) != 0) return "no pipe";
  // The child works on a copy of the memory, so its result can come back only through the pipe. It
  // leaves with _exit, which skips the exit handlers and output buffers copied from the test
  // process.
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(channel[0]);
    QByteArray message = "saved";
    // The group has to change first: once setuid has given up root, setgid would be refused. A
    // suite not started by root keeps its user.
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) message = "no setuid";
    try {
      // Skipped when the privileges could not be dropped. A save as root would succeed in the
      // locked folder and say nothing about the failure under test.
      if (message == "saved") store.save(configuration);
    } catch (const UserFacingFailure& failure) {
      message = failure.message().toUtf8();
    }
    (void)!::write(channel[1], message.constData(), size_t(message.size()));
    ::_exit(0);
  }
  ::close(channel[1]);
  QByteArray message;
  char buffer[512];
  // Reads until end of file, which arrives only because the parent has closed its own writing end;
  // otherwise this loop would wait forever. A message longer than the buffer is collected in
  // pieces. Waiting for the child comes after reading, so a full pipe cannot block both sides.
  for (ssize_t count; (count = ::read(channel[0], buffer, sizeof buffer)) > 0;) {
    message.append(buffer, count);
  }
  ::close(channel[0]);
  ::waitpid(child, nullptr, 0);
  return QString::fromUtf8(message);
}

TEST_F(ConfigurationStoreTest, FailedSaveKeepsThePreviousFileAndLeavesNoTemporary) {
  const ConfigurationStore store(folder.path("locked/config.json"));
  store.save(Configuration({"/old"}, {}, 60));
  const QByteArray previous = readFile(store.url());
  // The child may run as another user, who needs to pass through this folder to reach the locked
  // one.
  ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 0755), 0);
  // Without write permission no file can be created in the folder, while the existing one can
  // still be read.
  ASSERT_EQ(::chmod(QFile::encodeName(folder.path("locked")).constData(), 0555), 0);
  EXPECT_EQ(saveWithoutPrivileges(store, Configuration({"/new"}, {}, 60)),
            "Could not create a temporary file in " + folder.path("locked") +
                ": Permission denied");
  EXPECT_EQ(readFile(store.url()), previous);
  EXPECT_EQ(QDir(folder.path("locked")).entryList(QDir::Files | QDir::Hidden),
            QStringList({"config.json"}));
}

TEST_F(ConfigurationStoreTest, FailedReplaceRemovesTheTemporaryFile) {
  // A folder in the file's place cannot be replaced; nothing else may change.
  const ConfigurationStore store(folder.path("config.json"));
  // The inner folder makes it possible to check afterwards that the content was not touched.
  ASSERT_TRUE(QDir().mkpath(folder.path("config.json/kept")));
  try {
    store.save(Configuration());
    FAIL() << "replaced a folder";
  } catch (const UserFacingFailure& failure) {
    EXPECT_EQ(failure.message(), "Could not replace " + store.url() + ": Is a directory");
  }
  // The temporary file had been written before the replacement failed, so this listing shows
  // whether it was removed.
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList({"config.json"}));
  EXPECT_TRUE(QFileInfo(folder.path("config.json/kept")).isDir());
}

TEST_F(ConfigurationStoreTest, AppSupportFollowsTheXdgDataFolder) {
  // The variables change between calls in one process, so appSupport has to read them anew on each
  // call.
  qputenv("XDG_DATA_HOME", folder.path("data").toUtf8());
  EXPECT_EQ(ConfigurationStore::appSupport().url(), folder.path("data/Orvane/config.json"));
  qunsetenv("XDG_DATA_HOME");
  // With XDG_DATA_HOME unset, the path falls back to .local/share under HOME.
  qputenv("HOME", folder.path("home").toUtf8());
  EXPECT_EQ(ConfigurationStore::appSupport().url(),
            folder.path("home/.local/share/Orvane/config.json"));
  // A relative value names no folder: the engine ignores it too.
  qputenv("XDG_DATA_HOME", "relative/data");
  EXPECT_EQ(ConfigurationStore::appSupport().url(),
            folder.path("home/.local/share/Orvane/config.json"));
  qunsetenv("XDG_DATA_HOME");
}

}  // namespace
}  // namespace orvane
