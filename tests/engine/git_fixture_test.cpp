#include "tests/engine/git_fixture.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "tests/engine/unprivileged.h"

namespace orvane::engine::testing {
namespace {

namespace fs = std::filesystem;

// A test's folder is its own however the test before it ended: a folder it
// locked and never opened again is removed with the rest, and one left
// behind gives way to a fresh folder. Permissions bind an ordinary user only.
TEST(TempFolderTest, WhatATestLeftLockedNeitherStaysNorStopsTheNext) {
  const TempFolder outer;
  ::chmod(outer.path().c_str(), 0777);
  const std::optional<std::string> result = runUnprivileged([&]() -> std::string {
    const std::string place = outer.path() + "/test";
    const auto lockSomething = [&] {
      fs::create_directories(place + "/locked/inside");
      std::ofstream(place + "/locked/inside/file") << "x\n";
      ::chmod((place + "/locked").c_str(), 0);
    };
    try {
      {
        const TempFolder first(place);
        lockSomething();
      }
      if (fs::exists(place)) return "the locked folder stayed";
      fs::create_directories(place);
      lockSomething();
      const TempFolder second(place);
      if (!fs::is_empty(place)) return "the next folder is not fresh";
      return "fresh";
    } catch (const std::exception& failure) {
      return std::string("threw: ") + failure.what();
    }
  });
  ASSERT_TRUE(result) << "the unprivileged part did not end";
  EXPECT_EQ(*result, "fresh");
}

}  // namespace
}  // namespace orvane::engine::testing
