#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for tests: a port chosen at run time, a
// table of canned replies by path, and counters of the requests it saw. It runs
// on its own threads (tests only; the game has none) so the game's frames can
// poll their requests while it answers.
#include <atomic>
#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace testsupport {

struct Reply {
    enum class Mode {
        normal,        // status, headers, body
        never_answer,  // reads the request and then stays silent until the client gives up
        stream,        // sends `stream_bytes` bytes of filler as the body
    };
    int status = 200;
    std::string body{};
    std::string content_type = "application/octet-stream";
    Mode mode = Mode::normal;
    std::size_t stream_bytes = 0;
    bool send_length = true;  // Content-Length header (streams without it end at close)
    int delay_ms = 0;         // wait before answering
    std::string location{};   // Location header, for redirects
};

class HttpServer {
public:
    HttpServer();
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    [[nodiscard]] int port() const { return port_; }
    [[nodiscard]] std::string url(std::string_view path) const;
    void route(const std::string& path, Reply reply);
    [[nodiscard]] int hits(const std::string& path) const;
    [[nodiscard]] int total_hits() const;

private:
    void accept_loop();
    void serve(int fd);

    int listen_fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::map<std::string, Reply> routes_;
    std::map<std::string, int> hits_;
    std::vector<std::thread> workers_;
    std::thread acceptor_;
};

// A port on 127.0.0.1 where nothing listens (connections are refused).
[[nodiscard]] int closed_port();

}  // namespace testsupport
