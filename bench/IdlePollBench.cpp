// Idle players polling their state, as the client does about once a
// minute: what the server spends on a poll that finds nothing new, with
// validators (the poll names the state it holds and is answered 304) and
// without (every poll gets the full state, with every player of the world
// in it).
//
//   bench_IdlePollBench [--players 10000] [--seconds 15] [--clients 8] [--server-threads N]
//
// A server with the game's own catalogs and a SQLite world in a temporary
// folder runs in a child process, so that its CPU time is its own. It
// registers the players itself (the registration the protocol runs, a few
// hundred in a transaction), hands their tokens and validators to the
// bench, and serves. Keep-alive clients then poll `game/player/{P}` for
// every player in turn, as fast as the server answers, first without and
// then with If-None-Match, for a bounded time each, on connections of the
// bench's own that do no more than HTTP needs.
//
// It prints for each way the requests per second, the server's CPU time a
// request, the bytes an answer took, the 50th and 99th percentile latency,
// and from the CPU time the share of one core that the players, polling
// once a minute each, would take. The clients' own CPU time is printed
// beside it: on a small machine they share the cores with the server, so
// the requests per second also count their work, the CPU a request does
// not.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "IntFlags.h"
#include "ServerProcess.h"
#include "server/AccountActions.h"
#include "server/GameService.h"
#include "server/HttpServer.h"
#include "server/StateDocument.h"
#include "server/World.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Options {
    int players = 10000;
    int seconds = 15;  // for each way of polling
    int clients = 8;   // keep-alive connections, a thread each
    int serverThreads = 0;
};

const char* const kUsage =
    "usage: bench_IdlePollBench [--players N] [--seconds S] [--clients N] [--server-threads N]\n";

bool parseOptions(int argc, char** argv, Options& options) {
    const IntFlag flags[] = {{"--players", &options.players},
                             {"--seconds", &options.seconds},
                             {"--clients", &options.clients},
                             {"--server-threads", &options.serverThreads}};
    for (int index = 1; index + 1 < argc; index += 2) {
        if (!setIntFlag(flags, argv[index], argv[index + 1])) return false;
    }
    return argc % 2 == 1 && options.players > 0 && options.seconds > 0 && options.clients > 0;
}

// --- The server, in a child process -----------------------------------------

struct Seat {
    int player = 0;
    std::string authorization;  // "Bearer <token>"
    std::string validator;      // the ETag of the player's state
};

// Registers the players in transactions of a few hundred; each becomes a
// line "player token validator" of `seatsFile`, the validators taken once
// all are in (every registration changes the list of players, and so
// everyone's state).
bool seedPlayers(server::World& world, int count, const std::string& seatsFile) {
    constexpr int kBatch = 500;
    std::vector<server::AccountActions::Registration> registered;
    for (int first = 0; first < count; first += kBatch) {
        bool written = world
                           .write([&](server::WorldContext& context) {
                               for (int index = first; index < std::min(count, first + kBatch); ++index) {
                                   registered.push_back(server::AccountActions(context).registerPlayer(
                                       "Idle" + std::to_string(index), "bench"));
                               }
                           })
                           .has_value();
        if (!written) return false;
    }
    std::ofstream seats(seatsFile);
    for (const auto& registration : registered) {
        if (registration.player == 0) return false;
        std::string validator;
        world.read([&](server::WorldContext& context) {
            validator = server::StateDocument(context, registration.player).validator();
        });
        seats << registration.player << ' ' << registration.token << ' ' << validator << '\n';
    }
    return static_cast<bool>(seats.flush());
}

// The game service behind a listener, as GameServer puts them together,
// with the request's If-None-Match passed on to the service.
[[noreturn]] void runServer(const Options& options, const std::string& folder, int ready, int control) {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    int port = -1;
    std::string error;
    server::WorldOptions world;
    world.file = folder + "/world.db3";
    world.assetsDir = ARDENMARK_BUILD_ASSETS;
    std::unique_ptr<server::World> game = server::World::open(world, error);
    if (game && !seedPlayers(*game, options.players, folder + "/seats.txt")) error = "registration failed";
    std::unique_ptr<server::GameService> service;
    std::unique_ptr<server::HttpServer> http;
    if (game && error.empty()) {
        service = std::make_unique<server::GameService>(*game);
        server::ServerConfig config;
        if (options.serverThreads > 0) config.threads = static_cast<size_t>(options.serverThreads);
        server::GameService* handler = service.get();
        http = std::make_unique<server::HttpServer>(config, [handler](const server::HttpRequest& request) {
            return handler->handle(request.target, request.authorization, request.ifNoneMatch);
        });
        if (http->start(error)) port = http->port();
    }
    if (write(ready, &port, sizeof port) != sizeof port || port < 0) {
        std::fprintf(stderr, "server: %s\n", error.c_str());
        _exit(1);
    }
    char byte = 0;
    while (read(control, &byte, 1) > 0) {
    }
    http->stop();
    _exit(0);
}

// Waits for the server to serve (registration included) for at most ten
// minutes.
bool startServer(const Options& options, const std::string& folder, ServerProcess& process) {
    auto serve = [&](int ready, int control) { runServer(options, folder, ready, control); };
    return startServerProcess(process, serve, 600000);
}

void stopServer(ServerProcess& process) { stopServerProcess(process); }

// User and system CPU seconds of a process so far, from /proc/PID/stat.
double cpuSeconds(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    size_t name = text.rfind(')');  // the program's name may hold spaces
    if (name == std::string::npos) return 0;
    std::istringstream fields(text.substr(name + 1));
    std::string skipped;
    for (int field = 3; field < 14; ++field) fields >> skipped;  // state .. cmajflt
    long user = 0;
    long system = 0;
    fields >> user >> system;
    return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

std::vector<Seat> readSeats(const std::string& file) {
    std::vector<Seat> seats;
    std::ifstream lines(file);
    Seat seat;
    std::string token;
    while (lines >> seat.player >> token >> seat.validator) {
        seat.authorization = "Bearer " + token;
        seats.push_back(seat);
    }
    return seats;
}

// --- The polls --------------------------------------------------------------

enum class Way { Full, Validators };

struct Tally {
    std::vector<double> latencies;  // ms
    long full = 0;                  // 200
    long unchanged = 0;             // 304
    long failed = 0;                // anything else, or no answer
    double bytes = 0;               // of the answers' bodies
};

// A keep-alive HTTP connection of the bench's own: cpp-httplib's client
// reads a 304 without a Content-Length to the end of the connection (HTTP
// says a 304 ends with its head), and so would wait for every one until
// the server closes the idle connection.
class Connection {
  public:
    explicit Connection(int port) : port_(port) {}
    ~Connection() { hangUp(); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    struct Reply {
        int status = 0;  // 0: no answer
        size_t bodyBytes = 0;
    };

    Reply get(const std::string& request) {
        if (fd_ < 0 && !connect()) return {};
        if (!sendAll(request)) {
            // The server may have closed an idle connection: once more on a new one.
            hangUp();
            if (!connect() || !sendAll(request)) return {};
        }
        Reply reply;
        size_t headEnd = 0;
        while ((headEnd = received_.find("\r\n\r\n")) == std::string::npos) {
            if (!receive()) return hangUp(), Reply{};
        }
        const std::string_view head(received_.data(), headEnd + 2);
        if (head.rfind("HTTP/1.1 ", 0) != 0) return hangUp(), Reply{};
        reply.status = std::atoi(received_.c_str() + 9);
        size_t length = 0;
        size_t field = head.find("\r\nContent-Length: ");
        if (field != std::string_view::npos)
            length = std::strtoul(received_.c_str() + field + 18, nullptr, 10);
        if (reply.status == 304 || reply.status == 204) length = 0;
        while (received_.size() < headEnd + 4 + length) {
            if (!receive()) return hangUp(), Reply{};
        }
        reply.bodyBytes = length;
        bool closing = head.find("\r\nConnection: close\r\n") != std::string_view::npos;
        received_.erase(0, headEnd + 4 + length);
        if (closing) hangUp();
        return reply;
    }

  private:
    bool connect() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        if (fd_ < 0) return false;
        int on = 1;
        setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        timeval limit{30, 0};
        setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port_));
        inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
        if (::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            hangUp();
            return false;
        }
        return true;
    }

    bool sendAll(const std::string& bytes) {
        for (size_t sent = 0; sent < bytes.size();) {
            ssize_t wrote = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (wrote <= 0) return false;
            sent += static_cast<size_t>(wrote);
        }
        return true;
    }

    bool receive() {
        char buffer[65536];
        ssize_t got = recv(fd_, buffer, sizeof buffer, 0);
        if (got <= 0) return false;
        received_.append(buffer, static_cast<size_t>(got));
        return true;
    }

    void hangUp() {
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
        received_.clear();
    }

    int port_;
    int fd_ = -1;
    std::string received_;
};

// One connection polling every `stride`-th seat from `first` on, over and
// over, until `end`.
void pollSeats(int port, const std::vector<Seat>& seats, size_t first, size_t stride, Way way,
               Clock::time_point end, Tally& tally) {
    Connection connection(port);
    for (size_t index = first; Clock::now() < end; index += stride) {
        const Seat& seat = seats[index % seats.size()];
        std::string request = "GET /game/player/" + std::to_string(seat.player) +
                              " HTTP/1.1\r\nHost: 127.0.0.1\r\nAuthorization: " + seat.authorization + "\r\n";
        if (way == Way::Validators) request += "If-None-Match: " + seat.validator + "\r\n";
        request += "\r\n";
        auto started = Clock::now();
        Connection::Reply reply = connection.get(request);
        tally.latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - started).count());
        if (reply.status == 200)
            ++tally.full;
        else if (reply.status == 304)
            ++tally.unchanged;
        else
            ++tally.failed;
        tally.bytes += static_cast<double>(reply.bodyBytes);
    }
}

struct Figures {
    Tally tally;
    double seconds = 0;
    double serverCpu = 0;
    double clientCpu = 0;
};

Figures measure(const Options& options, const ServerProcess& server, const std::vector<Seat>& seats,
                Way way) {
    Figures figures;
    std::vector<Tally> tallies(static_cast<size_t>(options.clients));
    double serverCpu = cpuSeconds(server.pid);
    double clientCpu = cpuSeconds(getpid());
    auto start = Clock::now();
    auto end = start + std::chrono::seconds(options.seconds);
    std::vector<std::thread> threads;
    for (int client = 0; client < options.clients; ++client) {
        threads.emplace_back(pollSeats, server.port, std::cref(seats), static_cast<size_t>(client),
                             static_cast<size_t>(options.clients), way, end,
                             std::ref(tallies[static_cast<size_t>(client)]));
    }
    for (std::thread& thread : threads) thread.join();
    figures.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    figures.serverCpu = cpuSeconds(server.pid) - serverCpu;
    figures.clientCpu = cpuSeconds(getpid()) - clientCpu;
    for (Tally& tally : tallies) {
        figures.tally.latencies.insert(figures.tally.latencies.end(), tally.latencies.begin(),
                                       tally.latencies.end());
        figures.tally.full += tally.full;
        figures.tally.unchanged += tally.unchanged;
        figures.tally.failed += tally.failed;
        figures.tally.bytes += tally.bytes;
    }
    std::sort(figures.tally.latencies.begin(), figures.tally.latencies.end());
    return figures;
}

double percentile(const std::vector<double>& sorted, double share) {
    if (sorted.empty()) return 0;
    return sorted[std::min(sorted.size() - 1,
                           static_cast<size_t>(share * static_cast<double>(sorted.size())))];
}

void printRow(const char* way, const Figures& figures, int players) {
    const Tally& tally = figures.tally;
    double requests = static_cast<double>(tally.latencies.size());
    double cpuPerRequest = requests > 0 ? figures.serverCpu / requests : 0;
    // Each player once a minute: players / 60 requests a second, each
    // taking cpuPerRequest seconds of one core.
    double share = static_cast<double>(players) / 60 * cpuPerRequest * 100;
    std::printf("%-22s %9.0f %8.0f %10.3f %10.0f %8.2f %8.2f %9.1f %%  %6ld %6ld %4ld %7.1f\n", way, requests,
                requests / figures.seconds, cpuPerRequest * 1000, requests > 0 ? tally.bytes / requests : 0.0,
                percentile(tally.latencies, 0.5), percentile(tally.latencies, 0.99), share, tally.full,
                tally.unchanged, tally.failed, figures.clientCpu / figures.seconds);
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parseOptions(argc, argv, options)) {
        std::fprintf(stderr, "%s", kUsage);
        return 2;
    }
    signal(SIGPIPE, SIG_IGN);
    char folderTemplate[] = "/tmp/ardenmark-idle-XXXXXX";
    if (!mkdtemp(folderTemplate)) return std::perror("mkdtemp"), 1;
    const std::string folder = folderTemplate;
    ServerProcess server;
    auto started = Clock::now();
    bool serving = startServer(options, folder, server);
    std::vector<Seat> seats = serving ? readSeats(folder + "/seats.txt") : std::vector<Seat>{};
    if (!serving || seats.size() != static_cast<size_t>(options.players)) {
        std::fprintf(stderr, "the server did not start with %d players\n", options.players);
        stopServer(server);
        std::filesystem::remove_all(folder);
        return 1;
    }
    std::printf("%d players registered and their validators taken in %.1f s; %d connections, %d s a way\n\n",
                options.players, std::chrono::duration<double>(Clock::now() - started).count(),
                options.clients, options.seconds);

    Figures full = measure(options, server, seats, Way::Full);
    Figures validators = measure(options, server, seats, Way::Validators);
    std::printf("%-22s %9s %8s %10s %10s %8s %8s %11s  %6s %6s %4s %7s\n", "polls", "requests", "req/s",
                "server ms", "bytes", "p50 ms", "p99 ms", "1/min CPU", "200", "304", "fail", "clients");
    std::printf("%-22s %9s %8s %10s %10s %8s %8s %11s  %6s %6s %4s %7s\n", "", "", "", "a request",
                "an answer", "", "", "of one core", "", "", "", "cores");
    printRow("full state (200)", full, options.players);
    printRow("If-None-Match (304)", validators, options.players);
    std::printf(
        "\n\"1/min CPU\": %d players polling once a minute, %.1f requests a second, times the server's "
        "CPU a request.\n",
        options.players, options.players / 60.0);

    stopServer(server);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return 0;
}
