#pragma once
// Runs independent pieces of work side by side, each in a child process of its own: the game
// keeps process-wide instances (the controller, the item set, the interface), so one process
// can play only one level at a time.
#include <functional>
#include <string>
#include <vector>

namespace velloran::levelcheck {

/// The number of jobs to run at once when none is asked for: one per processor.
int DefaultJobs();

/// Calls `work(item)` for every item, each in a forked child, at most `jobs` at once, and returns
/// what each call returned, in the order of `items`. A child that dies before it answers gives
/// "no answer: ..." with the reason. Call it from a process that runs no other thread.
std::vector<std::string> RunEachInChild(const std::vector<int>& items, int jobs,
                                        const std::function<std::string(int item)>& work);

}  // namespace velloran::levelcheck
