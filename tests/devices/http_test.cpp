/*
 * Runs the curl client against a small local server and checks how requests end: with a body, with
 * an HTTP error, or with a network error. A request only moves on when poll() is called, so
 * drive() or the engine's step() must keep polling until done(). The client works for a request as
 * long as the caller holds it; letting go of it cancels the transfer. Finished requests can still
 * be read after the client is gone.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "runtime/engine.hpp"
#include "devices/http.hpp"
#include "devices/log.hpp"
#include "support/http_server.hpp"

using namespace platform;
using testsupport::HttpServer;
using testsupport::Reply;

namespace {

using Clock = std::chrono::steady_clock;

// Polls like the frame loop does, a millisecond apart, until the request ends.
// Returns the longest single poll.
Clock::duration drive(Http& http, const HttpRequest& req, std::chrono::seconds limit = std::chrono::seconds(10)) {
    Clock::duration longest{};
    // The limit turns a request that never ends into a failed assertion in the caller instead of a
    // hung test.
    const auto until = Clock::now() + limit;
    while (!req.done() && Clock::now() < until) {
        const auto t0 = Clock::now();
        http.poll();
        longest = std::max(longest, Clock::now() - t0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return longest;
}

// One reply and the outcome it must lead to. The two error flags exclude each other: an HTTP error
// has a status from the server, a network error has status 0.
struct Case {
    const char* name;
    Reply reply;
    HttpKind kind;
    bool network_error;
    bool http_error;
    long status;
    const char* error_has;  // "" for success
};

}  // namespace

TEST(PlatformHttp, OutcomesOfOneGet) {
    HttpServer server;
    // Points at itself, so following it never ends and the client's redirect limit has to stop it.
    server.route("/loop", {.status = 302, .location = "/loop"});
    const std::string mib(1 << 20, 'p');
    // The sizes bracket the caps: a 1 MiB picture passes and one of 9 MiB does not, while a 50 MiB
    // text fails. Without an announced length the client can only notice by counting the bytes as
    // they arrive. "edirect" leaves out the first letter so that its case does not matter.
    const Case cases[] = {
        {"text", {.body = "hello"}, HttpKind::text, false, false, 200, ""},
        {"server error", {.status = 500, .body = "oops"}, HttpKind::text, false, true, 500, "HTTP 500"},
        {"missing", {.status = 404}, HttpKind::text, false, true, 404, "HTTP 404"},
        {"redirect followed", {.status = 302, .location = "/text"}, HttpKind::text, false, false, 200, ""},
        {"redirect loop", {.status = 302, .location = "/loop"}, HttpKind::text, true, false, 0, "edirect"},
        {"redirect to a file", {.status = 302, .location = "file:///etc/hostname"}, HttpKind::text, true, false, 0, ""},
        {"feed over its cap, length announced",
         {.mode = Reply::Mode::stream, .stream_bytes = 50u << 20}, HttpKind::text, true, false, 0, "larger than"},
        {"feed over its cap, length unknown",
         {.mode = Reply::Mode::stream, .stream_bytes = 50u << 20, .send_length = false}, HttpKind::text, true, false, 0,
         "larger than"},
        {"a picture may be bigger than a feed", {.body = mib}, HttpKind::picture, false, false, 200, ""},
        {"picture over its cap", {.mode = Reply::Mode::stream, .stream_bytes = 9u << 20, .send_length = false},
         HttpKind::picture, true, false, 0, "larger than"},
    };
    server.route("/text", {.body = "hello"});
    CurlHttp http;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The case's index in the array gives it a path of its own, so a reply set for one case
        // cannot answer another.
        const std::string path = std::string("/case/") + std::to_string(&c - cases);
        server.route(path, c.reply);
        auto req = http.get(server.url(path), c.kind);
        EXPECT_FALSE(req->done()) << "a request never completes inside get()";
        drive(http, *req);
        ASSERT_TRUE(req->done());
        EXPECT_EQ(req->network_error(), c.network_error) << req->error();
        EXPECT_EQ(req->http_error(), c.http_error);
        EXPECT_EQ(req->status(), c.status);
        EXPECT_EQ(req->ok(), !c.network_error && !c.http_error);
        if (req->ok()) {
            EXPECT_TRUE(req->error().empty());
            // A followed redirect ends with the body of /text; the 302 reply itself has none.
            EXPECT_EQ(req->body(), c.reply.status == 302 ? "hello" : c.reply.body);
        } else {
            // An empty error_has is found in any text, so that case only checks the flags.
            EXPECT_NE(req->error().find(c.error_has), std::string::npos) << req->error();
            if (c.network_error) {
                EXPECT_TRUE(req->body().empty()) << "no cut-off body is handed on";
            }
        }
    }
    EXPECT_EQ(http.in_flight(), 0u);
}

TEST(PlatformHttp, AddressesThatNeverReachAServerEndAsNetworkErrors) {
    CurlHttp http;
    // A closed port, schemes other than HTTP and text that is no address at all: they fail for
    // different reasons but must look the same to the caller.
    const std::string urls[] = {
        "http://127.0.0.1:" + std::to_string(testsupport::closed_port()) + "/ping",
        "file:///etc/hostname",
        "ftp://127.0.0.1/x",
        "",
        "not an address",
    };
    for (const auto& url : urls) {
        SCOPED_TRACE(url);
        auto req = http.get(url, HttpKind::text);
        // Even an address that can be refused at once waits for a poll, so callers never see a
        // finished request straight from get().
        EXPECT_FALSE(req->done());
        drive(http, *req);
        ASSERT_TRUE(req->done());
        EXPECT_TRUE(req->network_error());
        EXPECT_FALSE(req->http_error());
        EXPECT_FALSE(req->error().empty());
    }
}

TEST(PlatformHttp, SilentServerEndsWithinTheTimeoutWithoutBlockingAPoll) {
    HttpServer server;
    server.route("/silent", {.mode = Reply::Mode::never_answer});
    // The server sends nothing back, so it is the 400 ms total timeout that has to end the
    // request.
    CurlHttp http({.connect_timeout_ms = 300, .total_timeout_ms = 400});
    const auto t0 = Clock::now();
    auto req = http.get(server.url("/silent"), HttpKind::text);
    const auto longest = drive(http, *req);
    ASSERT_TRUE(req->done());
    EXPECT_TRUE(req->network_error());
    EXPECT_LT(Clock::now() - t0, std::chrono::seconds(3)) << "the total timeout ends the transfer";
    // Not a speed target: a poll that waited on the server would take the whole timeout.
    EXPECT_LT(longest, std::chrono::milliseconds(300));
}

TEST(PlatformHttp, DroppedRequestIsCancelled) {
    HttpServer server;
    server.route("/silent", {.mode = Reply::Mode::never_answer});
    CurlHttp http;
    {
        auto req = http.get(server.url("/silent"), HttpKind::text);
        // Waits up to about 100 ms for the request to reach the server, so that the drop below is
        // likely to hit a transfer under way.
        for (int i = 0; i < 20 && server.hits("/silent") == 0; ++i) {
            http.poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_EQ(http.in_flight(), 1u);
    }
    // Dropping the pointer does not remove the transfer at once; the next poll notices it and
    // cleans up.
    http.poll();
    EXPECT_EQ(http.in_flight(), 0u);
}

TEST(PlatformHttp, RequestsOutliveTheClientAsCancelled) {
    HttpServer server;
    server.route("/silent", {.mode = Reply::Mode::never_answer});
    std::shared_ptr<const HttpRequest> req;
    {
        CurlHttp http;
        req = http.get(server.url("/silent"), HttpKind::text);
        http.poll();
    }
    // No poll can follow here, so the client's destructor has to mark its open requests as ended,
    // or a waiter would wait forever.
    EXPECT_TRUE(req->done());
    EXPECT_TRUE(req->network_error());
}

TEST(PlatformHttp, FrameLoopPollsSoARoutineWaitsForItsRequest) {
    HttpServer server;
    server.route("/a", {.body = "first", .delay_ms = 30});
    server.route("/b", {.body = "second"});
    CurlHttp http;
    Log log;
    struct Fetcher : Behaviour {
        Http* http = nullptr;
        std::string base;
        std::vector<std::string> got;
        void start() override {
            start_routine(fetch("/a"));
            start_routine(fetch("/b"));
        }
        // The path is taken by value because the routine outlives the call: a reference to the
        // temporary string would dangle after the first wait.
        Routine fetch(std::string path) {
            auto req = http->get(base + path, HttpKind::text);
            // The lambda may refer to req because req lives in the suspended routine, which also
            // keeps the request from being cancelled.
            co_await wait_until([&] { return req->done(); });
            got.push_back(req->body());
        }
    };
    Fetcher* f = nullptr;
    Engine engine(Services{.log = &log, .http = &http},
                  {{"s", [&](Engine& e) {
                        f = &e.create("fetcher").add<Fetcher>();
                        f->http = &http;
                        f->base = server.url("");
                    }}});
    engine.load_scene_now(0);
    const auto until = Clock::now() + std::chrono::seconds(10);
    while (f->got.size() < 2 && Clock::now() < until) {
        // Nothing here polls the client directly: the step has to do it and then resume routines
        // whose request is done.
        engine.step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(f->got.size(), 2u);
    EXPECT_EQ(f->got[0], "second") << "the two ran side by side; the quicker ended first";
    EXPECT_EQ(f->got[1], "first");
}

TEST(PlatformHttp, EncodesAValueForAQuery) {
    EXPECT_EQ(url_encode_component("com.studio.game_2-x~"), "com.studio.game_2-x~");
    // Dots stay as they are, but an encoded slash can no longer split a path.
    EXPECT_EQ(url_encode_component("../../x"), "..%2F..%2Fx");
    EXPECT_EQ(url_encode_component("a b&c=d?#%"), "a%20b%26c%3Dd%3F%23%25");
    // Works on bytes, not characters: the two UTF-8 bytes of one letter become two escapes, and
    // the newline keeps its leading zero as %0A.
    EXPECT_EQ(url_encode_component("\xC3\xA9\n"), "%C3%A9%0A");
    EXPECT_EQ(url_encode_component(""), "");
}
