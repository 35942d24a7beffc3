/*
 * Drives the model through push, publish, cleanup and the other action verbs and checks which
 * engine commands result. ActionWorld saves a configuration, scripts the engine's scan rows and
 * replies and starts the model; a test then requests, confirms or dismisses, waits in settle() and
 * compares actions() with command lines built by act(). The state in between is two prompts, one
 * for the menu and one for Settings, and a single held action that waits for a refresh to end. A
 * changed scan answer has to be in place before rescan() is called. The two engine tests at the
 * end work on real git repositories.
 */
#include "app/ui/model/app_model.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

#include <nlohmann/json.hpp>

#include "app/core/scan/branch_key.h"
#include "app/core/configuration/configuration_store.h"
#include "tests/app/core/git_world.h"
#include "tests/app/core/qt_printers.h"
#include "tests/app/ui/app_model_fixture.h"
#include "tests/app/ui/view_fixture.h"

namespace orvane {
namespace {

using testing::ModelHarness;
using testing::row;
using testing::scanReport;

// Serves twice: the constructor gives each verb here a default reply, and actions() recognises a
// run by it. A verb left out would be missing from actions(), so a check that nothing ran could
// pass although it did.
const QStringList kVerbs{"push",    "pull",    "publish",         "push-tags",    "rebase",
                         "rewrite", "cleanup", "prune-worktrees", "delete-remote"};

/// The row as a view holds it; only its branch key matters to a request.
Repository clicked(const QString& path, const QString& branch = "main") {
  Repository repository;
  repository.path = path;
  repository.repoPath = path;
  repository.name = "r";
  repository.branch = branch;
  return repository;
}

// The branch matches the row /w/a on main. A dirty candidate names a file that would be lost and
// carries the token that a confirmed cleanup has to hand back as --discard-token; a clean one has
// neither.
CleanupCandidate candidate(bool dirty) {
  return {"/w/a", "main", "r", dirty ? QStringList{"notes.txt"} : QStringList{},
          dirty ? "tok" : "", dirty};
}

/// A model over the engine stand-in whose scans find `rows` and whose
/// actions answer an empty record unless told otherwise.
class ActionWorld {
 public:
  // The configuration and the replies are in place before a test can call start(), since the first
  // refresh begins there. A test that needs another reply for a verb calls acts() again, which
  // replaces the default.
  explicit ActionWorld(const QByteArrayList& rows,
                       const Configuration& stored = Configuration({"/w"}, {}, 60)) {
    ConfigurationStore(harness.configPath).save(stored);
    harness.scanAnswers(scanReport(rows));
    for (const QString& verb : kVerbs) acts(verb);
  }

  /// Starts the model; its first refresh is still running.
  AppModel& start() { return harness.start(); }
  /// Starts the model and waits for its first refresh.
  AppModel& started() {
    // A test that needs the first refresh still running calls start() itself; after started() the
    // rows are loaded and the model is idle.
    start();
    EXPECT_TRUE(harness.settle());
    // From now on only actions record the configuration they read.
    harness.engine.steps("scan", "out scan\n");
    return *harness.model;
  }
  bool settle() const { return harness.settle(); }

  /// What every run of `verb` prints and its exit status.
  void acts(const QString& verb, const QByteArray& reply = "{}\n", int status = 0) const {
    // The reply is stored under a name of its own, such as push-reply, and the script refers to
    // it. The script first keeps the configuration the engine was given, then prints the reply,
    // then exits with the status.
    harness.engine.reply(verb + "-reply", reply);
    harness.engine.steps(verb, "keep-config\nout " + verb.toUtf8() + "-reply\nexit " +
                                   QByteArray::number(status) + "\n");
  }

  /// The arguments of every run of an action verb, in order.
  QList<QStringList> actions() const {
    QList<QStringList> runs;
    // Runs are numbered from 1. Scans are runs too and are skipped here, because their first
    // argument is not in kVerbs.
    for (int run = 1; run <= harness.engine.runs(); ++run) {
      const QStringList arguments = harness.engine.arguments(run);
      if (kVerbs.contains(arguments.value(0))) runs.append(arguments);
    }
    return runs;
  }
  /// The command line of `verb` on /w/a's main with `options`.
  QStringList act(const QString& verb, const QStringList& options = {},
                  const QString& path = "/w/a") const {
    // The options stand between the configuration and the path: act("rewrite", {"--confirm", "r"})
    // gives rewrite --config, the configuration's path, --confirm r /w/a main.
    return QStringList{verb, "--config", harness.configPath} + options + QStringList{path, "main"};
  }

  ModelHarness harness;
};

// A case ends in one of three ways: the command runs, or a prompt opens in the menu, or it opens
// in Settings. The two prompt slots are both checked in each case, so a prompt in the wrong one
// fails.
TEST(AppModelActionsTest, ARequestRunsAtOnceOrWaitsInTheRightPromptByVerbAndRepository) {
  enum Outcome { Runs, Prompt, SettingsPrompt };
  struct Case {
    const char* verb;
    nlohmann::json changes;
    Outcome outcome;
    bool typedName = false;
    bool inSettings = false;
    std::optional<CleanupCandidate> candidate = std::nullopt;
    std::optional<QString> publishPolicy = std::nullopt;  // the repository's own setting
  };
  // Publishing asks first unless the repository's own policy is "always". Production turns push
  // and push-tags, which otherwise run at once, into prompts that want the name typed. A cleanup
  // wants the name only when its candidate is dirty, and inSettings decides which slot is used.
  const QList<Case> cases{
      {"push", {{"ahead", 1}}, Runs},
      {"pull", {{"behind", 2}}, Runs},
      {"rebase", {{"behind", 2}}, Runs},
      {"push-tags", {}, Runs},
      {"publish", {{"no_upstream", true}, {"upstream", ""}}, Prompt},
      {"publish", {{"no_upstream", true}, {"upstream", ""}}, Runs, false, false, {}, "always"},
      {"rewrite", {{"ahead", 1}}, Prompt, true},
      {"delete-remote", {}, Prompt, true},
      {"cleanup", {}, Prompt, false, false, candidate(false)},
      {"cleanup", {}, Prompt, true, false, candidate(true)},
      {"prune-worktrees", {{"prune_token", "ptok"}}, SettingsPrompt, false, true},
      {"push", {{"ahead", 1}, {"production", true}}, Prompt, true},
      {"push", {{"ahead", 1}, {"production", true}}, SettingsPrompt, true, true},
      {"push-tags", {{"production", true}}, Prompt, true},
  };
  for (const Case& c : cases) {
    const QString trace = QString(c.verb) + " " + QString::fromStdString(c.changes.dump());
    SCOPED_TRACE(trace.toStdString());
    Configuration stored({"/w"}, {}, 60);
    // The override is written before the world is built, because the constructor saves the
    // configuration that the model will read.
    if (c.publishPolicy) {
      stored.repoSafety["/w/a"].publish = publishPolicyFromRawValue(*c.publishPolicy);
    }
    ActionWorld world({row("/w/a", c.changes)}, stored);
    AppModel& model = world.started();
    // The prompt is expected to hold this row, with its counts and flags, although the request
    // below passes one that has little more than a branch key.
    const Repository current = model.repositories().value(0);
    model.request(c.verb, clicked("/w/a"), c.candidate, c.inSettings);
    ASSERT_TRUE(world.settle());

    // Built for each case, but expected only in the slot that the outcome names; the other slot
    // has to be empty.
    const std::optional<ActionPrompt> prompt = ActionPrompt{c.verb, current, c.candidate};
    EXPECT_EQ(model.actionPrompt(), c.outcome == Prompt ? prompt : std::nullopt);
    EXPECT_EQ(model.settingsActionPrompt(), c.outcome == SettingsPrompt ? prompt : std::nullopt);
    if (c.outcome != Runs) {
      EXPECT_EQ(prompt->requiresTypedName(), c.typedName);
    }
    // Run at once: no confirmation, no approval, no token.
    EXPECT_EQ(world.actions(),
              c.outcome == Runs ? QList<QStringList>{world.act(c.verb)} : QList<QStringList>{});
  }
}

// Each of the first five rows has its own reason for offering nothing: ahead 2 and behind 1 at
// once, no branch checked out, an unreadable repository, 3 behind with local changes, and nothing
// to do. The sixth is simply one commit ahead.
TEST(AppModelActionsTest, AClickRunsTheRowsPrimaryActionAndNothingWhenItHasNone) {
  ActionWorld world({row("/w/diverged", {{"ahead", 2}, {"behind", 1}}),
                     row("/w/detached", {{"ahead", 1}, {"detached", true}}),
                     row("/w/broken", {{"ahead", 1}, {"error", "cannot read"}}),
                     row("/w/dirty", {{"behind", 3}, {"dirty", true}}),
                     row("/w/done"), row("/w/a", {{"ahead", 1}})});
  AppModel& model = world.started();
  for (const Repository& repository : model.repositories()) {
    if (repository.path != "/w/a") model.activate(repository);
  }
  // Checked after the whole loop and before /w/a is clicked, so a single row that started
  // something would show here.
  EXPECT_FALSE(model.isBusy());
  EXPECT_EQ(model.actionPrompt(), std::nullopt);
  EXPECT_TRUE(world.actions().isEmpty());

  // The rows keep the order they were given in, so the last is /w/a, and being ahead makes its
  // action a push.
  model.activate(model.repositories().last());
  EXPECT_TRUE(model.isBusy());
  ASSERT_TRUE(world.settle());
  EXPECT_EQ(world.actions(), QList<QStringList>{world.act("push")});
}

// The model has no rows yet when the request arrives, so it can only be judged once the scan is
// in. A push survives if the branch is still ahead, and is dropped if it is now 1 behind or if
// only /w/b was found. Pushing tags does not depend on the counts and runs even when the branch is
// behind.
TEST(AppModelActionsTest, ARequestMadeDuringARefreshIsCheckedAgainstTheRowsItBrings) {
  struct Case {
    const char* name;
    QByteArrayList rows;  // what the running refresh finds
    const char* verb;
    bool runs;
  };
  const QList<Case> cases{
      {"still ahead", {row("/w/a", {{"ahead", 1}})}, "push", true},
      {"now behind", {row("/w/a", {{"behind", 1}})}, "push", false},
      {"gone", {row("/w/b", {{"ahead", 1}})}, "push", false},
      {"not a row action", {row("/w/a", {{"behind", 1}})}, "push-tags", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ActionWorld world(c.rows);
    AppModel& model = world.start();
    // Without a refresh in progress the request would not be held, and the case would test
    // something else.
    ASSERT_TRUE(model.isRefreshing());
    model.request(c.verb, clicked("/w/a"));
    ASSERT_TRUE(world.settle());
    EXPECT_EQ(world.actions(),
              c.runs ? QList<QStringList>{world.act(c.verb)} : QList<QStringList>{});
  }
}

TEST(AppModelActionsTest, ThePromptOfARequestHeldByARefreshShowsTheRefreshedRow) {
  ActionWorld world({row("/w/a", {{"ahead", 3}})});
  AppModel& model = world.start();
  Repository seen = clicked("/w/a");
  // Differs from the 3 that the scan reports, so the checks below can tell the clicked row from
  // the refreshed one.
  seen.ahead = 1;
  model.request("rewrite", seen);
  ASSERT_TRUE(world.settle());
  ASSERT_TRUE(model.actionPrompt().has_value());
  EXPECT_EQ(model.actionPrompt()->repository, model.repositories().value(0));
  EXPECT_EQ(model.actionPrompt()->repository.ahead, 3);
}

// There is one slot for a waiting action and no queue. The second push is valid in itself, as /w/b
// is also ahead, but it is refused because the slot is taken.
TEST(AppModelActionsTest, OfTwoRequestsDuringOneRefreshOnlyTheFirstRuns) {
  ActionWorld world({row("/w/a", {{"ahead", 1}}), row("/w/b", {{"ahead", 1}})});
  AppModel& model = world.start();
  model.request("push", clicked("/w/a"));
  model.request("push", clicked("/w/b"));
  ASSERT_TRUE(world.settle());
  EXPECT_EQ(world.actions(), QList<QStringList>{world.act("push")});
}

TEST(AppModelActionsTest, AConfirmationMadeDuringARefreshRunsOnceWhenItEnds) {
  for (const bool always : {false, true}) {
    SCOPED_TRACE(always ? "Always" : "Publish");
    ActionWorld world({row("/w/a", {{"no_upstream", true}, {"upstream", ""}})});
    AppModel& model = world.started();
    // A branch without an upstream has publish as its action, and that needs a prompt, so nothing
    // runs yet.
    model.activate(model.repositories().value(0));
    ASSERT_TRUE(model.actionPrompt().has_value());
    // A copy, because the model clears its own prompt once the held confirmation has run.
    const ActionPrompt prompt = *model.actionPrompt();
    model.rescan();
    ASSERT_TRUE(model.isRefreshing());
    // Publishing wants no typed name here, so the empty text is enough. The confirmation comes
    // while the scan runs and therefore waits in the held slot.
    model.confirmAction(prompt, "", always);
    // Taken: the sheet stays until the refresh ends, and nothing else can be sent.
    EXPECT_EQ(model.heldAction(), (HeldAction{"publish", prompt.repository.id(), true}));
    EXPECT_EQ(model.actionPrompt(), prompt);
    EXPECT_TRUE(model.actionsBlocked());
    model.confirmAction(prompt, "", always);  // a second click
    ASSERT_TRUE(world.settle());
    // One run, although confirmAction was called twice.
    EXPECT_EQ(world.actions(), QList<QStringList>{world.act("publish", {"--approve-publish"})});
    EXPECT_EQ(model.actionPrompt(), std::nullopt);
    EXPECT_EQ(model.heldAction(), std::nullopt);
    // The approval on the command line is the same either way; the last argument alone decides
    // whether the policy is stored for later.
    EXPECT_EQ(model.configuration().repoSafety.value("/w/a").publish,
              always ? std::optional(PublishPolicy::Always) : std::nullopt);
  }
}

// A held confirmation depends on its sheet and on the reason for it. The first part takes it back
// by closing the sheet; the second lets the refresh bring a row for which publishing is no longer
// the action.
TEST(AppModelActionsTest, AHeldConfirmationIsDroppedWithItsSheetOrWhenTheRefreshEndsItsCause) {
  {
    ActionWorld world({row("/w/a", {{"ahead", 1}})});
    AppModel& model = world.started();
    model.request("rewrite", model.repositories().value(0));
    ASSERT_TRUE(model.actionPrompt().has_value());
    const ActionPrompt prompt = *model.actionPrompt();
    model.rescan();
    // The name is the right one, so the confirmation would have run at the end of the refresh had
    // the sheet stayed open.
    model.confirmAction(prompt, "r");
    ASSERT_TRUE(model.heldAction().has_value());
    model.dismissActionPrompt();
    // Taken back: the slot is free for the next click of the same refresh.
    EXPECT_EQ(model.heldAction(), std::nullopt);
    EXPECT_FALSE(model.actionsBlocked());
    model.request("push", model.repositories().value(0));
    // The last field tells a held click, false, from a held confirmation, true.
    EXPECT_EQ(model.heldAction(), (HeldAction{"push", prompt.repository.id(), false}));
    ASSERT_TRUE(world.settle());
    EXPECT_EQ(world.actions(), QList<QStringList>{world.act("push")});
  }
  ActionWorld world({row("/w/a", {{"no_upstream", true}, {"upstream", ""}})});
  AppModel& model = world.started();
  model.activate(model.repositories().value(0));
  ASSERT_TRUE(model.actionPrompt().has_value());
  // The refresh finds the branch published meanwhile.
  world.harness.scanAnswers(scanReport({row("/w/a", {{"ahead", 1}})}));
  // The scan prints the new answer and does nothing more, as set up in started().
  world.harness.engine.steps("scan", "out scan\n");
  model.rescan();
  model.confirmAction(*model.actionPrompt(), "");
  ASSERT_TRUE(world.settle());
  // The row is now 1 ahead and could be pushed, but the approval was for publishing and is not
  // carried over to another verb.
  EXPECT_TRUE(world.actions().isEmpty());
  EXPECT_EQ(model.actionPrompt(), std::nullopt);
}

// An approval counts for the prompt that was shown. If the refresh makes the repository a
// production one, the name becomes necessary and the sheet has to ask again; if the row is
// unchanged, the approval stands and the command runs.
TEST(AppModelActionsTest, AHeldConfirmationWhosePromptChangedShowsTheNewPromptInstead) {
  const QByteArray unpublished = row("/w/a", {{"no_upstream", true}, {"upstream", ""}});
  struct Case {
    const char* what;
    QByteArray refreshed;  // the row as the refresh brings it
    bool inSettings;
  };
  const QList<Case> cases{
      {"made a production repository", row("/w/a", {{"no_upstream", true}, {"upstream", ""},
                                                    {"production", true}}),
       false},
      {"asked for in Settings", row("/w/a", {{"no_upstream", true}, {"upstream", ""},
                                             {"production", true}}),
       true},
      {"left as it was", unpublished, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ActionWorld world({unpublished});
    AppModel& model = world.started();
    model.request("publish", model.repositories().value(0), std::nullopt, c.inSettings);
    // A copy of what the user saw, kept because the refresh may put a different prompt in the
    // slot.
    const std::optional<ActionPrompt> asked =
        c.inSettings ? model.settingsActionPrompt() : model.actionPrompt();
    ASSERT_TRUE(asked.has_value());
    // Replaced only after the first prompt has opened, so the prompt is based on the old row and
    // the refresh brings the new one.
    world.harness.scanAnswers(scanReport({c.refreshed}));
    world.harness.engine.steps("scan", "out scan\n");
    model.rescan();
    model.confirmAction(*asked, "");  // no name: none was asked for
    ASSERT_TRUE(world.settle());

    const std::optional<ActionPrompt>& shown =
        c.inSettings ? model.settingsActionPrompt() : model.actionPrompt();
    // True for the last case alone, where the refresh brings back the very same row.
    if (c.refreshed == unpublished) {
      EXPECT_EQ(world.actions(), QList<QStringList>{world.act("publish", {"--approve-publish"})});
      EXPECT_EQ(shown, std::nullopt);
      continue;
    }
    // Nothing ran without the name; the sheet asks for it now.
    EXPECT_TRUE(world.actions().isEmpty());
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(shown->repository, model.repositories().value(0));
    EXPECT_TRUE(shown->requiresTypedName());
    // The renewed prompt stays where the first was asked for and does not appear in the other
    // slot.
    EXPECT_EQ(c.inSettings ? model.actionPrompt() : model.settingsActionPrompt(), std::nullopt);
    // With the name given, the second confirmation runs at once, since no refresh is under way.
    // Both the name and the approval reach the command line.
    model.confirmAction(*shown, "r");
    ASSERT_TRUE(world.settle());
    EXPECT_EQ(world.actions(),
              QList<QStringList>{world.act("publish", {"--confirm", "r", "--approve-publish"})});
  }
}

// Pruning is about worktree records that the scan reported missing, together with the token for
// them. The refreshed row has neither, so there is nothing left to confirm, and the sheet closes
// without a command.
TEST(AppModelActionsTest, AHeldPruneOfRecordsTheRefreshFindsGoneIsDroppedWithItsSheet) {
  ActionWorld world({row("/w/a", {{"missing_worktrees", nlohmann::json::array({"/w/a-gone"})},
                                  {"prune_token", "t"}})});
  AppModel& model = world.started();
  model.request("prune-worktrees", model.repositories().value(0), std::nullopt, true);
  ASSERT_TRUE(model.settingsActionPrompt().has_value());
  world.harness.scanAnswers(scanReport({row("/w/a")}));  // pruned meanwhile
  world.harness.engine.steps("scan", "out scan\n");
  model.rescan();
  model.confirmAction(*model.settingsActionPrompt(), "");
  ASSERT_TRUE(world.settle());
  EXPECT_TRUE(world.actions().isEmpty());
  EXPECT_EQ(model.settingsActionPrompt(), std::nullopt);
}

// Only work that would start the engine has to wait for a refresh. Opening a prompt starts
// nothing, so publish shows its sheet immediately and leaves the held slot empty, while push takes
// the slot.
TEST(AppModelActionsTest, ARowClickedDuringARefreshOpensItsPromptAtOnceOrSaysItWaits) {
  ActionWorld world({row("/w/a", {{"no_upstream", true}, {"upstream", ""}}),
                     row("/w/b", {{"ahead", 1}})});
  AppModel& model = world.started();
  model.rescan();
  ASSERT_TRUE(model.isRefreshing());
  // The rows on show hold all a prompt needs.
  model.activate(model.repositories().value(0));
  ASSERT_TRUE(model.actionPrompt().has_value());
  EXPECT_EQ(model.actionPrompt()->verb, "publish");
  EXPECT_EQ(model.heldAction(), std::nullopt);
  // Closed first, so that the later check for an empty prompt can only be about the refused click.
  model.dismissActionPrompt();
  // One that runs at once waits, and says for which row.
  model.activate(model.repositories().value(1));
  EXPECT_EQ(model.heldAction(), (HeldAction{"push", branchKey("/w/b", "main"), false}));
  EXPECT_TRUE(model.actionsBlocked());
  model.activate(model.repositories().value(0));  // refused while the slot is taken
  EXPECT_EQ(model.actionPrompt(), std::nullopt);
  ASSERT_TRUE(world.settle());
  EXPECT_EQ(world.actions(), QList<QStringList>{world.act("push", {}, "/w/b")});
  EXPECT_EQ(model.heldAction(), std::nullopt);
}

// Two states refuse new work. In the first part the scan reports an error for /w/x, which makes
// the model stale even though the row for /w/a is good; in the second a push is running.
TEST(AppModelActionsTest, RequestsAndConfirmationsAreRefusedWhileStaleOrWhileAnActionRuns) {
  {
    ActionWorld world({row("/w/a", {{"ahead", 1}})});
    world.harness.scanAnswers(
        scanReport({row("/w/a", {{"ahead", 1}})}, R"([{"path":"/w/x","error":"broken"}])"));
    AppModel& model = world.started();
    ASSERT_TRUE(model.isStale());
    model.request("push", clicked("/w/a"));
    model.request("rewrite", clicked("/w/a"));
    EXPECT_FALSE(model.isBusy());
    EXPECT_EQ(model.actionPrompt(), std::nullopt);
    // Stale rows open no prompt, so one is made by hand here. Even with the right name the model
    // has to refuse it.
    model.confirmAction({"rewrite", model.repositories().value(0), std::nullopt}, "r");
    ASSERT_TRUE(world.settle());
    EXPECT_TRUE(world.actions().isEmpty());
  }
  ActionWorld world({row("/w/a", {{"ahead", 1}}), row("/w/b", {{"ahead", 1}})});
  AppModel& model = world.started();
  model.request("rewrite", clicked("/w/a"));
  ASSERT_TRUE(model.actionPrompt().has_value());
  const ActionPrompt prompt = *model.actionPrompt();
  // An open prompt for /w/a does not stop a push of /w/b, and that push is what makes the model
  // busy.
  model.request("push", clicked("/w/b"));
  ASSERT_TRUE(model.isBusy());
  // Refused rather than held: actions wait for a refresh to end, not for another action, and the
  // list of runs below has no trace of either call.
  model.request("push", clicked("/w/a"));
  model.confirmAction(prompt, "r");
  // A refused confirmation leaves its sheet open, so it can be tried again later.
  EXPECT_EQ(model.actionPrompt(), prompt);
  ASSERT_TRUE(world.settle());
  EXPECT_EQ(world.actions(), QList<QStringList>{world.act("push", {}, "/w/b")});
}

TEST(AppModelActionsTest, ATypedNamePromptRunsOnlyForTheExactNameAndPassesIt) {
  ActionWorld world({row("/w/a", {{"ahead", 1}})});
  AppModel& model = world.started();
  model.request("rewrite", clicked("/w/a"), std::nullopt, true);
  ASSERT_TRUE(model.settingsActionPrompt().has_value());
  // Copied, since confirming clears the slot it came from.
  const ActionPrompt prompt = *model.settingsActionPrompt();
  model.setActionPrompt(prompt);  // both sheets clear on confirming
  // The comparison is exact: another case, a blank on either side and no text at all are each
  // turned down, and the prompt stays.
  for (const QString wrong : {"R", "r ", " r", ""}) {
    model.confirmAction(prompt, wrong);
    EXPECT_EQ(model.settingsActionPrompt(), prompt) << wrong.toStdString();
    EXPECT_FALSE(model.isBusy());
  }
  model.confirmAction(prompt, "r");
  EXPECT_EQ(model.actionPrompt(), std::nullopt);
  EXPECT_EQ(model.settingsActionPrompt(), std::nullopt);
  ASSERT_TRUE(world.settle());
  EXPECT_EQ(world.actions(), QList<QStringList>{world.act("rewrite", {"--confirm", "r"})});
}

// The policy has to be in the file before the engine starts to publish, because the engine reads
// that file. The test therefore looks at the configuration the engine saw during the run, not just
// at the one left at the end.
TEST(AppModelActionsTest, ConfirmingAPublishApprovesItAndAlwaysSavesThePolicyBeforeItRuns) {
  struct Case {
    const char* name;
    bool always;
    std::optional<SafetySettings> entry;  // the repository's record before
    std::optional<SafetySettings> saved;  // and after
    QString key = "/w/a";                 // the record's key before
  };
  SafetySettings tagsOnly;
  tagsOnly.pushTags = true;
  SafetySettings alwaysOnly;
  alwaysOnly.publish = PublishPolicy::Always;
  SafetySettings tagsAndAlways = tagsOnly;
  tagsAndAlways.publish = PublishPolicy::Always;
  // Choosing "always" adds the publish policy to whatever the repository's record holds: tags
  // alone become tags and publish. A record stored under /w/a/ is taken over to /w/a, not joined
  // by a second one. Publishing once leaves the record as it was.
  const QList<Case> cases{
      {"once", false, tagsOnly, tagsOnly},
      {"always, no record", true, std::nullopt, alwaysOnly},
      {"always, a record", true, tagsOnly, tagsAndAlways},
      {"always, a record under another spelling", true, tagsOnly, tagsAndAlways, "/w/a/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Configuration stored({"/w"}, {}, 60);
    if (c.entry) stored.repoSafety[c.key] = *c.entry;
    ActionWorld world({row("/w/a", {{"no_upstream", true}, {"upstream", ""}})}, stored);
    AppModel& model = world.started();
    model.activate(model.repositories().value(0));
    ASSERT_TRUE(model.actionPrompt().has_value());
    // No name is asked for here, so this text has to go nowhere: the expected command has no
    // --confirm.
    model.confirmAction(*model.actionPrompt(), "ignored", c.always);
    ASSERT_TRUE(world.settle());
    EXPECT_EQ(world.actions(), QList<QStringList>{world.act("publish", {"--approve-publish"})});
    // What the engine read when it published.
    const Configuration seen = Configuration::fromJson(
        nlohmann::json::parse(world.harness.engine.folder.read("config-seen").toStdString()));
    // One record for the repository, under its path once the choice was saved.
    const QString savedKey = c.always ? QString("/w/a") : c.key;
    using Overrides = QMap<QString, SafetySettings>;
    const Overrides expected = c.saved ? Overrides{{savedKey, *c.saved}} : Overrides();
    EXPECT_EQ(seen.repoSafety, expected);
    // Nothing was saved after the engine read the file, so the model and the engine agree.
    EXPECT_EQ(seen, model.configuration());
  }
}

// When "always" cannot be stored, the publish does not run either. The prompt stays open, the
// model keeps the old configuration, and the reason is shown as a general error and not on the
// row.
TEST(AppModelActionsTest, AnAlwaysTheEngineRefusesOrThatCannotBeSavedShowsWhyAndKeepsThePrompt) {
  struct Case {
    const char* name;
    // Makes the choice fail; returns the message expected.
    std::function<QString(const ModelHarness&)> arrange;
  };
  const QList<Case> cases{
      {"refused by the engine's look",
       [](const ModelHarness& harness) {
         // The settings are tried on the engine with a scan before they are saved, so a scan that
         // prints an error and exits with 1 refuses them.
         harness.engine.reply("refusal",
                              R"({"error":"duplicate overrides for the same repository"})");
         harness.engine.steps("scan", "out refusal\nexit 1\n");
         return QString("The change was not saved: orvane-engine would refuse these settings: "
                        "duplicate overrides for the same repository");
       }},
      {"not readable",
       [](const ModelHarness& harness) {
         EXPECT_TRUE(QFile::remove(harness.configPath));
         // A folder with something in it now stands where the file was, so reading it fails with
         // "Is a directory".
         EXPECT_TRUE(QDir().mkpath(harness.configPath + "/kept"));
         return "Nothing is saved while " + harness.configPath + " cannot be read: Could not read " +
                harness.configPath + ": Is a directory";
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ActionWorld world({row("/w/a", {{"no_upstream", true}, {"upstream", ""}})});
    AppModel& model = world.started();
    const Configuration before = model.configuration();
    model.activate(model.repositories().value(0));
    ASSERT_TRUE(model.actionPrompt().has_value());
    const ActionPrompt prompt = *model.actionPrompt();
    // Arranged only now, as the first refresh and the prompt need a scan and a configuration that
    // work.
    const QString expected = c.arrange(world.harness);
    model.confirmAction(prompt, "", true);
    ASSERT_TRUE(world.settle());  // written once the engine has looked at it
    EXPECT_EQ(model.errorMessage(), expected);
    EXPECT_EQ(model.actionPrompt(), prompt);
    EXPECT_EQ(model.configuration(), before);
    const ConfigurationStore store(world.harness.configPath);
    // In the second case the path is a folder and there is nothing to load; in the first the file
    // must be as it was before the choice.
    if (QFileInfo(store.url()).isFile()) {
      EXPECT_EQ(store.load(), before);
    }
    EXPECT_FALSE(model.isBusy());
    EXPECT_TRUE(world.actions().isEmpty());
  }
}

// A cleanup is chosen in one sheet and confirmed in another, so it takes two calls:
// requestCleanup() closes the first sheet and remembers the choice, and presentCleanup() then
// opens the prompt for it.
TEST(AppModelActionsTest, ACleanupChosenInTheSheetIsConfirmedWithTheTokenOnlyWhenDirty) {
  for (const bool dirty : {false, true}) {
    SCOPED_TRACE(dirty ? "dirty" : "clean");
    ActionWorld world({row("/w/a")});
    AppModel& model = world.started();
    model.setCleanupSelection(QString("/w/a"));
    // Must do nothing while no candidate has been chosen; the check for an empty prompt below
    // covers this call too.
    model.presentCleanup();  // nothing chosen yet
    model.requestCleanup(candidate(dirty));
    EXPECT_EQ(model.cleanupSelection(), std::nullopt);
    EXPECT_EQ(model.actionPrompt(), std::nullopt);  // not while the sheet may still show

    model.presentCleanup();
    // The repository comes from the model's rows, found by the candidate's path and branch.
    const ActionPrompt expected{"cleanup", model.repositories().value(0), candidate(dirty)};
    ASSERT_EQ(model.actionPrompt(), expected);
    model.dismissActionPrompt();
    model.presentCleanup();  // the choice was taken once
    EXPECT_EQ(model.actionPrompt(), std::nullopt);

    // The prompt was dismissed above to show that the choice is used up, so it is put back for the
    // confirmation.
    model.setActionPrompt(expected);
    model.confirmAction(expected, "r");
    ASSERT_TRUE(world.settle());
    // The name is typed in both runs, but a clean cleanup needs none and passes none. The dirty
    // one passes the name and the candidate's token.
    const QStringList options =
        dirty ? QStringList{"--confirm", "r", "--discard-token", "tok"} : QStringList{};
    EXPECT_EQ(world.actions(), QList<QStringList>{world.act("cleanup", options)});
  }
}

// The candidate belongs to /w/a and the model knows only /w/b. Without a row there is nothing to
// build a prompt from, so presenting has to leave the slot empty.
TEST(AppModelActionsTest, ACleanupWhoseRowVanishedAsksNothing) {
  ActionWorld world({row("/w/b")});
  AppModel& model = world.started();
  model.requestCleanup(candidate(false));
  model.presentCleanup();
  EXPECT_EQ(model.actionPrompt(), std::nullopt);
}

TEST(AppModelActionsTest, AFailedActionsTextStaysUntilTheNextActionOnThatBranchStarts) {
  ActionWorld world({row("/w/a", {{"ahead", 1}})});
  // A failed action prints its reason as JSON and exits with 1. The text of the error field is
  // what the row is expected to show.
  world.acts("push", R"({"error":"branch is behind its upstream; pull first"})" "\n", 1);
  AppModel& model = world.started();
  const QString key = branchKey("/w/a", "main");
  model.activate(model.repositories().value(0));
  ASSERT_TRUE(world.settle());
  EXPECT_EQ(model.actionErrors(),
            ActionErrors({{key, "branch is behind its upstream; pull first"}}));
  // The first refresh counts as one and the rescan after the failed push as the second.
  EXPECT_EQ(world.harness.scans(), 2);  // the action ended with a rescan

  world.acts("push");
  model.activate(model.repositories().value(0));
  // Read before settle(), while the second push is still running: starting it is what removes the
  // text, not its success.
  EXPECT_TRUE(model.actionErrors().isEmpty());
  ASSERT_TRUE(world.settle());
  EXPECT_TRUE(model.actionErrors().isEmpty());
  EXPECT_EQ(world.harness.scans(), 3);
}

// The folder is watched as /w/a-wt/ and the engine reports /w/a-wt, so the two have to be matched
// despite the trailing slash. Its parent /w stays watched.
TEST(AppModelActionsTest, PrunedWorktreesLeaveTheWatchedFoldersOfTheSavedConfiguration) {
  ActionWorld world({row("/w/a", {{"prune_token", "ptok"}, {"missing_worktrees", nlohmann::json::array({"/w/a-wt"})}})},
                    Configuration({"/w", "/w/a-wt/"}, {}, 60));
  // Replaces the default empty reply with one that names the pruned folder; the model learns from
  // this what to remove.
  world.acts("prune-worktrees", R"({"pruned_worktrees":["/w/a-wt"]})" "\n");
  AppModel& model = world.started();
  model.request("prune-worktrees", clicked("/w/a"), std::nullopt, true);
  ASSERT_TRUE(model.settingsActionPrompt().has_value());
  // The sheet hands over the bound prompt itself, which confirming clears.
  model.confirmAction(*model.settingsActionPrompt(), "");
  ASSERT_TRUE(world.settle());
  EXPECT_EQ(world.actions(),
            QList<QStringList>{world.act("prune-worktrees", {"--prune-token", "ptok"})});
  EXPECT_EQ(model.configuration().watchedFolders, QStringList({"/w"}));
  // The change has to reach the file as well as the model.
  EXPECT_EQ(ConfigurationStore(world.harness.configPath).load(), model.configuration());
  EXPECT_TRUE(model.actionErrors().isEmpty());
}

TEST(AppModelActionsTest, AnOutcomeThatChangesNothingWritesNothingAndAFailedWriteIsShown) {
  ActionWorld world({row("/w/a", {{"ahead", 1}})}, Configuration({"/w", "/w/a-wt"}, {}, 60));
  AppModel& model = world.started();
  const QString configPath = world.harness.configPath;
  const Configuration before = model.configuration();
  // Taken after the first refresh and before the push, so a later difference could only come from
  // the action's outcome.
  const testing::FileStamp unwritten = testing::stampOf(configPath);
  model.activate(model.repositories().value(0));
  ASSERT_TRUE(world.settle());
  // The push answers an empty record, so there is nothing to remove, and even a rewrite with the
  // same contents is unwanted.
  EXPECT_EQ(testing::stampOf(configPath), unwritten);

  ASSERT_TRUE(QFile::remove(configPath));
  ASSERT_TRUE(QDir().mkpath(configPath + "/kept"));
  // The folder in the file's place would make keep-config speak.
  world.harness.answer("push-tags", 1, R"({"pruned_worktrees":["/w/a-wt"]})" "\n");
  // Pushing tags runs without a prompt, which makes it a short way to a reply that names pruned
  // worktrees. /w/a-wt is watched, so this outcome does call for a save, and the save has to fail.
  model.request("push-tags", model.repositories().value(0));
  ASSERT_TRUE(world.settle());
  // The message belongs to the branch whose action led to the save, unlike a failed "always",
  // which is a general error.
  EXPECT_EQ(model.actionErrors(),
            ActionErrors({{branchKey("/w/a", "main"),
                           "Nothing is saved while " + configPath +
                               " cannot be read: Could not read " + configPath +
                               ": Is a directory"}}));
  // /w/a-wt is still watched: the model does not get ahead of a file it could not write.
  EXPECT_EQ(model.configuration(), before);
}

TEST(AppModelActionsTest, WhatAnActionSavesKeepsAnEditMadeSinceTheFileWasRead) {
  // Changes the file without telling the model, as an editor would. Saving the model's own copy
  // afterwards would lose /w/hand, so a save has to start from what the file holds at that moment.
  const auto handEdit = [](const ActionWorld& world) {
    Configuration edited = ConfigurationStore(world.harness.configPath).load();
    edited.productionRepos.append("/w/hand");
    ConfigurationStore(world.harness.configPath).save(edited);
  };
  {
    SCOPED_TRACE("always publish");
    ActionWorld world({row("/w/a", {{"no_upstream", true}, {"upstream", ""}})});
    AppModel& model = world.started();
    model.activate(model.repositories().value(0));
    ASSERT_TRUE(model.actionPrompt().has_value());
    // Made after the prompt opened and before it is confirmed, so the model's configuration is out
    // of date when the policy is saved.
    handEdit(world);
    model.confirmAction(*model.actionPrompt(), "", true);
    ASSERT_TRUE(world.settle());
    const Configuration written = ConfigurationStore(world.harness.configPath).load();
    EXPECT_EQ(written.repoSafety.value("/w/a").publish, PublishPolicy::Always);
    EXPECT_EQ(written.productionRepos, QStringList({"/w/hand"}));
    // The model takes over the merged result, including the edit it had not known of.
    EXPECT_EQ(model.configuration(), written);
  }
  {
    SCOPED_TRACE("pruned worktrees");
    // Here the save comes after the action, once the engine has named the pruned folder, so the
    // edit can fall between the confirmation and the save.
    ActionWorld world({row("/w/a", {{"prune_token", "ptok"},
                                    {"missing_worktrees", nlohmann::json::array({"/w/a-wt"})}})},
                      Configuration({"/w", "/w/a-wt"}, {}, 60));
    world.acts("prune-worktrees", R"({"pruned_worktrees":["/w/a-wt"]})" "\n");
    AppModel& model = world.started();
    model.request("prune-worktrees", clicked("/w/a"));
    ASSERT_TRUE(model.actionPrompt().has_value());
    model.confirmAction(*model.actionPrompt(), "");
    handEdit(world);  // while the engine prunes
    ASSERT_TRUE(world.settle());
    const Configuration written = ConfigurationStore(world.harness.configPath).load();
    // The folder is gone from the list and the edit is still there, so neither change undid the
    // other.
    EXPECT_EQ(written.watchedFolders, QStringList({"/w"}));
    EXPECT_EQ(written.productionRepos, QStringList({"/w/hand"}));
    EXPECT_EQ(model.configuration(), written);
  }
}

// Clicking `row` pushes its one waiting commit, `subject`, to `remote`, and
// the rescan shows nothing waiting.
void expectClickPushes(AppModel& model, const Repository& row, const testing::GitWorld& world,
                       const QString& remote, const QString& subject) {
  model.activate(row);
  // Must hold before the wait, which would otherwise end at once and leave the checks below
  // looking at a push that had not begun.
  ASSERT_TRUE(model.isBusy());
  // The count is read as soon as this returns, so the model has to stay busy until the rescan has
  // brought the new rows.
  ASSERT_TRUE(testing::waitUntil([&] { return !model.isBusy(); }));
  EXPECT_TRUE(model.actionErrors().isEmpty());
  EXPECT_EQ(model.errorMessage(), std::nullopt);
  EXPECT_EQ(model.totalCommits(), 0);
  // Asks the remote itself, since the row alone would not prove that the commit arrived.
  EXPECT_EQ(world.git(remote, {"log", "-1", "--format=%s", "main"}), subject);
}

TEST(AppModelActionsEngineTest, AClickedBranchIsPushedAndTheRowShowsNothingWaiting) {
  testing::GitWorld world;
  ModelHarness harness;  // the agreement and its store only
  const QString remote = world.makeBare("remote.git");
  const QString clone = world.makeClone(remote, "work/project");
  world.commitFile(clone, "notes.txt", "Add notes");
  // The folder above the clone is watched, so the scan has to find the project inside it.
  world.save(Configuration({world.path("work")}, {}, 60));
  const std::unique_ptr<AppModel> model = testing::modelOver(world, harness);
  // The commit made above is the one still waiting; with any other count the push would prove
  // nothing.
  ASSERT_EQ(model->totalCommits(), 1);
  expectClickPushes(*model, model->repositories().value(0), world, remote, "Add notes");
}

// In both layouts .git is not a folder inside the working folder: it is either a file that names
// the git folder or a link to it. The scan has to find the repository all the same, and the push
// has to work from there.
TEST(AppModelActionsEngineTest, ARepositoryWithItsGitFolderElsewhereShowsItsCountsAndIsPushed) {
  struct Layout {
    const char* what;
    bool gitLink;  // ".git" is a symbolic link to the git folder, not a "gitdir:" file
  };
  for (const Layout& layout : {Layout{"a .git file naming a separate git folder", false},
                               Layout{"a .git link to a git folder elsewhere", true}}) {
    SCOPED_TRACE(layout.what);
    testing::GitWorld world;
    ModelHarness harness;  // the agreement and its store only
    const QString remote = world.makeBare("remote.git");
    world.makeClone(remote, "seed");
    const QString work = world.path("work/project"), gitFolder = world.path("gitdirs/project.git");
    // Needed by both branches: git is run from this folder, and neither the rename nor the clone
    // should have to create it.
    QDir().mkpath(world.path("gitdirs"));
    if (layout.gitLink) {
      world.git(world.path("gitdirs"), {"clone", "-q", remote, work});
      // The git folder is moved out first, which frees the name .git for the link that then points
      // to its new place.
      ASSERT_TRUE(QDir().rename(work + "/.git", gitFolder));
      ASSERT_TRUE(QFile::link(gitFolder, work + "/.git"));
    } else {
      world.git(world.path("gitdirs"), {"clone", "-q", "--separate-git-dir", gitFolder, remote, work});
    }
    world.commitFile(work, "notes.txt", "Add notes");
    world.save(Configuration({world.path("work")}, {}, 60));
    const std::unique_ptr<AppModel> model = testing::modelOver(world, harness);
    // Only work is watched, and the seed clone and gitdirs lie outside it, so there is one row. A
    // second would mean the git folder was listed as a repository of its own.
    ASSERT_EQ(model->repositories().size(), 1);
    const Repository row = model->repositories().value(0);
    // Both paths and the name come from the working folder, work/project, and not from
    // gitdirs/project.git, where the data is.
    EXPECT_EQ(row.path, work);
    EXPECT_EQ(row.repoPath, work);
    EXPECT_EQ(row.name, "project");
    EXPECT_EQ(row.ahead, 1);
    EXPECT_EQ(row.error, std::nullopt);
    EXPECT_EQ(model->totalCommits(), 1);
    expectClickPushes(*model, row, world, remote, "Add notes");
  }
}

}  // namespace
}  // namespace orvane
