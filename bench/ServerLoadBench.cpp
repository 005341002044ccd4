// The reference server under a crowd. A real GameServer with the game's own
// catalogs and a world in a temporary folder runs in a child process (so
// that its memory is its own and the clients never share its allocator);
// players are registered, then keep-alive clients play the mix of a real
// game for a bounded time, each as one player: half state reads, the rest
// messages, renames, constructions and exchanges. Beside them the program
// can hold idle connections that never send a byte and slow ones that send
// a request head one byte at a time, each spread over many loopback source
// addresses, as a crowd of devices would be.
//
//   bench_ServerLoadBench --clients 200 --seconds 60
//   bench_ServerLoadBench --clients 1000 --seconds 60 --idle 10000 --slow 16
//   bench_ServerLoadBench --clients 200 --seconds 60 --postgres --processes 3
//   bench_ServerLoadBench --clients 200 --seconds 60 --database postgresql://USER@HOST/DB
//
// The world is a SQLite file unless --postgres (a cluster of the bench's
// own, durable as a deployment would run it: fsync on unless --fsync off)
// or --database (an existing, empty database) puts it in PostgreSQL. Then
// --processes starts several servers on the one world, and client i plays
// through process i % N.
//
// It prints requests/s, the 50th and 99th percentile and the largest
// latency of the players' requests (also per kind of request), the failed
// requests (non-2xx answers, broken connections, time-outs), what became of
// the idle and slow connections, the server's resident memory and the size
// of its write-ahead log (on PostgreSQL instead: the database's size and
// settings, the CPU time of its backends and what they waited on). Every
// wait is bounded, so a server that stops answering shows up as time-outs
// instead of a program that never ends.

#include <arpa/inet.h>
#include <fcntl.h>
#include <httplib.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <rapidjson/document.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/epoll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "IntFlags.h"
#include "LoadMix.h"
#include "PostgresCluster.h"
#include "ServerProcess.h"
#include "server/GameServer.h"
#include "server/PostgresDatabase.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
    int clients = 200;
    int seconds = 60;
    int idle = 0;
    int slow = 0;
    int players = 1000;
    int threads = 4;  // client threads, each with its own epoll loop
    int timeoutSeconds = 10;
    int slowByteMs = 200;
    int serverThreads = 0;  // 0: the server's own default
    int seedVillages = 0;   // the world's own villages, made before anyone registers
    int processes = 1;      // server processes on the one world
    double speed = 1;
    bool postgres = false;  // a PostgreSQL cluster of the bench's own
    bool fsync = true;      // of that cluster
    std::string database;   // an existing PostgreSQL database

    bool shared() const { return postgres || !database.empty(); }
};

const char* const kUsage =
    "usage: bench_ServerLoadBench [--clients N] [--seconds S] [--idle N] [--slow N] [--players N]\n"
    "                             [--threads N] [--timeout S] [--slow-byte-ms MS] [--speed X]\n"
    "                             [--server-threads N] [--seed-villages N]\n"
    "                             [--postgres [--fsync on|off] | --database URL] [--processes N]\n";

bool parseOptions(int argc, char** argv, Options& options) {
    const IntFlag flags[] = {{"--clients", &options.clients},
                             {"--seconds", &options.seconds},
                             {"--idle", &options.idle},
                             {"--slow", &options.slow},
                             {"--players", &options.players},
                             {"--threads", &options.threads},
                             {"--timeout", &options.timeoutSeconds},
                             {"--slow-byte-ms", &options.slowByteMs},
                             {"--server-threads", &options.serverThreads},
                             {"--seed-villages", &options.seedVillages},
                             {"--processes", &options.processes}};
    for (int index = 1; index < argc; ++index) {
        std::string_view name = argv[index];
        if (name == "--postgres") {
            options.postgres = true;
            continue;
        }
        if (index + 1 >= argc) return false;
        const char* value = argv[++index];
        if (name == "--database") {
            options.database = value;
            if (options.database.empty()) return false;
            continue;
        }
        if (name == "--fsync") {
            std::string_view setting = value;
            if (setting != "on" && setting != "off") return false;
            options.fsync = setting == "on";
            continue;
        }
        if (name == "--speed") {
            options.speed = std::atof(value);
            if (options.speed <= 0) return false;
            continue;
        }
        if (!setIntFlag(flags, name, value)) return false;
    }
    if (options.postgres && !options.database.empty()) {
        std::fprintf(stderr, "--postgres and --database both name the world; give one\n");
        return false;
    }
    if (options.processes > 1 && !options.shared()) {
        std::fprintf(
            stderr,
            "--processes %d needs a PostgreSQL world (--postgres or --database URL): only one process "
            "may open a SQLite world\n",
            options.processes);
        return false;
    }
    return options.clients > 0 && options.players > 0 && options.threads > 0 && options.seconds > 0 &&
           options.timeoutSeconds > 0 && options.slowByteMs > 0 && options.processes > 0 &&
           options.processes <= 64;
}

// Set by SIGINT and SIGTERM: the load ends early and the program cleans up
// as after a run, the PostgreSQL cluster included.
volatile sig_atomic_t interrupted = 0;

void onInterrupt(int) { interrupted = 1; }

// Without SA_RESTART, so that a wait under way returns at once.
void catchInterrupt() {
    struct sigaction action {};
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

// Idle and slow connections need far more descriptors than the default
// soft limit allows; both this process and the server inherit the raise.
void raiseDescriptorLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
    limit.rlim_cur = limit.rlim_max;
    if (setrlimit(RLIMIT_NOFILE, &limit) != 0) std::perror("setrlimit");
}

// --- The server, in a child process -----------------------------------------

// Where the servers keep the world: the SQLite file in `folder`, or the
// PostgreSQL database at `database`.
struct Store {
    std::string folder;
    std::string database;
};

// The first process seeds the world; the rest find it seeded.
[[noreturn]] void runServer(const Options& options, const Store& store, bool first, int ready, int control) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The bench stops its servers itself, after the figures.
    signal(SIGINT, SIG_IGN);
    signal(SIGTERM, SIG_IGN);
    server::ServerConfig config;
    config.worldFile = store.folder + "/world.db3";
    config.database = store.database;
    config.assetsDir = ARDENMARK_BUILD_ASSETS;
    config.speed = options.speed;
    config.seedVillages = first ? options.seedVillages : 0;
    if (options.serverThreads > 0) config.threads = static_cast<size_t>(options.serverThreads);
    server::GameServer game(config);
    std::string error;
    int port = game.start(error) ? game.port() : -1;
    if (write(ready, &port, sizeof port) != sizeof port || port < 0) {
        std::fprintf(stderr, "server: %s\n", error.c_str());
        _exit(1);
    }
    char byte = 0;
    while (read(control, &byte, 1) > 0) {
    }
    game.stop();
    _exit(0);
}

// Each is started only once the one before it is serving, so only the
// first creates the world's tables.
bool startServer(const Options& options, const Store& store, bool first, ServerProcess& process) {
    auto serve = [&](int ready, int control) { runServer(options, store, first, ready, control); };
    return startServerProcess(process, serve, 120000, &interrupted);
}

void stopServer(ServerProcess& process) { stopServerProcess(process); }

// A "VmRSS:" or "VmHWM:" line of /proc/PID/status, in kB.
long statusKilobytes(pid_t pid, const char* key) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + std::strlen(key));
    }
    return 0;
}

long fileBytes(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 ? static_cast<long>(info.st_size) : 0;
}

// What /proc/PID/stat tells of a process's CPU time, user and system: its
// own, and that of its children it has waited for.
struct ProcessTimes {
    pid_t parent = 0;
    double own = 0;
    double reaped = 0;
};

ProcessTimes processTimes(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    size_t name = text.rfind(')');  // the program's name may hold spaces
    if (name == std::string::npos) return {};
    std::istringstream fields(text.substr(name + 1));
    std::string skipped;
    long parent = 0;
    fields >> skipped >> parent;                                 // state, ppid
    for (int field = 5; field < 14; ++field) fields >> skipped;  // pgrp .. cmajflt
    long ticks[4] = {};                                          // utime, stime, cutime, cstime
    for (long& tick : ticks) fields >> tick;
    double second = static_cast<double>(sysconf(_SC_CLK_TCK));
    return {static_cast<pid_t>(parent), static_cast<double>(ticks[0] + ticks[1]) / second,
            static_cast<double>(ticks[2] + ticks[3]) / second};
}

// CPU seconds that the process `pid` has used so far: with the server's
// beside them, the clients' own show whether they, not the server, set the
// pace.
double cpuSeconds(pid_t pid) { return processTimes(pid).own; }

// The same for a PostgreSQL cluster: the postmaster, its live children (the
// backends that serve the world) and the children it has reaped, so that a
// backend that ends during the run still counts.
double clusterCpuSeconds(pid_t postmaster) {
    if (postmaster <= 0) return 0;
    ProcessTimes root = processTimes(postmaster);
    double total = root.own + root.reaped;
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ignored)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || !std::all_of(name.begin(), name.end(), ::isdigit)) continue;
        ProcessTimes child = processTimes(static_cast<pid_t>(std::atol(name.c_str())));
        if (child.parent == postmaster) total += child.own;
    }
    return total;
}

// --- Players ----------------------------------------------------------------

struct Seat {
    int player = 0;
    int village = 0;
    std::string authorization;  // "Authorization: ..." with its line end, or empty
    std::vector<int> buildings;
};

// Registers `count` players and learns each one's village and buildings
// from its state; `latencies` gets each registration's time in ms. The
// answer to a registration may carry a bearer token; every later request
// for that player carries it.
std::vector<Seat> registerPlayers(int port, int count, std::vector<double>& latencies) {
    httplib::Client client("127.0.0.1", port);
    client.set_keep_alive(true);
    client.set_read_timeout(std::chrono::seconds(30));
    std::vector<Seat> seats;
    for (int index = 0; index < count && !interrupted; ++index) {
        auto started = Clock::now();
        auto answer = client.Get("/game/register/Crowd" + std::to_string(index) + "/bench");
        latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - started).count());
        if (!answer || answer->status != 200) return {};
        rapidjson::Document registered;
        registered.Parse(answer->body.c_str());
        if (registered.HasParseError() || !registered.HasMember("player")) return {};
        Seat seat;
        seat.player = registered["player"]["id"].GetInt();
        httplib::Headers headers;
        if (registered.HasMember("token") && registered["token"].IsString()) {
            std::string token = registered["token"].GetString();
            headers.emplace("Authorization", "Bearer " + token);
            seat.authorization = "Authorization: Bearer " + token + "\r\n";
        }
        auto state = client.Get("/game/player/" + std::to_string(seat.player), headers);
        if (!state || state->status != 200) return {};
        rapidjson::Document document;
        document.Parse(state->body.c_str());
        if (document.HasParseError() || !load_mix::takeVillage(document, seat)) return {};
        seats.push_back(std::move(seat));
    }
    return seats;
}

using load_mix::Kind;
using load_mix::kKindNames;
using load_mix::kKinds;
using load_mix::pathFor;
using load_mix::pickKind;

// --- Connections ------------------------------------------------------------

enum class Role { Player, Idle, Slow };

struct Connection {
    Role role = Role::Player;
    // Players: the seats this client plays, every `clients`-th one from its
    // own number on, so that all players take part however many clients
    // there are; each request acts for one of them.
    int firstSeat = 0;
    const Seat* seat = nullptr;
    int port = 0;  // of the server process this connection talks to
    sockaddr_in source{};
    int fd = -1;
    bool connected = false;
    bool busy = false;  // players: a request is under way
    Kind kind = load_mix::kRead;
    std::string out;
    size_t sent = 0;
    std::string in;
    Clock::time_point started;  // of the request (players) or the connection (others)
    Clock::time_point next;     // slow: the next byte; idle and slow: the next connection
    std::mt19937 random;
};

struct Tally {
    std::vector<double> latencies[kKinds];  // ms, every settled request of the players
    long answered = 0;
    long refused = 0;  // answered, but not 2xx
    long broken = 0;   // connect failed or the connection broke before the answer
    long timedOut = 0;
    long malformed = 0;
    long idleOpen = 0;
    long idleClosed = 0;  // closed (or answered) by the server
    long idleFailed = 0;  // never connected
    long idleHeld = 0;    // open when the load ended
    long slowCut = 0;
    long slowAnswered = 0;
    long slowFailed = 0;

    void add(const Tally& other) {
        for (int kind = 0; kind < kKinds; ++kind)
            latencies[kind].insert(latencies[kind].end(), other.latencies[kind].begin(),
                                   other.latencies[kind].end());
        answered += other.answered;
        refused += other.refused;
        broken += other.broken;
        timedOut += other.timedOut;
        malformed += other.malformed;
        idleOpen += other.idleOpen;
        idleClosed += other.idleClosed;
        idleFailed += other.idleFailed;
        idleHeld += other.idleHeld;
        slowCut += other.slowCut;
        slowAnswered += other.slowAnswered;
        slowFailed += other.slowFailed;
    }
};

// Where an answer stands: still coming, complete (with its status and
// whether the server closes after it), or not HTTP as we speak it.
struct Parsed {
    enum { Incomplete, Complete, Malformed } state = Incomplete;
    int status = 0;
    bool closes = false;
};

bool headerIs(std::string_view head, size_t at, std::string_view name) {
    if (head.size() - at < name.size()) return false;
    for (size_t index = 0; index < name.size(); ++index) {
        if (std::tolower(static_cast<unsigned char>(head[at + index])) != name[index]) return false;
    }
    return true;
}

Parsed parseAnswer(const std::string& in) {
    Parsed parsed;
    size_t end = in.find("\r\n\r\n");
    if (end == std::string::npos) {
        if (in.size() > 65536) parsed.state = Parsed::Malformed;
        return parsed;
    }
    std::string_view head(in.data(), end + 2);
    if (head.rfind("HTTP/1.", 0) != 0 || head.size() < 12) {
        parsed.state = Parsed::Malformed;
        return parsed;
    }
    parsed.status = std::atoi(in.c_str() + 9);
    long length = -1;
    for (size_t line = head.find("\r\n") + 2; line < head.size(); line = head.find("\r\n", line) + 2) {
        if (headerIs(head, line, "content-length:")) length = std::atol(in.c_str() + line + 15);
        if (headerIs(head, line, "connection:") &&
            head.substr(line, head.find("\r\n", line) - line).find("close") != std::string_view::npos)
            parsed.closes = true;
    }
    if (length < 0) {
        parsed.state = Parsed::Malformed;
    } else if (in.size() >= end + 4 + static_cast<size_t>(length)) {
        parsed.state = Parsed::Complete;
    }
    return parsed;
}

// One thread's share of the connections, driven by its own epoll loop.
class LoadLoop {
  public:
    LoadLoop(const Options& options, const std::vector<Seat>& seats, Clock::time_point end)
        : options_(options), seats_(seats), end_(end), epoll_(epoll_create1(EPOLL_CLOEXEC)) {}
    ~LoadLoop() {
        for (Connection& connection : connections_) closeSocket(connection);
        close(epoll_);
    }

    void add(Connection connection) { connections_.push_back(std::move(connection)); }
    void run();
    const Tally& tally() const { return tally_; }

  private:
    void tick(Connection& connection, Clock::time_point now);
    void onEvent(Connection& connection, uint32_t events, Clock::time_point now);
    void startRequest(Connection& connection, Clock::time_point now);
    void settle(Connection& connection, Clock::time_point now, long Tally::*outcome, bool keep);
    bool openSocket(Connection& connection);
    void closeSocket(Connection& connection);
    void flush(Connection& connection, size_t upTo);
    bool receive(Connection& connection);
    void watch(Connection& connection, uint32_t events);

    const Options& options_;
    const std::vector<Seat>& seats_;
    Clock::time_point end_;
    int epoll_;
    std::vector<Connection> connections_;
    Tally tally_;
};

std::string requestHead(const std::string& path, int port, const std::string& authorization) {
    return "GET " + path + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n" + authorization +
           "\r\n";
}

bool LoadLoop::openSocket(Connection& connection) {
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    int on = 1;
    // The port is chosen at connect, per destination, so thousands of
    // sockets on one source address do not run out of ports at bind.
    setsockopt(fd, IPPROTO_IP, IP_BIND_ADDRESS_NO_PORT, &on, sizeof on);
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    sockaddr_in target{};
    target.sin_family = AF_INET;
    target.sin_port = htons(static_cast<uint16_t>(connection.port));
    target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(fd, reinterpret_cast<const sockaddr*>(&connection.source), sizeof connection.source) != 0 ||
        (connect(fd, reinterpret_cast<const sockaddr*>(&target), sizeof target) != 0 &&
         errno != EINPROGRESS)) {
        close(fd);
        return false;
    }
    connection.fd = fd;
    connection.connected = false;
    connection.in.clear();
    epoll_event event{};
    event.events = EPOLLOUT | EPOLLIN | EPOLLRDHUP;
    event.data.ptr = &connection;
    epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &event);
    return true;
}

void LoadLoop::closeSocket(Connection& connection) {
    if (connection.fd < 0) return;
    close(connection.fd);
    connection.fd = -1;
    connection.connected = false;
}

void LoadLoop::watch(Connection& connection, uint32_t events) {
    epoll_event event{};
    event.events = events;
    event.data.ptr = &connection;
    epoll_ctl(epoll_, EPOLL_CTL_MOD, connection.fd, &event);
}

void LoadLoop::flush(Connection& connection, size_t upTo) {
    while (connection.sent < upTo) {
        ssize_t wrote = send(connection.fd, connection.out.data() + connection.sent, upTo - connection.sent,
                             MSG_NOSIGNAL);
        if (wrote <= 0) break;
        connection.sent += static_cast<size_t>(wrote);
    }
    watch(connection, connection.sent < upTo ? EPOLLOUT | EPOLLIN | EPOLLRDHUP : EPOLLIN | EPOLLRDHUP);
}

// Reads what is there; false once the server has closed or the read failed.
bool LoadLoop::receive(Connection& connection) {
    char buffer[65536];
    while (true) {
        ssize_t got = recv(connection.fd, buffer, sizeof buffer, 0);
        if (got > 0) {
            connection.in.append(buffer, static_cast<size_t>(got));
            continue;
        }
        return got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
}

void LoadLoop::startRequest(Connection& connection, Clock::time_point now) {
    connection.busy = true;
    connection.started = now;
    size_t first = static_cast<size_t>(connection.firstSeat) % seats_.size();
    size_t step = static_cast<size_t>(options_.clients);
    size_t share = (seats_.size() - first + step - 1) / step;
    connection.seat = &seats_[first + step * (connection.random() % share)];
    connection.kind = pickKind(connection.random);
    connection.out = requestHead(pathFor(connection.kind, *connection.seat, seats_, connection.random),
                                 connection.port, connection.seat->authorization);
    connection.sent = 0;
    connection.in.clear();
    if (connection.fd < 0) {
        if (!openSocket(connection)) settle(connection, now, &Tally::broken, false);
        return;
    }
    flush(connection, connection.out.size());
}

// Ends the request under way with `outcome`. After an answer the next
// request starts at once while the measured time lasts, on the same
// connection when `keep`; after a failure the next tick starts it, so a
// server that refuses every connection cannot recurse us into the ground.
void LoadLoop::settle(Connection& connection, Clock::time_point now, long Tally::*outcome, bool keep) {
    connection.busy = false;
    ++(tally_.*outcome);
    tally_.latencies[connection.kind].push_back(
        std::chrono::duration<double, std::milli>(now - connection.started).count());
    if (!keep) closeSocket(connection);
    bool answered = outcome == &Tally::answered || outcome == &Tally::refused;
    if (answered && now < end_) startRequest(connection, now);
}

void LoadLoop::tick(Connection& connection, Clock::time_point now) {
    const auto timeout = std::chrono::seconds(options_.timeoutSeconds);
    bool measuring = now < end_;
    switch (connection.role) {
        case Role::Player:
            if (connection.busy && now - connection.started > timeout) {
                settle(connection, now, &Tally::timedOut, false);
            } else if (!connection.busy && measuring) {
                startRequest(connection, now);
            }
            break;
        case Role::Idle:
        case Role::Slow: {
            bool idle = connection.role == Role::Idle;
            if (connection.fd < 0) {
                if (!measuring || now < connection.next) break;
                connection.started = now;
                connection.out =
                    requestHead("/game/player/" + std::to_string(seats_[0].player), connection.port, "");
                connection.sent = 0;
                if (!openSocket(connection)) {
                    ++(idle ? tally_.idleFailed : tally_.slowFailed);
                    connection.next = now + std::chrono::seconds(1);
                }
            } else if (!connection.connected && now - connection.started > timeout) {
                ++(idle ? tally_.idleFailed : tally_.slowFailed);
                closeSocket(connection);
                connection.next = now + std::chrono::seconds(1);
            } else if (!idle && connection.connected && connection.sent < connection.out.size() &&
                       now >= connection.next) {
                flush(connection, connection.sent + 1);
                connection.next = now + std::chrono::milliseconds(options_.slowByteMs);
            }
            break;
        }
    }
}

void LoadLoop::onEvent(Connection& connection, uint32_t events, Clock::time_point now) {
    if (connection.fd < 0) return;
    if (!connection.connected && (events & (EPOLLOUT | EPOLLERR | EPOLLHUP))) {
        int error = 0;
        socklen_t size = sizeof error;
        getsockopt(connection.fd, SOL_SOCKET, SO_ERROR, &error, &size);
        if (error != 0) {
            if (connection.role == Role::Player) return settle(connection, now, &Tally::broken, false);
            ++(connection.role == Role::Idle ? tally_.idleFailed : tally_.slowFailed);
            closeSocket(connection);
            connection.next = now + std::chrono::seconds(1);
            return;
        }
        connection.connected = true;
        if (connection.role == Role::Idle) ++tally_.idleOpen;
        if (connection.role == Role::Player) return flush(connection, connection.out.size());
        watch(connection, EPOLLIN | EPOLLRDHUP);
        return;
    }
    if (connection.role == Role::Player && (events & EPOLLOUT) && connection.sent < connection.out.size())
        flush(connection, connection.out.size());
    if (!(events & (EPOLLIN | EPOLLRDHUP | EPOLLHUP | EPOLLERR))) return;
    bool open = receive(connection);
    if (connection.role != Role::Player) {
        // A slow head that got its answer, or was cut off, starts again on a
        // new connection a second later; so does an idle one the server shut.
        bool answered = parseAnswer(connection.in).state == Parsed::Complete;
        if (open && !answered) return;
        if (connection.role == Role::Idle) {
            ++tally_.idleClosed;
        } else {
            ++(answered ? tally_.slowAnswered : tally_.slowCut);
        }
        closeSocket(connection);
        connection.next = now + std::chrono::seconds(1);
        return;
    }
    if (!connection.busy) {
        // The server closed a connection between requests (keep-alive ran
        // out); the next request opens a new one.
        if (!open) closeSocket(connection);
        return;
    }
    Parsed parsed = parseAnswer(connection.in);
    if (parsed.state == Parsed::Malformed) return settle(connection, now, &Tally::malformed, false);
    if (parsed.state == Parsed::Incomplete) {
        if (!open) settle(connection, now, &Tally::broken, false);
        return;
    }
    bool ok = parsed.status >= 200 && parsed.status < 300;
    settle(connection, now, ok ? &Tally::answered : &Tally::refused, open && !parsed.closes);
}

void LoadLoop::run() {
    const auto grace = std::chrono::seconds(options_.timeoutSeconds + 1);
    std::vector<epoll_event> events(512);
    while (true) {
        if (interrupted) end_ = std::min(end_, Clock::now());
        Clock::time_point now = Clock::now();
        bool waiting = false;
        for (Connection& connection : connections_) {
            tick(connection, now);
            waiting = waiting || connection.busy;
        }
        if ((now >= end_ && !waiting) || now > end_ + grace) break;
        int count = epoll_wait(epoll_, events.data(), static_cast<int>(events.size()), 10);
        now = Clock::now();
        for (int index = 0; index < count; ++index) {
            onEvent(*static_cast<Connection*>(events[index].data.ptr), events[index].events, now);
        }
    }
    // Requests still under way when even the grace ran out never ended.
    for (Connection& connection : connections_) {
        if (connection.busy) ++tally_.timedOut;
        if (connection.role == Role::Idle && connection.connected) ++tally_.idleHeld;
    }
}

// 127.A.B.C for the index-th group of a role: players share an address 64
// to a group, idle connections 100, slow ones have one each.
sockaddr_in sourceAddress(int role, int group) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    uint32_t high = static_cast<uint32_t>(group / 250);
    uint32_t low = static_cast<uint32_t>(1 + group % 250);
    uint32_t host = (127u << 24) | (static_cast<uint32_t>(role) << 16) | (high << 8) | low;
    address.sin_addr.s_addr = htonl(host);
    return address;
}

// --- Figures ----------------------------------------------------------------

double percentile(const std::vector<double>& sorted, double share) {
    if (sorted.empty()) return 0;
    size_t index = static_cast<size_t>(share * static_cast<double>(sorted.size()));
    return sorted[std::min(index, sorted.size() - 1)];
}

// Watches the size of the WAL while the load runs.
void sample(const std::string& wal, const std::atomic<bool>& done, std::atomic<long>& largest) {
    while (!done) {
        largest = std::max(largest.load(), fileBytes(wal));
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
}

// --- PostgreSQL -------------------------------------------------------------

const char* const kBenchDatabase = "ardenmark_load";

// The database the servers share: a fresh one in a cluster of the bench's
// own, with fsync as asked, or the one given; empty on SQLite.
bool prepareDatabase(const Options& options, PostgresCluster& cluster, std::string& url, std::string& error) {
    if (!options.database.empty()) {
        url = options.database;
        PostgresConnection connection(url);
        if (!connection.ok()) error = connection.error();
        return connection.ok();
    }
    if (!options.postgres) return true;
    if (!cluster.start(error) || !setFsync(cluster.baseUrl(), options.fsync, error)) return false;
    PostgresConnection connection(cluster.baseUrl());
    if (!connection.ok()) {
        error = connection.error();
        return false;
    }
    url = withDatabase(cluster.baseUrl(), kBenchDatabase);
    return connection.execute(std::string("CREATE DATABASE ") + kBenchDatabase, error);
}

// Which store the servers share and how many of them, and the PostgreSQL
// settings that decide what a commit costs.
void printStore(const Options& options, const Store& store) {
    const char* processes = options.processes == 1 ? "process" : "processes";
    if (store.database.empty()) {
        std::printf("store: SQLite, %d %s, %s/world.db3\n", options.processes, processes,
                    store.folder.c_str());
        return;
    }
    std::printf("store: PostgreSQL, %d %s, %s\n", options.processes, processes,
                server::PostgresDatabase::withoutPassword(store.database).c_str());
    PostgresConnection connection(store.database);
    auto show = [&](const char* setting) {
        return connection.value(std::string("SHOW ") + setting).value_or("?");
    };
    std::printf("postgres: %s, fsync %s, synchronous_commit %s, shared_buffers %s, max_connections %s\n",
                connection.value("SELECT current_setting('server_version')").value_or("?").c_str(),
                show("fsync").c_str(), show("synchronous_commit").c_str(), show("shared_buffers").c_str(),
                show("max_connections").c_str());
}

// Samples what the world's backends are doing while the load runs: on the
// CPU ("active", no wait event), waiting on a lock, on the disk, or for the
// game server to send the next statement ("idle in transaction").
class WaitSampler {
  public:
    explicit WaitSampler(std::string url) : url_(std::move(url)) {}

    void run(const std::atomic<bool>& done) {
        PostgresConnection connection(url_);
        if (!connection.ok()) return;
        while (!done) {
            auto rows = connection.rows(
                "SELECT state, coalesce(wait_event_type, 'CPU'), coalesce(wait_event, '-'), count(*) "
                "FROM pg_stat_activity WHERE datname = current_database() AND pid <> pg_backend_pid() "
                "AND backend_type = 'client backend' GROUP BY 1, 2, 3",
                '|');
            if (rows) {
                ++samples_;
                for (const std::string& row : *rows) {
                    size_t count = row.rfind('|');
                    counts_[row.substr(0, count)] += std::atol(row.c_str() + count + 1);
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }

    // "state wait_type/wait_event" by the mean number of backends in it.
    void print() const {
        if (samples_ == 0) return;
        std::vector<std::pair<long, std::string>> states;
        for (const auto& [state, count] : counts_) states.emplace_back(count, state);
        std::sort(states.rbegin(), states.rend());
        std::printf("postgres backends, mean over %ld samples:", samples_);
        for (const auto& [count, state] : states) {
            std::string shown = state;
            std::replace(shown.begin(), shown.end(), '|', ' ');
            size_t event = shown.rfind(' ');
            shown[event] = '/';
            std::printf(" %s %.2f;", shown.c_str(),
                        static_cast<double>(count) / static_cast<double>(samples_));
        }
        std::printf("\n");
    }

  private:
    std::string url_;
    long samples_ = 0;
    std::map<std::string, long> counts_;
};

void printFigures(const Options& options, const Tally& tally, double seconds) {
    std::vector<double> all;
    for (const auto& latencies : tally.latencies) all.insert(all.end(), latencies.begin(), latencies.end());
    std::sort(all.begin(), all.end());
    long failed = tally.refused + tally.broken + tally.timedOut + tally.malformed;
    std::printf("load: %d clients, %d players, %d idle, %d slow, %d s, speed %g\n", options.clients,
                options.players, options.idle, options.slow, options.seconds, options.speed);
    std::printf("players' requests: %zu in %.1f s: %.0f requests/s\n", all.size(), seconds,
                static_cast<double>(all.size()) / seconds);
    std::printf("players' latency: p50 %.2f ms, p99 %.2f ms, max %.2f ms\n", percentile(all, 0.5),
                percentile(all, 0.99), all.empty() ? 0.0 : all.back());
    std::printf("failed: %ld (%ld non-2xx, %ld broken connections, %ld time-outs, %ld malformed answers)\n",
                failed, tally.refused, tally.broken, tally.timedOut, tally.malformed);
    for (int kind = 0; kind < kKinds; ++kind) {
        std::vector<double> latencies = tally.latencies[kind];
        std::sort(latencies.begin(), latencies.end());
        std::printf("  %-8s %8zu requests, p50 %8.2f ms, p99 %8.2f ms\n", kKindNames[kind], latencies.size(),
                    percentile(latencies, 0.5), percentile(latencies, 0.99));
    }
    if (options.idle > 0) {
        std::printf(
            "idle connections: %d wanted, %ld open at the end; %ld opened, %ld closed by the server, %ld failed to "
            "connect\n",
            options.idle, tally.idleHeld, tally.idleOpen, tally.idleClosed, tally.idleFailed);
    }
    if (options.slow > 0) {
        std::printf("slow connections: %d, %ld cut off by the server, %ld answered, %ld failed to connect\n",
                    options.slow, tally.slowCut, tally.slowAnswered, tally.slowFailed);
    }
}

// The servers' resident memory, summed and (with several) one by one, and
// what their store takes on disk.
void printServerMemory(const std::vector<ServerProcess>& servers, const Store& store, long largestWal) {
    long rss = 0;
    long peak = 0;
    std::string each;
    for (const ServerProcess& process : servers) {
        long own = statusKilobytes(process.pid, "VmRSS:");
        rss += own;
        peak += statusKilobytes(process.pid, "VmHWM:");
        char figure[32];
        std::snprintf(figure, sizeof figure, "%s%.1f", each.empty() ? "" : ", ",
                      static_cast<double>(own) / 1024);
        each += figure;
    }
    std::printf("server: RSS %.1f MB (peak %.1f MB)", static_cast<double>(rss) / 1024,
                static_cast<double>(peak) / 1024);
    if (servers.size() > 1) std::printf(" in %zu processes (%s MB)", servers.size(), each.c_str());
    if (store.database.empty()) {
        const std::string wal = store.folder + "/world.db3-wal";
        std::printf("; WAL %.2f MB at the end, %.2f MB at most; database %.2f MB\n",
                    static_cast<double>(fileBytes(wal)) / 1048576,
                    static_cast<double>(std::max(largestWal, fileBytes(wal))) / 1048576,
                    static_cast<double>(fileBytes(store.folder + "/world.db3")) / 1048576);
        return;
    }
    PostgresConnection connection(store.database);
    long bytes =
        std::atol(connection.value("SELECT pg_database_size(current_database())").value_or("0").c_str());
    std::printf("; WAL n/a; database %.2f MB\n", static_cast<double>(bytes) / 1048576);
}

// Tells every server to stop before waiting for any, so that they stop side
// by side.
void stopServers(std::vector<ServerProcess>& servers) {
    for (ServerProcess& process : servers) {
        if (process.control >= 0) close(process.control);
        process.control = -1;
    }
    for (ServerProcess& process : servers) stopServer(process);
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parseOptions(argc, argv, options)) {
        std::fprintf(stderr, "%s", kUsage);
        return 2;
    }
    catchInterrupt();
    raiseDescriptorLimit();
    char folderTemplate[] = "/tmp/ardenmark-load-XXXXXX";
    if (!mkdtemp(folderTemplate)) return std::perror("mkdtemp"), 1;
    Store store;
    store.folder = folderTemplate;
    // Stopped by its destructor however main ends, after the servers.
    PostgresCluster cluster;
    std::vector<ServerProcess> servers(static_cast<size_t>(options.processes));
    auto fail = [&](const std::string& message) {
        std::fprintf(stderr, "%s\n", message.c_str());
        stopServers(servers);
        std::error_code ignored;
        std::filesystem::remove_all(store.folder, ignored);
        return 1;
    };
    std::string error;
    if (!prepareDatabase(options, cluster, store.database, error))
        return fail("no PostgreSQL database for the world: " + error);
    printStore(options, store);
    for (size_t index = 0; index < servers.size(); ++index) {
        if (!startServer(options, store, index == 0, servers[index]))
            return fail("server process " + std::to_string(index + 1) + " did not start");
    }
    std::vector<double> registrations;
    std::vector<Seat> seats = registerPlayers(servers[0].port, options.players, registrations);
    if (seats.size() != static_cast<size_t>(options.players)) return fail("registration failed");
    std::sort(registrations.begin(), registrations.end());
    std::printf("registration: %d players beside %d seeded villages, p50 %.2f ms, p99 %.2f ms, max %.2f ms\n",
                options.players, options.seedVillages, percentile(registrations, 0.5),
                percentile(registrations, 0.99), registrations.back());

    auto start = Clock::now();
    auto end = start + std::chrono::seconds(options.seconds);
    std::vector<std::unique_ptr<LoadLoop>> loops;
    for (int index = 0; index < options.threads; ++index)
        loops.push_back(std::make_unique<LoadLoop>(options, seats, end));
    auto loopFor = [&](int index) -> LoadLoop& {
        return *loops[static_cast<size_t>(index % options.threads)];
    };
    auto portFor = [&](int index) { return servers[static_cast<size_t>(index % options.processes)].port; };
    for (int index = 0; index < options.clients; ++index) {
        Connection connection;
        connection.firstSeat = index;
        connection.port = portFor(index);
        connection.source = sourceAddress(1, index / 64);
        connection.random.seed(17u + static_cast<unsigned>(index));
        loopFor(index).add(std::move(connection));
    }
    for (int index = 0; index < options.idle; ++index) {
        Connection connection;
        connection.role = Role::Idle;
        connection.port = portFor(index);
        connection.source = sourceAddress(2, index / 100);
        loopFor(index).add(std::move(connection));
    }
    for (int index = 0; index < options.slow; ++index) {
        Connection connection;
        connection.role = Role::Slow;
        connection.port = portFor(index);
        connection.source = sourceAddress(3, index);
        loopFor(index).add(std::move(connection));
    }

    // Beside the load: the WAL's size on SQLite, the backends' waits on
    // PostgreSQL.
    const std::string wal = store.folder + "/world.db3-wal";
    std::atomic<bool> done{false};
    std::atomic<long> largestWal{0};
    WaitSampler waits(store.database);
    std::thread sampler = store.database.empty()
                              ? std::thread(sample, std::cref(wal), std::cref(done), std::ref(largestWal))
                              : std::thread([&] { waits.run(done); });
    auto serversCpu = [&] {
        double total = 0;
        for (const ServerProcess& process : servers) total += cpuSeconds(process.pid);
        return total;
    };
    double serverCpu = serversCpu();
    double clientCpu = cpuSeconds(getpid());
    double postgresCpu = clusterCpuSeconds(cluster.postmaster());
    std::vector<std::thread> threads;
    for (auto& loop : loops) threads.emplace_back([&loop] { loop->run(); });
    for (std::thread& thread : threads) thread.join();
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    serverCpu = serversCpu() - serverCpu;
    clientCpu = cpuSeconds(getpid()) - clientCpu;
    postgresCpu = clusterCpuSeconds(cluster.postmaster()) - postgresCpu;
    done = true;
    sampler.join();
    if (interrupted) std::printf("interrupted: the figures cover %.1f s\n", seconds);

    Tally tally;
    for (const auto& loop : loops) tally.add(loop->tally());
    printFigures(options, tally, std::min(seconds, static_cast<double>(options.seconds)));
    printServerMemory(servers, store, largestWal.load());
    size_t requests = 0;
    for (const auto& latencies : tally.latencies) requests += latencies.size();
    std::printf("cpu: server %.1f s (%.1f cores, %.3f ms a request), clients %.1f s (%.1f cores) of %u\n",
                serverCpu, serverCpu / seconds,
                requests ? serverCpu * 1000 / static_cast<double>(requests) : 0.0, clientCpu,
                clientCpu / seconds, std::thread::hardware_concurrency());
    if (options.postgres) {
        std::printf("cpu: postgres %.1f s (%.1f cores, %.3f ms a request)\n", postgresCpu,
                    postgresCpu / seconds,
                    requests ? postgresCpu * 1000 / static_cast<double>(requests) : 0.0);
    }
    waits.print();
    loops.clear();
    stopServers(servers);
    std::error_code ignored;
    std::filesystem::remove_all(store.folder, ignored);
    return interrupted ? 130 : 0;
}
