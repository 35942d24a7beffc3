/*
 * Runs the client's repository search against a scripted fake engine and checks which events
 * arrive and how the search ends. The engine prints one JSON object per line; the client passes
 * repositories, issues and the done mark to a callback, and reports failures by throwing. Most
 * tests go through DiscoverySearch, which turns both into values that can be compared. Many then
 * check that the temporary folder holding the configuration is gone, and some that no engine
 * process is left running.
 */
#include "app/core/discovery/discovery_cancellation.h"
#include "app/core/discovery/discovery_event.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "app/core/engine_client/engine_client.h"
#include "app/core/foundation/user_facing_failure.h"
#include "app/core/foundation/json_reader.h"
#include "tests/app/core/fake_engine.h"
#include "tests/app/core/qt_printers.h"

namespace orvane {
namespace {

using testing::FakeEngine;

const QString kIncomplete =
    "Repository search stopped before it finished. Try adding the folder again.";

// One complete output line, newline included: found("a") describes the repository /w/a named "a".
// The newline matters, because a line without it is not delivered.
QByteArray found(const QByteArray& name) {
  return R"({"repository":{"path":"/w/)" + name + R"(","repo_path":"/w/)" + name +
         R"(","name":")" + name + "\"}}\n";
}

// Runs one search on the fake and keeps what it delivered.
struct DiscoverySearch {
  // The whole search runs inside the constructor, so a finished object holds the outcome.
  // Exceptions are caught here so that a test can also look at the events delivered before the
  // failure.
  explicit DiscoverySearch(const FakeEngine& engine, QStringList folders = {"/w"}) {
    const EngineClient client = engine.client();
    try {
      client.discover(folders, cancellation, [&](const DiscoveryEvent& event) {
        events.append(event);
      });
    } catch (const UserFacingFailure& failure) {
      message = failure.message();
    } catch (const std::exception& error) {
      // The prefix keeps an unexpected exception from passing for a user-facing message.
      message = QString("other: ") + error.what();
      // Kept so that a test can rethrow it and check its type.
      failure = std::current_exception();
    }
  }

  // Flattens the events to short texts so that one comparison covers both their content and their
  // order. An event with none of the three parts shows up as "empty".
  QStringList names() const {
    QStringList result;
    for (const DiscoveryEvent& event : events) {
      result << (event.repository ? event.repository->name
                 : event.issue    ? "issue " + event.issue->path
                 : event.done     ? QString("done")
                                  : QString("empty"));
    }
    return result;
  }

  DiscoveryCancellation cancellation;
  QList<DiscoveryEvent> events;
  QString message;  // empty for a complete search
  std::exception_ptr failure;
};

bool temporaryFoldersGone(const FakeEngine& engine) {
  return QDir(engine.temporaryFolder).isEmpty();
}

TEST(DiscoverClientTest, CompleteSearchDeliversEveryLineInOrderAcrossChunks) {
  FakeEngine engine;
  const QByteArray lines = found("a") + R"({"issue":{"path":"/w/locked","error":"denied"}})" "\n" +
                           found("b") + found("c") + "{\"done\":true}\n";
  // Together with the cut at byte 20, which falls inside the first line's "path" key, this makes
  // both chunk borders split a line. The client has to keep the unfinished rest and join it with
  // the next chunk.
  const qsizetype cut = lines.indexOf("/w/b") ;  // inside the third line
  engine.reply("chunk-1", lines.left(20));
  engine.reply("chunk-2", lines.mid(20, cut - 20));
  engine.reply("chunk-3", lines.mid(cut));
  // The pauses make it likely that the chunks arrive in separate reads. The copy made by
  // keep-config is needed because the client removes its configuration when the search ends.
  engine.steps("keep-config\nout chunk-1\nsleep 0.2\nout chunk-2\nsleep 0.2\nout chunk-3\n");

  const DiscoverySearch search(engine, {"/w", "/other folder"});

  EXPECT_EQ(search.message, "");
  EXPECT_EQ(search.names(), QStringList({"a", "issue /w/locked", "b", "c", "done"}));
  const QStringList arguments = engine.arguments(1);
  // Guards the access to arguments[2] below.
  ASSERT_EQ(arguments.size(), 3);
  EXPECT_EQ(arguments.mid(0, 2), QStringList({"discover", "--config"}));
  EXPECT_TRUE(arguments[2].startsWith(engine.temporaryFolder + "/"));
  EXPECT_TRUE(arguments[2].endsWith("/config.json"));
  const Configuration sent = Configuration::fromJson(parseJson(engine.folder.read("config-seen")));
  // The configuration sent holds the folders to search and no production entries, and a folder
  // name with a space survives.
  EXPECT_EQ(sent, Configuration({"/w", "/other folder"}, {}, 60));
  // The engine finds its standard input closed, so it cannot block waiting for input.
  EXPECT_EQ(engine.standardInputOf(1), "eof");
  EXPECT_EQ(engine.pathOf(1), "/usr/bin:/bin:/opt/homebrew/bin:/usr/local/bin");
  EXPECT_TRUE(temporaryFoldersGone(engine));
}

TEST(DiscoverClientTest, DoneAloneIsACompleteSearch) {
  FakeEngine engine;
  engine.answer("{\"done\":true}\n");
  const DiscoverySearch search(engine);
  EXPECT_EQ(search.message, "");
  ASSERT_EQ(search.events.size(), 1);
  EXPECT_EQ(search.events[0], (DiscoveryEvent{std::nullopt, std::nullopt, true}));
}

// A search counts as complete when a done line ending in a newline has arrived and the engine
// exits with 0. Each case breaks one of these conditions, and whatever was delivered before stays
// delivered.
TEST(DiscoverClientTest, IncompleteSearches) {
  struct Case {
    const char* name;
    QByteArray output;
    int status;
    QStringList delivered;
  };
  // In the second case the last line lacks its newline, so "done" is not delivered. In the third
  // it is, but status 1 still makes the search incomplete.
  const std::vector<Case> cases = {
      {"no done line", found("a"), 0, {"a"}},
      {"done line without its newline", found("a") + "{\"done\":true}", 0, {"a"}},
      {"non-zero exit without an error line", found("a") + "{\"done\":true}\n", 1, {"a", "done"}},
      {"nothing at all", "", 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeEngine engine;
    engine.answer(c.output, c.status);
    const DiscoverySearch search(engine);
    EXPECT_EQ(search.message, kIncomplete);
    EXPECT_EQ(search.names(), c.delivered);
    EXPECT_TRUE(temporaryFoldersGone(engine));
  }
}

TEST(DiscoverClientTest, ErrorObjectFailsTheSearchWithTheEnginesMessage) {
  struct Case {
    const char* name;
    QByteArray output;
    QString message;
    QStringList delivered;
  };
  // The last error line gives the message, and lines after it are still delivered. A line with an
  // "error" member counts as an error whatever else it holds, so the done beside "x" is not
  // delivered. An error inside an issue belongs to that issue and fails nothing.
  const std::vector<Case> cases = {
      {"then exit", found("a") + "{\"error\":\"context deadline exceeded\"}\n", 
       "context deadline exceeded", {"a"}},
      {"events after it still arrive",
       found("a") + "{\"error\":\"first\"}\n" + found("b") + "{\"done\":true}\n", "first",
       {"a", "b", "done"}},
      {"a later error replaces it", "{\"error\":\"first\"}\n{\"error\":\"second\"}\n", "second", {}},
      {"error beside other members", "{\"error\":\"x\",\"done\":true}\n", "x", {}},
      {"an issue's error is no error object",
       R"({"issue":{"path":"/p","error":"denied"}})" "\n{\"done\":true}\n", "",
       {"issue /p", "done"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeEngine engine;
    // The case without a message is the one that should succeed, so it alone exits with 0.
    engine.answer(c.output, c.message.isEmpty() ? 0 : 1);
    const DiscoverySearch search(engine);
    EXPECT_EQ(search.message, c.message);
    EXPECT_EQ(search.names(), c.delivered);
  }
}

TEST(DiscoverClientTest, FailingLineStopsAnEngineThatIsStillRunning) {
  // One error object, then four lines that cannot be decoded: no JSON, an empty line, a number
  // beyond the range of a double (about 1.8e308), and a repository without its other members.
  for (const QByteArray& line : {QByteArray("{\"error\":\"walk failed\"}\n"),
                                 QByteArray("not json\n"), QByteArray("\n"),
                                 QByteArray("{\"issue\":{\"path\":\"/w\",\"error\":1e400}}\n"),
                                 QByteArray("{\"repository\":{\"path\":\"/w\"}}\n")}) {
    SCOPED_TRACE(line.toStdString());
    FakeEngine engine;
    engine.reply("line", found("a") + line);
    // The fake does not exit by itself after printing, so the search can end just because the
    // client stops it.
    engine.steps("hang\nout line\nwait\n");
    const DiscoverySearch search(engine);
    if (line.startsWith("{\"error\"")) {
      EXPECT_EQ(search.message, "walk failed");
    } else {
      // Decoding errors are not user-facing failures, so they arrive through the stored exception.
      EXPECT_TRUE(search.failure) << search.message.toStdString();
      EXPECT_THROW(std::rethrow_exception(search.failure), DecodingError);
    }
    EXPECT_EQ(search.names(), QStringList({"a"}));
    for (qint64 pid : engine.processes()) EXPECT_TRUE(testing::processGone(pid)) << pid;
    EXPECT_TRUE(temporaryFoldersGone(engine));
  }
}

TEST(DiscoverClientTest, CancellingWhileTheEngineWalksStopsIt) {
  FakeEngine engine;
  engine.reply("first", found("a"));
  // One event and then silence: without the cancel, the search would not end.
  engine.steps("hang\nout first\nwait\n");
  const EngineClient client = engine.client();
  DiscoveryCancellation cancellation;
  const std::exception_ptr outcome = testing::cancelAtFirstEvent(client, {"/w"}, cancellation);

  ASSERT_TRUE(outcome);
  EXPECT_THROW(std::rethrow_exception(outcome), DiscoveryCancelled);
  const QList<qint64> processes = engine.processes();
  // Both must go, since stopping the engine alone would leave its walk running.
  EXPECT_EQ(processes.size(), 2);  // the engine and its walk
  for (qint64 pid : processes) EXPECT_TRUE(testing::processGone(pid)) << pid;
  EXPECT_TRUE(temporaryFoldersGone(engine));
  cancellation.cancel();  // again, after the end: harmless
}

TEST(DiscoverClientTest, CancelledHandleStartsNothing) {
  FakeEngine engine;
  // A good answer is ready, so a client that ignored the cancelled handle would return normally
  // and fail the test.
  engine.answer("{\"done\":true}\n");
  DiscoveryCancellation cancellation;
  cancellation.cancel();
  EXPECT_THROW(engine.client().discover({"/w"}, cancellation, [](const DiscoveryEvent&) {}),
               DiscoveryCancelled);
  EXPECT_EQ(engine.runs(), 0);
  EXPECT_TRUE(temporaryFoldersGone(engine));
}

TEST(DiscoverClientTest, SetUpFailuresLeaveNoTemporaryFolder) {
  FakeEngine engine;
  EngineClient client = engine.client();
  client.helperURL = engine.folder.filePath("absent-engine");
  DiscoveryCancellation cancellation;
  // An absent helper surfaces here as a LaunchFailure, after which the temporary folder must be
  // gone as well.
  EXPECT_THROW(client.discover({"/w"}, cancellation, [](const DiscoveryEvent&) {}), LaunchFailure);
  EXPECT_TRUE(temporaryFoldersGone(engine));

  // The temporary configuration cannot be written below a plain file.
  engine.folder.write("plain", "");
  // A fresh client points to the working fake again, so the folder is now the one thing wrong.
  client = engine.client();
  client.temporaryFolder = engine.folder.filePath("plain");
  EXPECT_THROW(client.discover({"/w"}, cancellation, [](const DiscoveryEvent&) {}),
               UserFacingFailure);
  // Covers both attempts: the first had no engine to run, and the second must fail before starting
  // it.
  EXPECT_EQ(engine.runs(), 0);
}

}  // namespace
}  // namespace orvane
