/*
 * Runs a piece of work for a list of integers, each in a forked child process, so a crash costs
 * one answer and not the whole run. The parent keeps up to a given number of children going,
 * gathers their text through one pipe each, and reaps a child once its pipe reaches the end.
 * Answers come back in the order of the items, whatever order the children finish in.
 */
#include "child_runs.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <thread>

namespace velloran::levelcheck {

namespace {

struct Child {
  size_t slot = 0;
  int pipe = -1;
  std::string answer;
};

void WriteAll(int fd, const std::string& text) {
  for (size_t done = 0; done < text.size();) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

}  // namespace

int DefaultJobs() {
  // hardware_concurrency() may return 0 when the count is unknown.
  return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

std::vector<std::string> RunEachInChild(const std::vector<int>& items, int jobs,
                                        const std::function<std::string(int item)>& work) {
  std::vector<std::string> answers(items.size());
  std::map<pid_t, Child> running;
  size_t next = 0;
  jobs = std::max(1, jobs);
  // What the parent buffered would otherwise be written once more by every child.
  std::fflush(stdout);
  std::fflush(stderr);
  while (next < items.size() || !running.empty()) {
    while (next < items.size() && static_cast<int>(running.size()) < jobs) {
      int fds[2];
      if (pipe(fds) != 0) {
        answers[next++] = std::string("no answer: pipe: ") + std::strerror(errno);
        continue;
      }
      const pid_t pid = fork();
      if (pid == 0) {
        close(fds[0]);
        WriteAll(fds[1], work(items[next]));
        close(fds[1]);
        std::fflush(stdout);
        std::fflush(stderr);
        // No exit handlers: they belong to the parent.
        _exit(0);
      }
      // The parent must drop its write end before the next fork; while any copy stays open, read()
      // never reports the end of this child's answer.
      close(fds[1]);
      if (pid < 0) {
        close(fds[0]);
        answers[next++] = std::string("no answer: fork: ") + std::strerror(errno);
        continue;
      }
      running[pid] = {next++, fds[0], {}};
    }
    if (running.empty()) break;
    // Whichever child has written or finished is read; one that reached its end is reaped.
    std::vector<pollfd> watched;
    for (const auto& [pid, child] : running) watched.push_back({child.pipe, POLLIN, 0});
    // After EINTR every revents is still 0, so the loop below skips all children and the next
    // round polls again.
    if (poll(watched.data(), watched.size(), -1) < 0 && errno != EINTR) break;
    for (const pollfd& p : watched) {
      if (!(p.revents & (POLLIN | POLLHUP | POLLERR))) continue;
      const auto it = std::find_if(running.begin(), running.end(),
                                   [&](const auto& entry) { return entry.second.pipe == p.fd; });
      Child& child = it->second;
      char buffer[4096];
      // Takes at most 4096 bytes a round; a 10000-byte answer needs at least three reads, with
      // other children served in between.
      const ssize_t n = read(child.pipe, buffer, sizeof buffer);
      if (n > 0) {
        child.answer.append(buffer, static_cast<size_t>(n));
        continue;
      }
      close(child.pipe);
      int status = 0;
      waitpid(it->first, &status, 0);
      // A signal outranks any text already received, so a partial answer is dropped.
      if (WIFSIGNALED(status)) {
        answers[child.slot] =
            "no answer: the check died of signal " + std::to_string(WTERMSIG(status));
      } else if (child.answer.empty()) {
        answers[child.slot] =
            "no answer: the check exited with status " + std::to_string(WEXITSTATUS(status));
      } else {
        answers[child.slot] = std::move(child.answer);
      }
      running.erase(it);
    }
  }
  return answers;
}

}  // namespace velloran::levelcheck
