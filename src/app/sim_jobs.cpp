/*
 * Plays the seeds in child processes of the running binary and collects their records through
 * pipes. run_workers keeps a pool of workers filled through worker_args and spawn_worker, polls
 * their pipes from one thread and appends what arrives to each worker's text. When a pipe reaches
 * its end, finish_worker reaps the process, checks its exit status and parses the text into the
 * slot of its seed. The first failure stops new starts, and the workers still running are then
 * ended and reaped.
 */
#include "app/sim_jobs.hpp"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "app/sim_record.hpp"

extern char** environ;

namespace app {

namespace {

// A running worker: its process, the read end of its output and what it wrote.
struct Worker {
    pid_t pid = -1;
    int out = -1;
    // Slot in the results and offset from the session's seed: index 2 with a first seed of 10
    // plays seed 12.
    std::size_t seed_index = 0;
    // Parsed only once the worker has ended, since a read may stop in the middle of a line.
    std::string text;
};

// On success the caller owns w.out and must wait for w.pid; on failure no pipe end stays open.
bool spawn_worker(const std::vector<std::string>& args, Worker& w, std::string& error) {
    int fds[2];
    // Close-on-exec keeps this pipe out of workers started later. A worker holding another's write
    // end would delay that pipe's end of file until it exited too.
    if (pipe2(fds, O_CLOEXEC) != 0) {
        error = std::string("cannot make a pipe for a worker: ") + std::strerror(errno);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    std::vector<char*> argv;
    // The pointers borrow from args, which outlives the call; the array must end in a null
    // pointer.
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // The running binary itself, wherever it was started from.
    const int rc = posix_spawn(&w.pid, "/proc/self/exe", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // While the parent held this write end, read would never report end of file.
    close(fds[1]);
    // posix_spawn returns the error number instead of setting errno, so rc is what strerror gets.
    if (rc != 0) {
        close(fds[0]);
        error = std::string("cannot start a worker: ") + std::strerror(rc);
        return false;
    }
    w.out = fds[0];
    return true;
}

// Waits for a worker that has closed its output; false with a message if it failed.
bool finish_worker(Worker& w, std::uint64_t seed, std::vector<std::vector<LevelRecord>>& seeds,
                   std::string& error) {
    close(w.out);
    int status = 0;
    while (waitpid(w.pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A worker whose play stopped early exits with 2 (see run_sim_mode), so its seed fails here
    // and its partial records are not stored.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        error = "the worker of seed " + std::to_string(seed) + " failed";
        return false;
    }
    std::string why;
    auto records = read_records(w.text, why);
    if (!records) {
        error = "the worker of seed " + std::to_string(seed) + " printed what is not a record: " + why;
        return false;
    }
    seeds[w.seed_index] = std::move(*records);
    return true;
}

}  // namespace

// The number of seeds and jobs and the output files stay with the parent. A new option that shapes
// play has to be added here to reach the workers.
std::vector<std::string> worker_args(const SimOptions& o, const scenes::SessionOptions& session, std::uint64_t seed) {
    std::vector<std::string> args = {"merge-battle", "sim", "--worker", "--seed", std::to_string(seed),
                                     "--levels", std::to_string(o.last_level), "--attempts", std::to_string(o.attempts),
                                     "--give-up", std::to_string(o.give_up), "--strategy", strategy_name(o.strategy),
                                     "--fps", std::to_string(session.fps)};
    if (o.ads) args.emplace_back("--ads");
    if (!session.config_override.empty()) {
        args.emplace_back("--config");
        args.push_back(session.config_override.string());
    }
    return args;
}

bool run_workers(const SimOptions& options, const scenes::SessionOptions& session,
                 std::vector<std::vector<LevelRecord>>& seeds, std::string& error) {
    const std::size_t count = static_cast<std::size_t>(options.seeds);
    seeds.assign(count, {});
    std::vector<Worker> running;
    std::size_t next = 0;
    bool ok = true;
    while (ok && (next < count || !running.empty())) {
        // Tops the pool up: with 5 seeds and 2 jobs, indices 0 and 1 start at once and index 2
        // when either has ended.
        while (ok && next < count && running.size() < static_cast<std::size_t>(options.jobs)) {
            Worker w;
            w.seed_index = next;
            ok = spawn_worker(worker_args(options, session, session.seed + next), w, error);
            if (ok) running.push_back(w);
            ++next;
        }
        std::vector<pollfd> fds;
        for (const Worker& w : running) fds.push_back({.fd = w.out, .events = POLLIN, .revents = 0});
        // With no descriptors and no timeout, poll would block with nothing to wake it.
        if (fds.empty()) break;
        if (poll(fds.data(), fds.size(), -1) < 0) {
            if (errno == EINTR) continue;
            error = std::string("cannot wait for the workers: ") + std::strerror(errno);
            ok = false;
            break;
        }
        // Backwards, because erasing entry i shifts only the later entries, already handled;
        // fds[i] and running[i] stay the same worker for those still to come.
        for (std::size_t i = fds.size(); i-- > 0;) {
            // A worker that exits may raise POLLHUP without POLLIN; the read then returns 0 and
            // leads to finish_worker.
            if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            Worker& w = running[i];
            char buffer[4096];
            const ssize_t n = read(w.out, buffer, sizeof buffer);
            if (n > 0) {
                w.text.append(buffer, static_cast<std::size_t>(n));
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (!finish_worker(w, session.seed + w.seed_index, seeds, error)) ok = false;
            running.erase(running.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
    // After a failure the others are not needed: end them and reap them.
    for (Worker& w : running) {
        kill(w.pid, SIGTERM);
        close(w.out);
        waitpid(w.pid, nullptr, 0);
    }
    return ok;
}

}  // namespace app
