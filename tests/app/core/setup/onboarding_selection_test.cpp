/*
 * Checks the step of setup where repositories are chosen, as a round trip. A snapshot is computed
 * from a draft and a filter; an intent is applied to the draft and returns an effect, which names
 * started or cancelled jobs, a filter text or a request to choose folders. A snapshot does not
 * follow later changes, so the tests make a new one after each step they look at. The fixture
 * keeps one search of /src live, and its apply helper compares the draft before and after when an
 * intent is expected to do nothing.
 */
#include <gtest/gtest.h>

#include "app/core/setup/onboarding_selection_intent.h"
#include "app/core/setup/onboarding_selection_snapshot.h"
#include "tests/app/core/qt_printers.h"
#include "tests/app/core/setup/onboarding_values.h"

namespace orvane {
namespace {

using testing::repo;
using Check = OnboardingCheckStatus;
using Intent = OnboardingSelectionIntent;
using Search = OnboardingSearchStatus;
using Snapshot = OnboardingSelectionSnapshot;

// The findings stay empty, so a row's summary can depend only on the branches and the complete
// flag.
OnboardingInspection inspection(QList<OnboardingBranch> branches, bool complete = true) {
  return {std::move(branches), complete, {}};
}

// Waits for the future, so the tests get a finished snapshot at once.
Snapshot snapshotOf(const OnboardingDraft& draft, const QString& filter = {}) {
  return Snapshot::make(draft, filter).result();
}

// Lists the watched rows too, because a move is judged by its effect on the full order.
QStringList order(const OnboardingDraft& draft) {
  QStringList ids;
  for (const OnboardingRow& row : draft.repositories()) ids.append(row.id());
  return ids;
}

class OnboardingSelectionTest : public ::testing::Test {
 protected:
  // "w" is watched before setup; /src reports a, w, b and c, in that order.
  OnboardingSelectionTest() : draft(OnboardingSettings("1", {"w"}), QUuid::createUuid()) {
    // The search gets no Finished event, so /src counts as searching until a test stops it or
    // leaves the editing phase.
    src = *draft.addRoot("/src");
    for (const QString id : {"a", "w", "b", "c"}) EXPECT_TRUE(draft.receive({src, repo(id)}));
  }
  // Searches both lists, since rows watched already are kept apart from those on offer. The row is
  // returned by value because the joined list is a temporary that ends with the loop.
  Snapshot::Row rowOf(const Snapshot& snapshot, const QString& id) const {
    for (const Snapshot::Row& row : snapshot.rows + snapshot.alreadyWatching) {
      if (row.id == id) return row;
    }
    throw std::runtime_error("no row " + id.toStdString());
  }
  // Applies `intent` and checks that a refusal left the draft as it was.
  OnboardingSelectionEffect apply(const Intent& intent, bool acts = true) {
    const OnboardingDraft before = draft;
    const OnboardingSelectionEffect effect = intent.apply(draft);
    // Only refusals are compared. With acts left true the helper does not check that something
    // changed; the caller has to.
    if (!acts) {
      EXPECT_EQ(draft, before);
    }
    return effect;
  }

  OnboardingDraft draft;
  // A placeholder until the constructor body stores the job of the /src search here.
  OnboardingJob src{QUuid(), 0, OnboardingScope::root(QUuid())};
};

TEST_F(OnboardingSelectionTest, ASnapshotPicturesTheDraftRevisionItWasMadeFrom) {
  const OnboardingJob other = *draft.addRoot("/other");
  ASSERT_TRUE(draft.receive({other, repo("a")}));
  ASSERT_TRUE(draft.receive({other, repo("w")}));
  draft.setSelected("b", false);

  QFuture<Snapshot> pending = Snapshot::make(draft, "  ");
  // The copy has the same revision as the draft that make was given. The result is read only after
  // a has been deselected, so the picture must belong to the moment of the call.
  const OnboardingDraft asked = draft;
  draft.setSelected("a", false);  // later work does not show
  const Snapshot snapshot = pending.result();
  EXPECT_EQ(snapshot.session, asked.session());
  EXPECT_EQ(snapshot.revision, asked.revision());
  // The filter is kept as it was typed, spaces included, although a blank one hides no row.
  EXPECT_EQ(snapshot.filter, "  ");
  EXPECT_TRUE(snapshot.isEditable);
  EXPECT_EQ(snapshot.visibleIDs(), QStringList({"a", "b", "c"}));
  ASSERT_EQ(snapshot.alreadyWatching.size(), 1);
  EXPECT_EQ(snapshot.alreadyWatching[0].id, "w");
  EXPECT_FALSE(snapshot.alreadyWatching[0].selected);
  EXPECT_TRUE(rowOf(snapshot, "a").selected);
  EXPECT_FALSE(rowOf(snapshot, "b").selected);
  EXPECT_EQ(rowOf(snapshot, "a").path, "/src/a");
  // a and c are chosen, b was switched off and w does not count as chosen. The total of 4 does
  // include w.
  EXPECT_EQ(snapshot.selectedCount, 2);
  EXPECT_EQ(snapshot.totalCount, 4);
  ASSERT_EQ(snapshot.roots.size(), 2);
  EXPECT_EQ(snapshot.roots[0].foundCount, 4);  // the watched row counts
  // A repository reported by two roots keeps one row but counts for each root: a and w make 2
  // here, and the total stays 4.
  EXPECT_EQ(snapshot.roots[1].foundCount, 2);
}

TEST_F(OnboardingSelectionTest, TheFilterNarrowsTheRowsButNoCountOrMoveFlag) {
  const OnboardingJob more = *draft.addRoot("/more");
  ASSERT_TRUE(draft.receive({more, OnboardingRepository{"id-x", "/elsewhere/Alpha", "Alpha"}}));
  // The name gamma does not contain beta, so the match on BETA below can only come from the path.
  ASSERT_TRUE(draft.receive({more, OnboardingRepository{"id-y", "/work/beta", "gamma"}}));
  // The unfiltered snapshot is the measure for the counts, roots and rows of every filtered one.
  const Snapshot all = snapshotOf(draft);
  struct Case {
    QString filter;
    QStringList rows;
    QStringList watched;
  };
  const QList<Case> cases{
      {"", {"a", "b", "c", "id-x", "id-y"}, {"w"}},
      {" \n\t", {"a", "b", "c", "id-x", "id-y"}, {"w"}},
      {"alp", {"id-x"}, {}},       // by name, in any case
      {" BETA\n", {"id-y"}, {}},  // by path, trimmed
      {"/src/", {"a", "b", "c"}, {"w"}},
      {"id-", {}, {}},  // never by id
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.filter.toStdString());
    const Snapshot snapshot = snapshotOf(draft, c.filter);
    EXPECT_EQ(snapshot.filter, c.filter);
    EXPECT_EQ(snapshot.visibleIDs(), c.rows);
    QStringList watched;
    for (const Snapshot::Row& row : snapshot.alreadyWatching) watched.append(row.id);
    EXPECT_EQ(watched, c.watched);
    EXPECT_EQ(snapshot.selectedCount, all.selectedCount);
    EXPECT_EQ(snapshot.totalCount, all.totalCount);
    EXPECT_EQ(snapshot.roots, all.roots);
    // Whole rows are compared, so the move flags must be those of the full list: a row that stands
    // alone on the screen may still be movable.
    for (const Snapshot::Row& row : snapshot.rows) EXPECT_EQ(row, rowOf(all, row.id));
  }
}

TEST_F(OnboardingSelectionTest, MoveFlagsCountEveryRowNotWatchedYetAndTheMoveStepsOverWatchedOnes) {
  // Among the rows not watched yet a stands first and c last, so each can move one way only, and w
  // cannot move at all.
  const Snapshot all = snapshotOf(draft);
  EXPECT_FALSE(rowOf(all, "a").canMoveUp);
  EXPECT_TRUE(rowOf(all, "a").canMoveDown);
  EXPECT_TRUE(rowOf(all, "c").canMoveUp);
  EXPECT_FALSE(rowOf(all, "c").canMoveDown);
  EXPECT_FALSE(rowOf(all, "w").canMoveUp || rowOf(all, "w").canMoveDown);
  const Snapshot onlyC = snapshotOf(draft, "/src/c");
  EXPECT_TRUE(onlyC.rows[0].canMoveUp);  // b stands above it, hidden

  struct Case {
    const char* name;
    QString id;
    Intent::Direction direction;
    QStringList order;
  };
  const QStringList start{"a", "w", "b", "c"};
  // A move carries the row past its nearest neighbour that is not watched yet, whatever stands
  // between. From a, w, b, c, moving b up puts it before a and gives b, a, w, c; moving a down
  // puts it after b and gives w, b, a, c.
  const QList<Case> cases{
      {"over the watched row", "b", Intent::Direction::Up, {"b", "a", "w", "c"}},
      {"down over it", "a", Intent::Direction::Down, {"w", "b", "a", "c"}},
      {"a hidden neighbour", "c", Intent::Direction::Up, {"a", "w", "c", "b"}},
      {"the first one up", "a", Intent::Direction::Up, start},
      {"the last one down", "c", Intent::Direction::Down, start},
      {"the watched one", "w", Intent::Direction::Down, start},
      {"an unknown one", "z", Intent::Direction::Up, start},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const OnboardingDraft fresh = draft;
    const bool moves = c.order != start;
    // A successful move and a refused one both return the empty effect, so only the order tells
    // them apart.
    EXPECT_EQ(apply(Intent::moveRepository(c.id, c.direction), moves), OnboardingSelectionEffect());
    EXPECT_EQ(order(draft), c.order);
    // Puts the draft back, so that each case starts from the same order.
    draft = fresh;
  }
}

TEST_F(OnboardingSelectionTest, EachRowSummarisesItsCheck) {
  struct Case {
    const char* name;
    std::optional<OnboardingEvent::Payload> result;  // none: stopped before it came
    QString summary;
  };
  // The two counts can fail separately: main with 2 and with 1 waiting is still one branch, but
  // its waiting count is unknown. An incomplete inspection makes both unknown, even with a single
  // agreeing branch. In the second case 2, 3 and 0 add up to the 5 shown.
  const QList<Case> cases{
      {"one branch, nothing waiting", inspection({{QString("main"), 0}}),
       "1 branch \u00B7 Nothing waiting"},
      {"three branches, five waiting",
       inspection({{QString("main"), 2}, {QString("dev"), 3}, {QString("old"), 0}}),
       "3 branches \u00B7 5 waiting"},
      {"counts that disagree", inspection({{QString("main"), 2}, {QString("main"), 1}}),
       "1 branch \u00B7 Waiting count incomplete"},
      {"a partial result", inspection({{QString("main"), 0}}, false),
       "Branch count incomplete \u00B7 Waiting count incomplete"},
      {"stopped", std::nullopt, "Branch count incomplete \u00B7 Waiting count incomplete"},
      {"failed", OnboardingEvent::Failure{"git broke"}, "Couldn\u2019t check \u00B7 Counts unavailable"},
  };
  EXPECT_EQ(rowOf(snapshotOf(draft), "a").summary, "Checking\u2026");  // never inspected
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const OnboardingDraft fresh = draft;
    const OnboardingJob job = *draft.beginInspection("a");
    EXPECT_EQ(rowOf(snapshotOf(draft), "a").summary, "Checking\u2026");
    if (c.result) {
      ASSERT_TRUE(draft.receive({job, *c.result}));
    } else {
      // Ends the check without a result. The summary then reads like that of an incomplete
      // inspection, not like that of a failure.
      draft.stop(job.scope);
    }
    const Snapshot::Row row = rowOf(snapshotOf(draft), "a");
    EXPECT_EQ(row.summary, c.summary);
    // Only a failure brings its text into error; a stopped or incomplete check leaves it unset.
    EXPECT_EQ(row.error, c.result && std::holds_alternative<OnboardingEvent::Failure>(*c.result)
                             ? std::optional<QString>("git broke")
                             : std::nullopt);
    draft = fresh;
  }
}

TEST_F(OnboardingSelectionTest, RootFlagsFollowTheSearchAndThePhase) {
  // The three roots stand for three states: /src is still searching, /done finished without
  // issues, and /partial finished after reporting one, which is why its search can be continued.
  const OnboardingJob done = *draft.addRoot("/done");
  ASSERT_TRUE(draft.receive({done, OnboardingEvent::Finished{}}));
  const OnboardingJob partial = *draft.addRoot("/partial");
  ASSERT_TRUE(draft.receive({partial, OnboardingEvent::Progress{"/partial/deep"}}));
  ASSERT_TRUE(draft.receive({partial, OnboardingIssue{"/partial/x", "denied"}}));
  ASSERT_TRUE(draft.receive({partial, OnboardingEvent::Finished{}}));

  Snapshot snapshot = snapshotOf(draft);
  ASSERT_EQ(snapshot.roots.size(), 3);
  // This reference, and stopped below, point into the roots of this snapshot and must not be used
  // after snapshot is assigned again; the later checks index anew.
  const Snapshot::Root& searching = snapshot.roots[0];
  EXPECT_TRUE(searching.isSearching);
  EXPECT_FALSE(searching.canContinue || searching.canWatchParent);
  EXPECT_EQ(snapshot.roots[1].status, Search::Complete);
  EXPECT_TRUE(snapshot.roots[1].canWatchParent);
  EXPECT_FALSE(snapshot.roots[1].canContinue);
  const Snapshot::Root& stopped = snapshot.roots[2];
  EXPECT_TRUE(stopped.canContinue);
  EXPECT_FALSE(stopped.canWatchParent);
  EXPECT_EQ(stopped.progressPath, "/partial/deep");
  EXPECT_EQ(stopped.issues, (QList<OnboardingIssue>{{"/partial/x", "denied"}}));
  EXPECT_TRUE(stopped.watchForNewRepositories);
  EXPECT_TRUE(snapshot.isSearching());
  EXPECT_TRUE(snapshot.hasIncompleteSearch());

  // Leaving the editing phase changes the answers although no search event arrived: /src no longer
  // counts as searching and /partial can no longer be continued.
  draft.prepareFinish();
  snapshot = snapshotOf(draft);
  EXPECT_FALSE(snapshot.isEditable);
  EXPECT_FALSE(snapshot.isSearching());
  EXPECT_FALSE(snapshot.roots[2].canContinue);  // not while saving
  // This flag does not change with the phase, so it has to be read together with isEditable.
  EXPECT_TRUE(snapshot.roots[1].canWatchParent);

  const Snapshot empty = snapshotOf(OnboardingDraft(OnboardingSettings("1", {}), QUuid()));
  EXPECT_FALSE(empty.isSearching() || empty.hasIncompleteSearch());
}

TEST_F(OnboardingSelectionTest, SearchIntentsStartAndCancelTheRightReads) {
  // Adding: a folder that is a root already starts nothing.
  OnboardingSelectionEffect effect = apply(Intent::addRoots({"/one", "/src/", "/two"}));
  const QList<OnboardingJob> added = effect.startedJobs;
  ASSERT_EQ(added.size(), 2);
  // The fallback src is a different job from added[0], so a scope without a live job fails the
  // check instead of passing by default.
  EXPECT_EQ(draft.liveJobs().value(added[0].scope, src), added[0]);
  EXPECT_EQ(draft.roots()[1].path, "/one");
  // New roots are appended after /src in the order given, so indexes 1 and 2 stay theirs until a
  // source is removed.
  const QUuid one = draft.roots()[1].id, two = draft.roots()[2].id;

  // Continuing: not while live, not once complete; a partial root starts again.
  EXPECT_EQ(apply(Intent::continueSearch(one), false), OnboardingSelectionEffect());
  ASSERT_TRUE(draft.receive({added[1], OnboardingEvent::Finished{}}));
  EXPECT_EQ(apply(Intent::continueSearch(two), false), OnboardingSelectionEffect());
  // The setting is refused for one while it is searching, and again further down when it is
  // partial. It takes effect for two, whose search is complete.
  EXPECT_EQ(apply(Intent::watchParent(one, false), false), OnboardingSelectionEffect());
  apply(Intent::watchParent(two, false));
  EXPECT_FALSE(draft.roots()[2].watchForNewRepositories);

  // The effect names the cancelled job, and the root stays in the list as partial. From that state
  // continuing starts a new job.
  effect = apply(Intent::stopSearch(one));
  EXPECT_EQ(effect.cancelledJobs, QList<OnboardingJob>{added[0]});
  EXPECT_EQ(draft.roots()[1].status, Search::Partial);
  EXPECT_EQ(apply(Intent::watchParent(one, true), false), OnboardingSelectionEffect());
  effect = apply(Intent::continueSearch(one));
  ASSERT_EQ(effect.startedJobs.size(), 1);
  const OnboardingJob again = effect.startedJobs[0];
  EXPECT_EQ(draft.roots()[1].status, Search::Searching);

  // Stopping them all: every live search, in root order; inspections run on.
  const OnboardingJob inspecting = *draft.beginInspection("a");
  effect = apply(Intent::stopSearches());
  // For /one the live job is again, not the one cancelled earlier. /two has finished and has
  // nothing to cancel.
  EXPECT_EQ(effect.cancelledJobs, QList<OnboardingJob>({src, again}));
  EXPECT_TRUE(draft.liveJobs().contains(inspecting.scope));

  // Removing the source of a: its inspection goes with its row; w, watched
  // already, stays listed.
  effect = apply(Intent::removeSource(draft.roots()[0].id));
  EXPECT_EQ(effect.cancelledJobs, QList<OnboardingJob>{inspecting});
  ASSERT_EQ(draft.repositories().size(), 1);
  EXPECT_EQ(draft.repositories()[0].id(), "w");
}

TEST_F(OnboardingSelectionTest, ChoosingIntentsGoThroughTheDraft) {
  EXPECT_EQ(apply(Intent::selectRepository("a", false)), OnboardingSelectionEffect());
  EXPECT_FALSE(draft.selectedIDs().contains("a"));
  // An empty list must leave the draft as it was, not count as an edit.
  apply(Intent::selectVisible({}, false), false);
  // a was switched off above, so taking b and c out empties the choice. The watched w may be in
  // the list, but it has no part in the chosen ids.
  apply(Intent::selectVisible({"b", "w", "c"}, false));
  EXPECT_TRUE(draft.selectedIDs().isEmpty());
  apply(Intent::selectVisible({"a", "c"}, true));
  EXPECT_EQ(draft.selectedIDs(), (QSet<QString>{"a", "c"}));

  const OnboardingJob inspecting = *draft.beginInspection("c");
  // A running check is cancelled together with its row, and the other rows keep their order. The
  // watched w below cannot be removed this way.
  EXPECT_EQ(apply(Intent::removeRepository("c")).cancelledJobs, QList<OnboardingJob>{inspecting});
  EXPECT_EQ(order(draft), QStringList({"a", "w", "b"}));
  EXPECT_EQ(apply(Intent::removeRepository("w"), false), OnboardingSelectionEffect());

  // The filter text and the request for folders travel in the effect alone: the draft stays as it
  // was, and the text comes back untrimmed.
  const OnboardingSelectionEffect filter = apply(Intent::filter(" ab "), false);
  EXPECT_EQ(filter.filter, " ab ");
  EXPECT_TRUE(apply(Intent::addFolders(), false).chooseFolders);
}

TEST_F(OnboardingSelectionTest, NothingActsUnlessTheDraftIsEditing) {
  // The id belongs to a live search, so outside the editing phase it is not a wrong id that makes
  // the root intents do nothing.
  const QUuid root = draft.roots()[0].id;
  draft.prepareFinish();
  // Even the filter and the request for folders, which never change the draft, give an empty
  // effect in this phase.
  const QList<Intent> intents{
      Intent::addRoots({"/new"}),        Intent::filter("x"),
      Intent::stopSearch(root),          Intent::continueSearch(root),
      Intent::removeSource(root),        Intent::selectRepository("a", false),
      Intent::selectVisible({"a"}, false), Intent::removeRepository("a"),
      Intent::moveRepository("b", Intent::Direction::Up), Intent::watchParent(root, false),
      Intent::addFolders(),              Intent::stopSearches(),
  };
  for (const Intent& intent : intents) {
    SCOPED_TRACE(intent.value.index());
    EXPECT_EQ(apply(intent, false), OnboardingSelectionEffect());
  }
}

}  // namespace
}  // namespace orvane
