/*
 * Runs a program as a child with its three standard streams on pipes, and collects its output and
 * exit status. After the fork the parent feeds the input and drains both outputs from one poll
 * loop, because doing them one after the other could leave both processes waiting on full pipes.
 * The loop ends when both outputs are closed, and then the child is reaped.
 */
#include "support/process.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <sstream>

namespace testing_support {

ProcessResult run_game(const std::vector<std::string>& args, const std::string& input,
                       const std::vector<std::string>& env) {
    return run_program(MB_BINARY, args, input, env);
}

ProcessResult run_program(const std::string& program, const std::vector<std::string>& args,
                          const std::string& input, const std::vector<std::string>& env) {
    int in_pipe[2], out_pipe[2], err_pipe[2];
    if (pipe(in_pipe) || pipe(out_pipe) || pipe(err_pipe)) return {};
    // A program may stop reading its input early (a line past its bound): the
    // write then fails with EPIPE instead of killing the test.
    signal(SIGPIPE, SIG_IGN);
    const pid_t pid = fork();
    if (pid == 0) {
        signal(SIGPIPE, SIG_DFL);  // the program itself runs with the default
        dup2(in_pipe[0], 0);
        dup2(out_pipe[1], 1);
        dup2(err_pipe[1], 2);
        // The copies on 0, 1 and 2 remain. If the child kept in_pipe[1], it would never see the
        // end of its own input.
        for (int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]}) close(fd);
        // putenv keeps the pointer it is given, so each entry needs a copy of its own.
        for (const auto& e : env) putenv(strdup(e.c_str()));
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(program.c_str(), argv.data());
        // Reached only when execvp fails. _exit skips the exit handlers and stdio buffers
        // inherited from the test process.
        _exit(127);
    }
    // The parent must drop the child's ends: while it held a write end itself, reading that output
    // would never report the end.
    close(in_pipe[0]);
    close(out_pipe[1]);
    close(err_pipe[1]);
    ProcessResult r;
    std::size_t written = 0;
    if (input.empty()) close(in_pipe[1]);
    bool in_open = !input.empty(), out_open = true, err_open = true;
    // Non-blocking, so a long input is written in parts and the loop can go on reading output in
    // between.
    fcntl(in_pipe[1], F_SETFL, O_NONBLOCK);
    while (out_open || err_open) {
        pollfd fds[3];
        int n = 0;
        if (out_open) fds[n++] = {out_pipe[0], POLLIN, 0};
        if (err_open) fds[n++] = {err_pipe[0], POLLIN, 0};
        if (in_open) fds[n++] = {in_pipe[1], POLLOUT, 0};
        // A minute without any event, or a poll error, ends the collecting; the output gathered so
        // far is kept.
        if (poll(fds, static_cast<nfds_t>(n), 60000) <= 0) break;
        for (int i = 0; i < n; ++i) {
            if (!fds[i].revents) continue;
            if (fds[i].fd == in_pipe[1]) {
                ssize_t k = write(in_pipe[1], input.data() + written, input.size() - written);
                if (k > 0) written += static_cast<std::size_t>(k);
                // Closing the write end tells the child that its input is complete. A write error
                // ends the feeding too, while the outputs are still read.
                if (k < 0 || written == input.size()) {
                    close(in_pipe[1]);
                    in_open = false;
                }
                continue;
            }
            char buf[65536];
            ssize_t k = read(fds[i].fd, buf, sizeof buf);
            std::string& dst = fds[i].fd == out_pipe[0] ? r.out : r.err;
            if (k > 0) {
                dst.append(buf, static_cast<std::size_t>(k));
            } else {
                close(fds[i].fd);
                (fds[i].fd == out_pipe[0] ? out_open : err_open) = false;
            }
        }
    }
    if (in_open) close(in_pipe[1]);
    int status = 0;
    waitpid(pid, &status, 0);
    r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// Empty lines are dropped, so the result's size counts only lines with content; a last line
// without a newline is kept.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);)
        if (!l.empty()) out.push_back(l);
    return out;
}

}  // namespace testing_support
