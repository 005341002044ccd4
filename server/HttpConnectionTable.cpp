/*
 * Hands out tickets under one mutex and keeps two totals, overall and per address, which release()
 * lowers by the same ticket. HttpSession releases in its destructor, so a counted place stays
 * taken until the session object is gone. After stopAll(), admit() returns the default Admission:
 * Stopping, ticket 0.
 */
#include "server/HttpConnectionTable.h"

namespace server {

HttpConnectionTable::HttpConnectionTable(size_t maxConnections, size_t maxPerAddress)
    : maxConnections_(maxConnections), maxPerAddress_(maxPerAddress) {}

HttpConnectionTable::Admission HttpConnectionTable::admit(const boost::asio::ip::address& address,
                                                          std::weak_ptr<HttpConnection> connection) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopping_) return {};
    Admission admission{Verdict::Admitted, nextTicket_++};
    Entry entry{std::move(connection), address, false};
    size_t& fromAddress = perAddress_[address];
    if (counted_ >= maxConnections_) {
        admission.verdict = Verdict::TooManyInAll;
    } else if (fromAddress >= maxPerAddress_) {
        admission.verdict = Verdict::TooManyFromAddress;
    } else {
        entry.counted = true;
        ++fromAddress;
        ++counted_;
    }
    // The lookup above inserted a zero for a new address; if the overall limit refused it, that
    // entry must not stay behind.
    if (fromAddress == 0) perAddress_.erase(address);
    entries_.emplace(admission.ticket, std::move(entry));
    return admission;
}

void HttpConnectionTable::release(uint64_t ticket) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = entries_.find(ticket);
    if (found == entries_.end()) return;
    if (found->second.counted) {
        --counted_;
        auto address = perAddress_.find(found->second.address);
        if (address != perAddress_.end() && --address->second == 0) perAddress_.erase(address);
    }
    entries_.erase(found);
}

std::vector<std::shared_ptr<HttpConnection>> HttpConnectionTable::stopAll() {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    std::vector<std::shared_ptr<HttpConnection>> open;
    open.reserve(entries_.size());
    for (auto& [ticket, entry] : entries_) {
        // Locked pointers leave with the vector: dropping a last one here would run a destructor
        // that calls release() and locks mutex_ again.
        if (auto connection = entry.connection.lock()) open.push_back(std::move(connection));
    }
    return open;
}

}  // namespace server
