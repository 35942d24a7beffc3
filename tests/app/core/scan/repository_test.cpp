/*
 * Pins how a scanned branch row becomes a state label, push and pull permissions and a primary
 * action, and how such a row is decoded from JSON. The table tests start from the in-sync row of
 * branch() and change a copy through with(), so a case spells out just what differs.
 * primaryAction() takes the safety settings as an argument, while settings() works them out from
 * the row or a Configuration. The decoding tests feed variants of one JSON entry through
 * JsonReader and compare either the whole row or the failure text.
 */
#include "app/core/scan/repository.h"

#include <gtest/gtest.h>

#include "app/core/configuration/configuration.h"
#include "app/core/foundation/json_reader.h"
#include "tests/app/core/decode_failure.h"

namespace orvane {
namespace {

/// A clean branch with an upstream and nothing waiting.
Repository branch() {
  Repository repository;
  repository.path = "/src/app";
  repository.repoPath = "/src/app";
  repository.name = "app";
  repository.branch = "main";
  repository.upstream = "refs/remotes/origin/main";
  return repository;
}

// Takes a plain function pointer, so the lambdas in the tables can't capture anything. The change
// is made to a fresh row, which keeps one case from affecting the next.
Repository with(void (*change)(Repository&)) {
  Repository repository = branch();
  change(repository);
  return repository;
}

TEST(RepositoryTest, StateCanPushCanPullAndPrimaryAction) {
  struct Case {
    const char* name;
    void (*change)(Repository&);
    const char* state;
    bool canPush;
    bool canPull;
    const char* action;  // under SafetySettings::safe(); null for none
  };
  // Label and permissions are separate answers. A dirty row with ahead = 1 reads "Uncommitted
  // changes" yet can push, while a dirty row with behind = 3 can't pull. Detached outranks dirty
  // in the label. With ahead = 2 and behind = 1 neither push nor pull is allowed even though
  // diverged is false, so the counts matter and not just the flag. An error withholds the action
  // without changing the label, and an optional holding a null QString already counts as one:
  // presence is tested, not text.
  const Case cases[] = {
      {"all pushed", [](Repository&) {}, "All pushed", false, false, nullptr},
      {"ahead", [](Repository& r) { r.ahead = 1; }, "Ready to push", true, false, "push"},
      {"behind", [](Repository& r) { r.behind = 2; }, "Pull fast-forward", false, true, "pull"},
      {"dirty and ahead", [](Repository& r) { r.dirty = true; r.ahead = 1; },
       "Uncommitted changes", true, false, "push"},
      {"dirty and behind", [](Repository& r) { r.dirty = true; r.behind = 3; },
       "Uncommitted changes", false, false, nullptr},
      {"dirty and detached", [](Repository& r) { r.dirty = true; r.detached = true; r.noUpstream = true; },
       "Detached HEAD", false, false, nullptr},
      {"no upstream", [](Repository& r) { r.noUpstream = true; r.upstream.clear(); r.ahead = 0; },
       "Publish", false, false, "publish"},
      {"diverged", [](Repository& r) { r.ahead = 2; r.behind = 1; r.diverged = true; },
       "Diverged \u00b7 resolve in git", false, false, nullptr},
      {"ahead and behind, not marked diverged", [](Repository& r) { r.ahead = 2; r.behind = 1; },
       "Ready to push", false, false, nullptr},
      {"checked out nowhere, behind", [](Repository& r) { r.notCheckedOut = true; r.behind = 3; },
       "Pull: check out in git first", false, false, nullptr},
      {"checked out nowhere, ahead", [](Repository& r) { r.notCheckedOut = true; r.ahead = 1; },
       "Ready to push", true, false, "push"},
      {"marker false, behind", [](Repository& r) { r.notCheckedOut = false; r.behind = 1; },
       "Pull fast-forward", false, true, "pull"},
      {"ahead with error", [](Repository& r) { r.ahead = 1; r.error = "fatal: bad"; },
       "Ready to push", false, false, nullptr},
      {"behind with error", [](Repository& r) { r.behind = 1; r.error = QString(); },
       "Ready to push", false, false, nullptr},
      {"no upstream with error", [](Repository& r) { r.noUpstream = true; r.error = "x"; },
       "Publish", false, false, nullptr},
      {"negative count", [](Repository& r) { r.ahead = -1; }, "Ready to push", false, false,
       nullptr},
  };
  for (const Case& c : cases) {
    const Repository repository = with(c.change);
    // The diverged label holds a dot outside ASCII, so the narrow literal is read explicitly as
    // UTF-8.
    EXPECT_EQ(repository.state(), QString::fromUtf8(c.state)) << c.name;
    EXPECT_EQ(repository.canPush(), c.canPush) << c.name;
    EXPECT_EQ(repository.canPull(), c.canPull) << c.name;
    // A null pointer has to become nullopt. A QString made from it would give an optional that
    // holds a null string, and that doesn't compare equal to nullopt.
    const auto expected = c.action ? std::optional<QString>(c.action) : std::nullopt;
    EXPECT_EQ(repository.primaryAction(SafetySettings::safe()), expected) << c.name;
  }
}

TEST(RepositoryTest, PrimaryActionFollowsTheSwitches) {
  struct Case {
    const char* name;
    void (*change)(Repository&);
    void (*settings)(SafetySettings&);
    const char* action;
  };
  // Unset means different things for different switches. With publish unset the action is still
  // "publish", as with Ask, and Off withholds it. With pushExisting or pullFF unset there is no
  // action, exactly as with false.
  const Case cases[] = {
      {"publish asks", [](Repository& r) { r.noUpstream = true; },
       [](SafetySettings& s) { s.publish = PublishPolicy::Ask; }, "publish"},
      {"publish unset", [](Repository& r) { r.noUpstream = true; },
       [](SafetySettings& s) { s.publish.reset(); }, "publish"},
      {"publish off", [](Repository& r) { r.noUpstream = true; },
       [](SafetySettings& s) { s.publish = PublishPolicy::Off; }, nullptr},
      {"push off", [](Repository& r) { r.ahead = 1; },
       [](SafetySettings& s) { s.pushExisting = false; }, nullptr},
      {"push unset", [](Repository& r) { r.ahead = 1; },
       [](SafetySettings& s) { s.pushExisting.reset(); }, nullptr},
      {"pull off", [](Repository& r) { r.behind = 1; },
       [](SafetySettings& s) { s.pullFF = false; }, nullptr},
      {"pull unset", [](Repository& r) { r.behind = 1; },
       [](SafetySettings& s) { s.pullFF.reset(); }, nullptr},
  };
  for (const Case& c : cases) {
    // Under safe() the table above offers push, pull and publish for these same rows, so a
    // withheld action here comes from the one switch the case changes.
    SafetySettings settings = SafetySettings::safe();
    c.settings(settings);
    const auto expected = c.action ? std::optional<QString>(c.action) : std::nullopt;
    EXPECT_EQ(with(c.change).primaryAction(settings), expected) << c.name;
  }
}

TEST(RepositoryTest, SettingsPreferTheScanOverTheConfiguration) {
  Configuration configuration;
  // The default and the override touch different fields, so the result shows which of the two
  // layers was applied.
  configuration.safetyDefaults.publish = PublishPolicy::Off;
  configuration.repoSafety["/src/app"].pullFF = false;

  Repository reported = branch();
  reported.safety = SafetySettings();
  // A record on the row replaces the configuration rather than adding to it: pullFF keeps its
  // safe() value although the override for /src/app turns it off.
  reported.safety->publish = PublishPolicy::Always;
  SafetySettings expected = SafetySettings::safe();
  expected.publish = PublishPolicy::Always;
  EXPECT_EQ(reported.settings(configuration), expected);

  Repository older = branch();  // a report without "safety"
  older.path = "/src/app-feature";  // looked up by repository path, not row path
  // Without a record on the row the layers add up: safe() first, then publish Off from the
  // defaults, then pullFF false from the override for /src/app.
  SafetySettings fromConfiguration = SafetySettings::safe();
  fromConfiguration.publish = PublishPolicy::Off;
  fromConfiguration.pullFF = false;
  EXPECT_EQ(older.settings(configuration), fromConfiguration);
}

TEST(RepositoryTest, IdIsPathNulBranch) {
  Repository first = branch();
  first.path = "/a";
  first.branch = "main";
  // "/a" is 2 characters, the NUL is 1 and "main" is 4, which makes 7 with the separator at index
  // 2. Neither a path nor a git branch name can contain a NUL, so two different pairs can't join
  // to the same id.
  EXPECT_EQ(first.id().size(), 7);
  EXPECT_EQ(first.id()[2], QChar(u'\0'));
  Repository second = first;
  second.path = "/b";
  EXPECT_NE(first.id(), second.id());
}

// Shared by the decoding tests. It leaves out optional members such as safety and error, and
// carries the unknown members "future" and, inside the commit, "extra", which the decoder has to
// skip.
constexpr const char* kEntry = R"({"path":"/src/app","repo_path":"/src/app","name":"app",
  "branch":"main","upstream":"refs/remotes/origin/main","head":"0123abc","ahead":1,"behind":0,
  "diverged":false,"dirty":false,"detached":false,"no_upstream":false,"production":true,
  "commits":[{"sha":"0123abc","subject":"Fix","files":["a.txt"],"extra":1}],"future":{}})";

TEST(RepositoryTest, DecodesWithOptionalMembersAbsent) {
  const Repository decoded = Repository::fromJson(JsonReader(parseJson(kEntry)));
  // branch() repeats the path, name, branch and upstream written in kEntry, so a change to one has
  // to be made in the other.
  Repository expected = branch();
  expected.head = "0123abc";
  expected.ahead = 1;
  expected.production = true;
  expected.commits = {Commit{"0123abc", "Fix", {"a.txt"}}};
  EXPECT_EQ(decoded, expected);
  EXPECT_EQ(decoded.commits.front().id(), "0123abc");
}

TEST(RepositoryTest, DecodingFailsOnTheFirstBadMember) {
  // Parses the entry anew for each key, so removals don't add up from one expectation to the next.
  const auto without = [](const char* key) {
    nlohmann::json entry = nlohmann::json::parse(kEntry);
    entry.erase(key);
    return QByteArray::fromStdString(entry.dump());
  };
  const auto read = [](const nlohmann::json& d) { Repository::fromJson(JsonReader(d)); };
  EXPECT_EQ(decodeFailure(without("repo_path"), read), "repo_path is missing");
  EXPECT_EQ(decodeFailure(without("no_upstream"), read), "no_upstream is missing");
  // repo_path has the wrong type here, yet the message is about name: members are checked in the
  // order the decoder reads them, not in the order of the JSON text.
  EXPECT_EQ(decodeFailure(R"({"path": "/a", "repo_path": 1})", read), "name is missing");
  // A null counts as missing. repo_path is absent too, which shows that branch is read before it.
  EXPECT_EQ(decodeFailure(R"({"path": "/a", "name": "a", "branch": null})", read),
            "branch is missing");
  nlohmann::json entry = nlohmann::json::parse(kEntry);
  // A failure inside a list carries its route, index included, so the message leads to the exact
  // commit.
  entry["commits"][0].erase("files");
  EXPECT_EQ(decodeFailure(QByteArray::fromStdString(entry.dump()), read),
            "commits[0].files is missing");
  entry = nlohmann::json::parse(kEntry);
  // A fraction is refused, not cut down to 1.
  entry["ahead"] = 1.5;
  entry["repo_path"] = false;  // read later than "ahead"
  EXPECT_EQ(decodeFailure(QByteArray::fromStdString(entry.dump()), read),
            "ahead must be a whole number");
  entry = nlohmann::json::parse(kEntry);
  // Optional means that the member may be absent. Once present it has to be valid, so an unknown
  // word fails the row and isn't treated as unset.
  entry["safety"] = {{"cleanup", "sometimes"}};
  EXPECT_EQ(decodeFailure(QByteArray::fromStdString(entry.dump()), read),
            "safety.cleanup must be off, suggest or auto");
}

}  // namespace
}  // namespace orvane
