// The network client of the web build: the browser's fetch, started from get()
// and collected by poll() once a frame, so nothing completes inside get() and a
// frame never waits. The page's script keeps each transfer's state; poll() only
// reads it. The size caps, the timeouts and the error lines follow the native
// client (http_curl.cpp): a body over the cap is a network error, never a
// cut-off body; a status >= 400 is an HTTP error with its body kept.
//
// What a page cannot do as the native client does: the browser follows up to
// twenty redirects by itself (the count of three is not enforced here), it has
// no separate connect step (the connect timeout bounds the wait for the
// response's headers), and it reports every failure to connect (refused, name
// not found, TLS, a server that does not allow this page's origin) alike.
#include <emscripten.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <vector>

#include "devices/http.hpp"

namespace platform {

namespace {

// Starts a transfer; returns its id (> 0). The script's side of a transfer:
// state 0 running, 1 response, 2 failed with an error line.
EM_JS(int, mb_fetch_start, (const char* url_c, double cap, double connect_ms, double total_ms), {
    const s = Module.mbFetch || (Module.mbFetch = {next: 1, jobs: new Map()});
    const id = s.next++;
    const url = UTF8ToString(url_c);
    const job = {state: 0, status: 0, body: null, error: "", controller: new AbortController(), why: ""};
    s.jobs.set(id, job);
    const started = performance.now();
    const fail = (line) => {
        if (job.state !== 0) return;
        job.state = 2;
        job.error = line;
        job.body = null;
    };
    const stop = (why) => {
        job.why = why;
        job.controller.abort();
    };
    const connect = setTimeout(() => stop("Connection timed out after " + connect_ms + " milliseconds"), connect_ms);
    const total = setTimeout(() => stop("Operation timed out after " + total_ms + " milliseconds"), total_ms);
    let host = url;
    try { host = new URL(url).host; } catch (e) {}
    (async () => {
        const r = await fetch(url, {signal: job.controller.signal, redirect: "follow", credentials: "omit"});
        clearTimeout(connect);
        const declared = Number(r.headers.get("content-length"));
        if (declared > cap) { stop("over cap"); throw new Error("over cap"); }
        const parts = [];
        let size = 0;
        const reader = r.body ? r.body.getReader() : null;
        while (reader) {
            const {done, value} = await reader.read();
            if (done) break;
            size += value.length;
            if (size > cap) { stop("over cap"); throw new Error("over cap"); }
            parts.push(value);
        }
        const body = new Uint8Array(size);
        let at = 0;
        for (const p of parts) { body.set(p, at); at += p.length; }
        if (job.state !== 0) return;
        job.status = r.status;
        job.body = body;
        job.state = 1;
    })().catch((e) => {
        if (job.why === "over cap") fail("response larger than " + cap + " bytes");
        else if (job.why) fail(job.why);
        else fail("Failed to connect to " + host + " (" + (e && e.message ? e.message : "network error") + ")");
    }).finally(() => { clearTimeout(connect); clearTimeout(total); });
    return id;
});

EM_JS(int, mb_fetch_state, (int id), {
    const job = Module.mbFetch && Module.mbFetch.jobs.get(id);
    return job ? job.state : 2;
});

EM_JS(int, mb_fetch_status, (int id), { return Module.mbFetch.jobs.get(id).status; });

EM_JS(int, mb_fetch_body_size, (int id), {
    const job = Module.mbFetch.jobs.get(id);
    return job && job.body ? job.body.length : 0;
});

EM_JS(void, mb_fetch_copy_body, (int id, char* out), {
    const job = Module.mbFetch.jobs.get(id);
    if (job && job.body) HEAPU8.set(job.body, out);
});

// The error line of a failed transfer; the caller frees it.
EM_JS(char*, mb_fetch_error, (int id), {
    const job = Module.mbFetch && Module.mbFetch.jobs.get(id);
    const text = job ? job.error : "cancelled";
    const n = lengthBytesUTF8(text) + 1;
    const p = _malloc(n);
    stringToUTF8(text, p, n);
    return p;
});

// Forgets a transfer, aborting it if it still runs.
EM_JS(void, mb_fetch_forget, (int id), {
    const job = Module.mbFetch && Module.mbFetch.jobs.get(id);
    if (!job) return;
    if (job.state === 0) { job.state = 2; job.controller.abort(); }
    Module.mbFetch.jobs.delete(id);
});

struct Transfer {
    int id = 0;  // 0: never started (early_error says why)
    std::weak_ptr<HttpRequest> request;
    std::string early_error;
};

// Only http and https leave the page, as with the native client; the line is curl's.
std::string protocol_error(const std::string& url) {
    const auto colon = url.find(':');
    const std::string scheme = colon == std::string::npos ? std::string() : url.substr(0, colon);
    std::string lower = scheme;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    if (lower == "http" || lower == "https") return {};
    if (scheme.empty()) return "URL rejected: No host part in the URL";
    return "Protocol \"" + scheme + "\" not supported or disabled in libcurl";
}

class FetchHttp final : public Http {
public:
    explicit FetchHttp(HttpOptions options) : options_(options) {}
    ~FetchHttp() override {
        for (auto& t : transfers_) {
            if (auto req = t.request.lock(); req && !req->done()) req->finish_network_error("cancelled");
            if (t.id) mb_fetch_forget(t.id);
        }
    }
    FetchHttp(const FetchHttp&) = delete;
    FetchHttp& operator=(const FetchHttp&) = delete;

    [[nodiscard]] std::shared_ptr<const HttpRequest> get(std::string url, HttpKind kind) override {
        auto req = std::make_shared<HttpRequest>(url, kind);
        Transfer t;
        t.request = req;
        t.early_error = protocol_error(url);
        if (t.early_error.empty()) {
            const std::size_t cap = kind == HttpKind::text ? options_.text_cap : options_.picture_cap;
            t.id = mb_fetch_start(url.c_str(), static_cast<double>(cap), static_cast<double>(options_.connect_timeout_ms),
                                  static_cast<double>(options_.total_timeout_ms));
        }
        transfers_.push_back(std::move(t));
        return req;
    }

    void poll() override {
        for (auto& t : transfers_) {
            auto req = t.request.lock();
            if (!req || req->done()) {
                finish(t);
                continue;
            }
            if (!t.id) {
                req->finish_network_error(t.early_error);
                finish(t);
                continue;
            }
            const int state = mb_fetch_state(t.id);
            if (state == 1) {
                std::string body(static_cast<std::size_t>(mb_fetch_body_size(t.id)), '\0');
                if (!body.empty()) mb_fetch_copy_body(t.id, body.data());
                req->finish_response(mb_fetch_status(t.id), std::move(body));
                finish(t);
            } else if (state == 2) {
                char* line = mb_fetch_error(t.id);
                req->finish_network_error(line ? line : "network error");
                std::free(line);
                finish(t);
            }
        }
        std::erase_if(transfers_, [](const Transfer& t) { return t.id == 0 && t.request.expired(); });
    }

    [[nodiscard]] std::size_t in_flight() const override { return transfers_.size(); }

private:
    void finish(Transfer& t) {
        if (t.id) mb_fetch_forget(t.id);
        t.id = 0;
        t.request.reset();
    }

    HttpOptions options_;
    std::vector<Transfer> transfers_;
};

}  // namespace

std::unique_ptr<Http> make_device_http(HttpOptions options) { return std::make_unique<FetchHttp>(options); }

}  // namespace platform
