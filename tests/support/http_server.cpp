/*
 * Serves canned replies over loopback sockets. One acceptor thread takes connections and hands
 * each to a worker thread, which reads the request head, counts the hit, copies the reply for that
 * path and sends it. The routes and hit counters are shared with the test's thread and are guarded
 * by mutex_. The atomic stop_ ends the polling loops, which wake at short intervals to look at it.
 */
#include "support/http_server.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

namespace testsupport {

namespace {

// Returns a bound socket that the caller must close, or -1 with port_out left as it was. Binding
// to port 0 lets the kernel pick a free port, which getsockname then reads back.
int bind_loopback(int& port_out) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    const int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    port_out = ntohs(addr.sin_port);
    return fd;
}

// A single send may take only part of the data, so this loops until all of it is accepted.
// MSG_NOSIGNAL makes a client that hung up show as false instead of raising SIGPIPE in the test
// process.
bool send_all(int fd, const char* data, std::size_t n) {
    while (n > 0) {
        const ssize_t k = ::send(fd, data, n, MSG_NOSIGNAL);
        if (k <= 0) return false;
        data += k;
        n -= static_cast<std::size_t>(k);
    }
    return true;
}

// Reads up to the end of the request head; "" on timeout or close.
std::string read_head(int fd) {
    std::string head;
    char buf[2048];
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Polls in slices of 100 ms so the five-second deadline is checked even when the client sends
    // nothing. The size bound ends the loop for a head that never finishes; what was read so far
    // is then returned.
    while (head.find("\r\n\r\n") == std::string::npos && head.size() < 16384) {
        pollfd p{fd, POLLIN, 0};
        if (std::chrono::steady_clock::now() > deadline || ::poll(&p, 1, 100) < 0) return {};
        if (!(p.revents & (POLLIN | POLLHUP))) continue;
        const ssize_t k = ::recv(fd, buf, sizeof buf, 0);
        if (k <= 0) return {};
        head.append(buf, static_cast<std::size_t>(k));
    }
    return head;
}

const char* reason(int status) {
    switch (status) {
        case 200: return "OK";
        case 302: return "Found";
        case 404: return "Not Found";
        case 500: return "Internal Server Error";
        default: return "Status";
    }
}

}  // namespace

HttpServer::HttpServer() {
    listen_fd_ = bind_loopback(port_);
    // The thread starts only if both bind and listen worked; otherwise acceptor_ stays unjoinable,
    // which the destructor checks.
    if (listen_fd_ >= 0 && ::listen(listen_fd_, 64) == 0) acceptor_ = std::thread([this] { accept_loop(); });
}

// The order matters: the acceptor is joined first because it is the one that adds to workers_, so
// the list can't grow while its threads are joined. The listening socket is closed last, when
// nothing polls it any more.
HttpServer::~HttpServer() {
    stop_ = true;
    if (acceptor_.joinable()) acceptor_.join();
    for (auto& w : workers_) w.join();
    if (listen_fd_ >= 0) ::close(listen_fd_);
}

std::string HttpServer::url(std::string_view path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
}

// Replaces an earlier reply for the same path. Workers copy the reply under the lock, so a request
// already being answered keeps the old one.
void HttpServer::route(const std::string& path, Reply reply) {
    std::lock_guard lock(mutex_);
    routes_[path] = std::move(reply);
}

// Paths without a route are counted too, since serve() counts before it looks the path up.
int HttpServer::hits(const std::string& path) const {
    std::lock_guard lock(mutex_);
    auto it = hits_.find(path);
    return it == hits_.end() ? 0 : it->second;
}

int HttpServer::total_hits() const {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (const auto& [path, k] : hits_) n += k;
    return n;
}

void HttpServer::accept_loop() {
    while (!stop_) {
        pollfd p{listen_fd_, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        const int fd = ::accept(listen_fd_, nullptr, nullptr);
        if (fd < 0) continue;
        // A thread per connection keeps a delayed or silent reply from holding up the others. Only
        // the acceptor touches workers_ while it runs, so no lock is needed here.
        workers_.emplace_back([this, fd] { serve(fd); });
    }
}

void HttpServer::serve(int fd) {
    const std::string head = read_head(fd);
    // For "GET /a HTTP/1.1" the spaces are at 3 and 6, so the path is the 2 characters from index
    // 4, "/a". An empty head has no spaces, and the connection is closed without an answer.
    const auto sp1 = head.find(' ');
    const auto sp2 = sp1 == std::string::npos ? sp1 : head.find(' ', sp1 + 1);
    if (sp2 == std::string::npos) {
        ::close(fd);
        return;
    }
    const std::string path = head.substr(sp1 + 1, sp2 - sp1 - 1);
    Reply reply;
    {
        // The lock covers only the count and the copy; holding it through the delay or the sending
        // would block route(), hits() and the other workers.
        std::lock_guard lock(mutex_);
        ++hits_[path];
        auto it = routes_.find(path);
        if (it != routes_.end()) {
            reply = it->second;
        } else {
            reply.status = 404;
            reply.body = "not found";
        }
    }
    if (reply.delay_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(reply.delay_ms));
    if (reply.mode == Reply::Mode::never_answer) {
        // Silent until the client hangs up or the server stops.
        char buf[256];
        while (!stop_) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 20) > 0 && ::recv(fd, buf, sizeof buf, 0) <= 0) break;
        }
        ::close(fd);
        return;
    }
    const std::size_t length = reply.mode == Reply::Mode::stream ? reply.stream_bytes : reply.body.size();
    std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " " + reason(reply.status) + "\r\n";
    out += "Content-Type: " + reply.content_type + "\r\n";
    if (reply.send_length) out += "Content-Length: " + std::to_string(length) + "\r\n";
    if (!reply.location.empty()) out += "Location: " + reply.location + "\r\n";
    out += "Connection: close\r\n\r\n";
    bool ok = send_all(fd, out.data(), out.size());
    if (reply.mode == Reply::Mode::stream) {
        const std::string chunk(64 * 1024, 'x');
        // The last chunk is cut to what remains: 100000 bytes go out as 65536 and then 34464. A
        // failed send or a stopping server ends the stream early.
        for (std::size_t sent = 0; ok && sent < length && !stop_; sent += chunk.size())
            ok = send_all(fd, chunk.data(), std::min(chunk.size(), length - sent));
    } else if (ok) {
        send_all(fd, reply.body.data(), reply.body.size());
    }
    ::shutdown(fd, SHUT_WR);
    ::close(fd);
}

// Binds without listening and closes the socket again, keeping just the number. Gives 0 if the
// bind failed.
int closed_port() {
    int port = 0;
    const int fd = bind_loopback(port);
    if (fd >= 0) ::close(fd);
    return port;
}

}  // namespace testsupport
