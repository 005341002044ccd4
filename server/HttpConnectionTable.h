#pragma once
// Every open connection of the HTTP layer, so that the listener can count
// them against its limits and reach each one when it stops. A connection
// beyond a limit is still listed (it is being answered 503), but not
// counted.

#include <atomic>
#include <boost/asio/ip/address.hpp>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace server {

// What the table needs of a connection: a way to ask it to end.
class HttpConnection {
  public:
    virtual ~HttpConnection() = default;
    // Asks the connection, from any thread, to close once it has no request
    // under way.
    virtual void stopSoon() = 0;
};

class HttpConnectionTable {
  public:
    enum class Verdict { Admitted, TooManyInAll, TooManyFromAddress, Stopping };
    struct Admission {
        Verdict verdict = Verdict::Stopping;
        uint64_t ticket = 0;  // 0 when not listed
    };

    HttpConnectionTable(size_t maxConnections, size_t maxPerAddress);

    // Lists the connection and counts it if it is within both limits.
    // While stopping nothing is listed any more.
    Admission admit(const boost::asio::ip::address& address, std::weak_ptr<HttpConnection> connection);
    void release(uint64_t ticket);
    // Refuses every later admission and hands back the connections open now.
    std::vector<std::shared_ptr<HttpConnection>> stopAll();
    bool stopping() const { return stopping_; }

  private:
    struct Entry {
        std::weak_ptr<HttpConnection> connection;
        boost::asio::ip::address address;
        bool counted = false;
    };

    const size_t maxConnections_;
    const size_t maxPerAddress_;
    std::mutex mutex_;
    std::unordered_map<uint64_t, Entry> entries_;
    std::map<boost::asio::ip::address, size_t> perAddress_;
    size_t counted_ = 0;
    uint64_t nextTicket_ = 1;
    std::atomic<bool> stopping_{false};
};

}  // namespace server
