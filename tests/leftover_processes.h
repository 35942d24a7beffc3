#pragma once

// Nothing a test starts may outlive it. Every test program that links
// leftover_processes.cpp adopts the processes its children leave behind (it
// is their subreaper, so they stay its descendants however they were
// orphaned) and, once each test has run, fails that test when any of its
// descendants still runs, naming them, and kills them. Only this program's own
// descendants are ever looked at, so runs of other programs on the machine
// are never touched.

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace orvane::testing {

struct RunningProcess {
  pid_t pid = 0;
  pid_t parent = 0;
  std::string command;
};

/// The processes descended from this one that still run (zombies have
/// ended), at any depth.
std::vector<RunningProcess> runningDescendants();

/// Waits up to `grace` for every descendant to end. Those still running then
/// are killed and returned, so the caller can report them; empty when
/// nothing was left.
std::vector<RunningProcess> endDescendants(std::chrono::milliseconds grace);

}  // namespace orvane::testing
