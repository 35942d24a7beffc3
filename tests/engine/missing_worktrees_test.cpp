/*
 * Checks the preview of linked worktrees whose folders are gone: the paths it lists, the
 * registrations it finds eligible, and the token that stands for both. Each test makes real
 * worktrees, deletes their folders or damages their registrations, and compares the token with a
 * SHA-256 taken here over the expected JSON text. The token is empty when nothing is eligible and
 * when the preview ends in an error.
 */
#include "engine/missing_worktrees.h"

#include <gtest/gtest.h>
#include <openssl/sha.h>
#include <sys/stat.h>

#include <filesystem>

#include "tests/engine/git_fixture.h"

namespace orvane::engine {
namespace {

namespace fs = std::filesystem;
using testing::GitFixture;

// An independent digest of the exact text the token stands for.
std::string sha256Hex(const std::string& text) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
  std::string hex;
  // Two hex digits and the terminating null that snprintf writes.
  char pair[3];
  for (unsigned char byte : digest) {
    // The padding keeps leading zeros: byte 10 gives "0a", so the text always has 64 characters.
    std::snprintf(pair, sizeof pair, "%02x", byte);
    hex += pair;
  }
  return hex;
}

// Gives each test one repository and the path of the folder where git keeps a registration per
// linked worktree, so that tests can damage registrations directly.
class MissingWorktreesTest : public GitFixture {
 protected:
  MissingWorktreesTest() : engine(makeEngine()) {
    repo = makeRepo("repo");
    registrations = repo + "/.git/worktrees";
  }

  // A linked worktree on a new branch, at `relative` inside the temporary folder.
  std::string addWorktree(const std::string& relative) {
    // A counter names the branches b-1, b-2 and so on, because -b refuses a name that exists and
    // branches outlive their deleted worktrees.
    git(repo, {"worktree", "add", "-q", "-b", "b-" + std::to_string(++added), path(relative)});
    return path(relative);
  }

  // Passes no earlier worktree list; the test of changed registrations passes one instead.
  MissingWorktreePreview preview() { return missingWorktreePreview(engine, repo, nullptr); }

  Engine engine;
  std::string repo;
  std::string registrations;
  int added = 0;
};

// An intact worktree alone is nothing to clean up: no path, no token and no error.
TEST_F(MissingWorktreesTest, NothingMissingGivesNoToken) {
  addWorktree("present");
  MissingWorktreePreview result = preview();
  EXPECT_TRUE(result.missing.empty());
  EXPECT_EQ(result.token, "");
  EXPECT_FALSE(result.error);
}

TEST_F(MissingWorktreesTest, TokenIsTheDigestOfMissingAndEligibleInEscapedJson) {
  const std::string gone = addWorktree("a <&> gone");
  addWorktree("present");
  // Deleting just the folder leaves the registration behind, which is what makes the worktree
  // missing.
  fs::remove_all(gone);

  MissingWorktreePreview result = preview();
  ASSERT_FALSE(result.error) << result.error->message;
  EXPECT_EQ(result.missing, std::vector<std::string>{gone});
  const std::string escaped = path("a \\u003c\\u0026\\u003e gone");
  // Eligible holds two entries per worktree, the registration folder and then the worktree's path.
  // Git turned the blanks of the folder name into dashes, and < & > appear escaped in both.
  const std::string text = "{\"Missing\":[\"" + escaped + "\"],\"Eligible\":[\"" + registrations +
                           "/a-\\u003c\\u0026\\u003e-gone\",\"" + escaped + "\"]}";
  EXPECT_EQ(result.token, sha256Hex(text));
  EXPECT_EQ(preview().token, result.token);  // the same state gives the same token
}

// A lock keeps a missing worktree out of Eligible but not out of Missing. Alone it therefore
// yields no token; beside an unlocked one it is still part of the digested text.
TEST_F(MissingWorktreesTest, LockedRegistrationsAreListedButNeverEligible) {
  const std::string locked = addWorktree("locked");
  git(repo, {"worktree", "lock", locked});
  fs::remove_all(locked);
  MissingWorktreePreview alone = preview();
  EXPECT_EQ(alone.missing, std::vector<std::string>{locked});
  EXPECT_EQ(alone.token, "");

  const std::string free = addWorktree("free");
  fs::remove_all(free);
  MissingWorktreePreview both = preview();
  // free comes first although locked was added before it.
  EXPECT_EQ(both.missing, (std::vector<std::string>{free, locked}));
  EXPECT_EQ(both.token, sha256Hex("{\"Missing\":[\"" + free + "\",\"" + locked +
                                  "\"],\"Eligible\":[\"" + registrations + "/free\",\"" + free +
                                  "\"]}"));
}

// A token taken while one worktree was missing must not match the state in which two are.
TEST_F(MissingWorktreesTest, TokenChangesWhenAnotherWorktreeGoes) {
  const std::string first = addWorktree("first");
  const std::string second = addWorktree("second");
  fs::remove_all(first);
  std::string before = preview().token;
  fs::remove_all(second);
  std::string after = preview().token;
  EXPECT_NE(before, "");
  EXPECT_NE(after, "");
  EXPECT_NE(before, after);
}

// Every case keeps "gone" properly missing and breaks one other thing, so an empty token can only
// come from the breakage.
TEST_F(MissingWorktreesTest, BrokenRegistrationsStopThePreviewButKeepTheMissingList) {
  struct Case {
    const char* name;
    // Runs after gone's folder is deleted and gets the path of the intact worktree.
    std::function<void(const std::string& present)> breakIt;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"file in the registration area",
       [&](const std::string&) { writeFile(registrations + "/stray", "x"); },
       "unrecognized worktree registration; repair it in Git first"},
      {"relative gitdir",
       [&](const std::string&) { writeFile(registrations + "/present/gitdir", "present/.git\n"); },
       "unrecognized worktree location; repair it in Git first"},
      {"gitdir not ending in .git",
       [&](const std::string& present) { writeFile(registrations + "/present/gitdir", present + "\n"); },
       "unrecognized worktree location; repair it in Git first"},
      {"present worktree pointing at another registration",
       [&](const std::string& present) {
         // The file is well formed, but it names the registration of the other worktree.
         writeFile(present + "/.git", "gitdir: " + registrations + "/gone\n");
       },
       "existing worktree needs repair in Git: " + path("present")},
      {"present worktree whose .git is a FIFO, which must not block the preview",
       [&](const std::string& present) {
         fs::remove(present + "/.git");
         ASSERT_EQ(::mkfifo((present + "/.git").c_str(), 0600), 0);
       },
       "existing worktree needs repair in Git: " + path("present")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one repository, so the previous damage goes first. With the old
    // registrations left, git would also add a number to the new folder names, and the paths used
    // by breakIt would no longer fit.
    fs::remove_all(registrations);
    fs::remove_all(path("gone"));
    fs::remove_all(path("present"));
    git(repo, {"worktree", "prune"});
    const std::string gone = addWorktree("gone");
    const std::string present = addWorktree("present");
    fs::remove_all(gone);
    c.breakIt(present);

    MissingWorktreePreview result = preview();
    ASSERT_FALSE(result.missing.empty());
    EXPECT_EQ(result.missing[0], gone);  // git may also list a broken registration's text
    EXPECT_EQ(result.token, "");
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->message, c.message);
  }
}

TEST_F(MissingWorktreesTest, RegistrationGoneSinceTheListWasReadIsAChange) {
  const std::string first = addWorktree("first");
  const std::string second = addWorktree("second");
  std::vector<std::string> listedBefore = {repo, first};  // read before "second" was added
  fs::remove_all(first);
  fs::remove_all(second);
  // The earlier list lacks second, whose registration exists by now, so the two no longer agree
  // and the preview asks for a rescan.
  MissingWorktreePreview result = missingWorktreePreview(engine, repo, &listedBefore);
  ASSERT_TRUE(result.error);
  EXPECT_EQ(result.error->message, "worktree registrations changed; rescan first");
  EXPECT_EQ(result.token, "");
}

// Git lists a bare repository itself first, so the linked worktree after it must not be mistaken
// for a main one. The preview is asked about the folder that contains the bare .git.
TEST_F(MissingWorktreesTest, FirstLinkedWorktreeOfABareRepositoryCanBeMissing) {
  const std::string bare = path("proj/.git");
  git(root, {"clone", "-q", "--bare", repo, bare});
  // Needs no new branch, since a bare repository has main checked out in no worktree.
  git(bare, {"worktree", "add", "-q", path("proj/main"), "main"});
  fs::remove_all(path("proj/main"));

  MissingWorktreePreview result = missingWorktreePreview(engine, path("proj"), nullptr);
  ASSERT_FALSE(result.error) << result.error->message;
  EXPECT_EQ(result.missing, std::vector<std::string>{path("proj/main")});
  EXPECT_EQ(result.token, sha256Hex("{\"Missing\":[\"" + path("proj/main") +
                                    "\"],\"Eligible\":[\"" + bare + "/worktrees/main\",\"" +
                                    path("proj/main") + "\"]}"));
}

}  // namespace
}  // namespace orvane::engine
