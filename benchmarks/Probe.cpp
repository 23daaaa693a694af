/*
 * Starts a program with its standard output on a pipe and reads it to end-of-file before reaping
 * the child. The start moment is taken on the steady clock the probe also reports on. lastLine
 * then picks the report out of that text.
 */
#include "Probe.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

extern char** environ;

namespace benchmarks {

long long monotonicNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

std::optional<ProbeRun> runProbe(const std::string& program, const std::vector<std::string>& arguments) {
    int out[2];
    if (::pipe(out) != 0) return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string self = program;
    std::vector<std::string> texts = arguments;
    std::vector<char*> argv{self.data()};
    for (std::string& text : texts) argv.push_back(text.data());
    argv.push_back(nullptr);
    ProbeRun run{monotonicNanoseconds(), {}};
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (rc != 0) {
        ::close(out[0]);
        return std::nullopt;
    }
    char buffer[256];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;) run.output.append(buffer, static_cast<size_t>(n));
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return run;
}

std::string lastLine(const std::string& output) {
    // The search starts at the second-to-last character, which skips a trailing newline: "a\nb\n"
    // gives "b\n".
    const size_t at = output.find_last_of('\n', output.size() >= 2 ? output.size() - 2 : 0);
    return at == std::string::npos ? output : output.substr(at + 1);
}

}  // namespace benchmarks
