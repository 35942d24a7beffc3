/*
 * Checks how one SafetySettings is laid over another and how settings are written as JSON. In
 * both, a switch set to false differs from one that was not set.
 */
#include "engine/safety_settings.h"

#include <gtest/gtest.h>

#include "engine/json_writer.h"

namespace orvane::engine {
namespace {

TEST(SafetySettings, OverlayLetsSetSwitchesWinFalseIncluded) {
  SafetySettings lower;
  lower.PushExisting = true;
  lower.PushTags = true;
  lower.Publish = "always";
  lower.Cleanup = "auto";
  SafetySettings upper;
  upper.PushExisting = false;
  upper.Cleanup = "off";
  upper.DeleteRemote = true;

  SafetySettings expected = lower;
  expected.PushExisting = false;
  expected.Cleanup = "off";
  expected.DeleteRemote = true;
  EXPECT_EQ(lower.overlay(upper), expected);
  // An overlay with nothing set must change nothing.
  EXPECT_EQ(lower.overlay(SafetySettings{}), lower);
}

TEST(SafetySettings, WritesOnlySetSwitchesInFieldOrder) {
  SafetySettings settings = builtInSafety();
  JsonWriter builtIn;
  writeJson(builtIn, settings);
  EXPECT_EQ(builtIn.text(), R"({"publish":"ask","cleanup":"suggest"})");

  settings.DeleteRemote = false;
  settings.PushExisting = true;
  // An empty string counts as unset, so "publish" vanishes from the text, while the switches set
  // to false stay. DeleteRemote is assigned first yet written last.
  settings.Publish.clear();
  settings.DiscardWorktree = false;
  JsonWriter json;
  writeJson(json, settings);
  EXPECT_EQ(json.text(),
            R"({"push_existing":true,"cleanup":"suggest","discard_worktree":false,"delete_remote":false})");
}

}  // namespace
}  // namespace orvane::engine
