/*
 * Pins the JSON text that writeJson produces for a Report, first with the optional members unset
 * and then with the same report after they are filled in. The comparisons are on text, so the
 * order of members counts too.
 */
#include "engine/report.h"

#include <gtest/gtest.h>

#include "engine/json_writer.h"

namespace orvane::engine {
namespace {

TEST(ReportTest, OptionalMembersAppearOnlyWhenSet) {
  Repository r;
  r.Path = "/w/a";
  r.Safety = builtInSafety();
  Report report{{r}, {}, {}};
  JsonWriter bare;
  writeJson(bare, report);
  // Comparing the whole text is what proves that error, missing_worktrees, prune_token and
  // warnings are left out when unset, while an empty commits or errors list is still written.
  EXPECT_EQ(bare.text(),
            "{\"repositories\":[{\"path\":\"/w/a\",\"repo_path\":\"\",\"name\":\"\",\"branch\":\"\","
            "\"upstream\":\"\",\"head\":\"\",\"ahead\":0,\"behind\":0,\"diverged\":false,"
            "\"dirty\":false,\"detached\":false,\"no_upstream\":false,\"not_checked_out\":false,"
            "\"production\":false,\"safety\":{\"publish\":\"ask\",\"cleanup\":\"suggest\"},"
            "\"commits\":[]}],\"errors\":[]}");

  report.Repositories[0].Error = "bad";
  report.Repositories[0].MissingWorktrees = {"/w/gone"};
  report.Repositories[0].PruneToken = "ab";
  report.Repositories[0].Commits = {Commit{"1234567", "s", {}}};
  report.Warnings = {ScanError{"/w/locked", "denied"}};
  JsonWriter full;
  writeJson(full, report);
  EXPECT_NE(full.text().find("\"commits\":[{\"sha\":\"1234567\",\"subject\":\"s\",\"files\":[]}],"
                             "\"error\":\"bad\",\"missing_worktrees\":[\"/w/gone\"],"
                             "\"prune_token\":\"ab\"}],\"errors\":[],"
                             "\"warnings\":[{\"path\":\"/w/locked\",\"error\":\"denied\"}]}"),
            std::string::npos)
      << full.text();
}

}  // namespace
}  // namespace orvane::engine
