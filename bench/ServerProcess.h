#pragma once
// A game server in a child process of a bench, so that the bench's own
// load and the server's work are measured apart. The child is forked
// before the bench starts any thread of its own; it tells the port it
// serves on (or -1) through a pipe and serves until the bench closes its
// control pipe, or dies.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <thread>

struct ServerProcess {
    pid_t pid = -1;
    int port = 0;
    int control = -1;  // closing it (or dying) tells the server to stop
};

// Runs in the child: serves, writes the port (an int) to `ready`, and
// returns once `control` reads the end of the pipe. The child then ends.
using ServeInChild = std::function<void(int ready, int control)>;

// Forks the server and waits up to `waitMs` for its port; a signal that
// sets `interrupted` ends the wait early.
inline bool startServerProcess(ServerProcess& process, const ServeInChild& serve, int waitMs,
                               const volatile sig_atomic_t* interrupted = nullptr) {
    int ready[2];
    int control[2];
    if (pipe2(ready, O_CLOEXEC) != 0 || pipe2(control, O_CLOEXEC) != 0) return false;
    std::fflush(nullptr);
    process.pid = fork();
    if (process.pid < 0) return false;
    if (process.pid == 0) {
        close(ready[0]);
        close(control[1]);
        serve(ready[1], control[0]);
        _exit(0);
    }
    close(ready[1]);
    close(control[0]);
    process.control = control[1];
    pollfd waiting{ready[0], POLLIN, 0};
    int polled = 0;
    do {
        polled = poll(&waiting, 1, waitMs);
    } while (polled < 0 && errno == EINTR && !(interrupted && *interrupted));
    int port = -1;
    bool started = polled == 1 && read(ready[0], &port, sizeof port) == sizeof port;
    close(ready[0]);
    process.port = port;
    return started && port > 0;
}

// Asks the server to stop and waits 30 s at most before killing it.
inline void stopServerProcess(ServerProcess& process) {
    if (process.control >= 0) close(process.control);
    process.control = -1;
    if (process.pid <= 0) return;
    for (int waited = 0; waited < 300; ++waited) {
        if (waitpid(process.pid, nullptr, WNOHANG) == process.pid) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    std::fprintf(stderr, "the server did not stop within 30 s; killed\n");
    kill(process.pid, SIGKILL);
    waitpid(process.pid, nullptr, 0);
}
