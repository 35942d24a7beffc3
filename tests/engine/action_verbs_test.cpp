/*
 * Runs the engine program as a child process and checks its printed reply, its exit status and the
 * effect on the action log.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include "engine/child_process.h"
#include "tests/engine/action_fixture.h"

namespace orvane::engine {
namespace {

using namespace std::chrono_literals;

class ActionVerbsTest : public testing::ActionFixture {
 protected:
  ChildOutcome engine(const std::vector<std::string>& args) {
    return runChild(ChildRequest{ORVANE_ENGINE_PATH, args, root, environment()}, Deadline::after(60s));
  }
};

TEST_F(ActionVerbsTest, RepliesThroughTheCommandLine) {
  // The list takes no confirmation; the option is accepted and changes nothing.
  const ChildOutcome listed = engine({"cleanup-list", "--config", configPath, "--confirm", "ignored", work, "main"});
  ASSERT_TRUE(listed.succeeded()) << listed.out << listed.err;
  EXPECT_EQ(listed.out, "[]\n");

  const ChildOutcome refused = engine({"rewrite", "--config", configPath, work, "main"});
  EXPECT_FALSE(refused.succeeded());
  // A refusal is a normal exit with status 1, its reason printed as JSON on standard output.
  EXPECT_EQ(WEXITSTATUS(refused.waitStatus), 1);
  EXPECT_EQ(refused.out, "{\"error\":\"rewrite is disabled in safety settings\"}\n");
  // The refused rewrite is logged. This one line is the baseline for the count below.
  ASSERT_EQ(logLines().size(), 1u);

  const ChildOutcome unwatched = engine({"cleanup-list", "--config", configPath, other, "main"});
  EXPECT_EQ(unwatched.out, "{\"error\":\"repository is not watched\"}\n");
  EXPECT_EQ(logLines().size(), 1u) << "a cleanup list is not an action";
}

}  // namespace
}  // namespace orvane::engine
