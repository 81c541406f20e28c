#pragma once
// HTTP GET of text and of pictures, without threads and without blocking a frame.
//
// get() starts a transfer and returns its request at once; the frame loop calls
// poll() once a frame, which moves every transfer forward by what the network
// has ready and completes those that ended. A timed routine waits with
//   co_await platform::wait_until([&] { return req->done(); });
// Dropping the last reference to an unfinished request cancels its transfer on
// the next poll.
//
// Outcomes, exactly one of which holds once done():
//   success       - a response with status < 400 whose body fitted the cap;
//   network error - no usable response: refused, timed out, TLS failure, a
//                   protocol other than http/https, too many redirects, or a
//                   body larger than the cap (an error, never a cut-off body);
//   HTTP error    - a response with status >= 400 (the body is kept).
// error() is empty on success and a single line otherwise.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "devices/limits.hpp"

namespace platform {

enum class HttpKind { text, picture };

struct HttpOptions {
    long connect_timeout_ms = 5000;      // to open the connection (TLS included)
    long total_timeout_ms = 15000;       // the whole transfer, redirects included
    long max_redirects = 3;
    std::size_t text_cap = kFeedDownloadBytes;        // bytes; a feed is a few hundred
    std::size_t picture_cap = kPictureDownloadBytes;  // bytes; a promo picture is well below
};

class HttpRequest {
public:
    [[nodiscard]] bool done() const { return done_; }
    [[nodiscard]] bool network_error() const { return network_error_; }
    [[nodiscard]] bool http_error() const { return http_error_; }
    [[nodiscard]] bool ok() const { return done_ && !network_error_ && !http_error_; }
    [[nodiscard]] long status() const { return status_; }  // 0 without a response
    [[nodiscard]] const std::string& body() const { return body_; }
    [[nodiscard]] const std::string& error() const { return error_; }
    [[nodiscard]] const std::string& url() const { return url_; }
    [[nodiscard]] HttpKind kind() const { return kind_; }

    // Used by the Http implementations.
    HttpRequest(std::string url, HttpKind kind) : url_(std::move(url)), kind_(kind) {}
    void finish_network_error(std::string why);
    void finish_response(long status, std::string body);

private:
    std::string url_;
    HttpKind kind_;
    bool done_ = false;
    bool network_error_ = false;
    bool http_error_ = false;
    long status_ = 0;
    std::string body_;
    std::string error_;
};

class Http {
public:
    virtual ~Http() = default;
    // Starts a GET; the request completes during a later poll(), never inside get().
    [[nodiscard]] virtual std::shared_ptr<const HttpRequest> get(std::string url, HttpKind kind) = 0;
    // Called by the frame loop once a frame; never waits on the network.
    virtual void poll() = 0;
    // Transfers still running (tests, the driver's state).
    [[nodiscard]] virtual std::size_t in_flight() const = 0;
};

// libcurl's multi interface, driven from poll(); TLS peers are verified.
class CurlHttp final : public Http {
public:
    explicit CurlHttp(HttpOptions options = {});
    ~CurlHttp() override;
    CurlHttp(const CurlHttp&) = delete;
    CurlHttp& operator=(const CurlHttp&) = delete;

    [[nodiscard]] std::shared_ptr<const HttpRequest> get(std::string url, HttpKind kind) override;
    void poll() override;
    [[nodiscard]] std::size_t in_flight() const override;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

// The network client of this build: libcurl natively, the browser's fetch on the web.
[[nodiscard]] std::unique_ptr<Http> make_device_http(HttpOptions options = {});

// Percent-encodes every byte but the unreserved ones (A-Z a-z 0-9 - . _ ~), so a
// value appended to an address stays one query value.
[[nodiscard]] std::string url_encode_component(std::string_view value);

}  // namespace platform
