// The native HTTP client: libcurl's multi interface, advanced by poll() once a
// frame on the main thread. curl_multi_perform() only does the work the sockets
// have ready, so a frame never waits on the network; the timeouts bound how long
// a silent server can keep a request open.
#include <curl/curl.h>

#include <algorithm>
#include <mutex>
#include <vector>

#include "devices/http.hpp"

namespace platform {

namespace {

// Held through unique_ptr so that its address stays put while the vector grows: curl keeps that
// address for on_body(), the error buffer and CURLINFO_PRIVATE. A null easy marks an entry that
// poll() drops.
struct Transfer {
    CURL* easy = nullptr;
    // Weak, so that only callers keep a request alive and poll() can notice when the last one lets
    // go.
    std::weak_ptr<HttpRequest> request;
    std::string body;
    std::size_t cap = 0;
    bool over_cap = false;
    std::string early_error;  // set when the transfer could not even be started
    char errbuf[CURL_ERROR_SIZE] = {};
};

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    // Compares with the room left; the min keeps that subtraction from wrapping. With a cap of
    // 65536 and 65000 bytes held, a block of 536 is taken and one of 537 refused.
    if (n > t->cap - std::min(t->cap, t->body.size())) {
        t->over_cap = true;
        return 0;  // aborts the transfer with CURLE_WRITE_ERROR
    }
    t->body.append(data, n);
    return n;
}

void global_init_once() {
    // The flag is shared by the whole process, so several clients still initialise curl once.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

struct CurlHttp::Impl {
    HttpOptions options;
    CURLM* multi = nullptr;
    std::vector<std::unique_ptr<Transfer>> transfers;

    // Hands curl the addresses of t and t.errbuf, so t must outlive its easy handle. The size
    // option refuses a body whose declared length is over the cap; on_body() catches one that gave
    // no length.
    bool configure(Transfer& t, const std::string& url) {
        CURL* e = t.easy;
        bool ok = true;
        // After the first refused option the rest are skipped, so one flag answers for all of
        // them.
        auto set = [&](CURLoption opt, auto value) { ok = ok && curl_easy_setopt(e, opt, value) == CURLE_OK; };
        set(CURLOPT_URL, url.c_str());
        set(CURLOPT_HTTPGET, 1L);
        set(CURLOPT_NOSIGNAL, 1L);
        set(CURLOPT_PROTOCOLS_STR, "http,https");
        set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        set(CURLOPT_FOLLOWLOCATION, options.max_redirects > 0 ? 1L : 0L);
        set(CURLOPT_MAXREDIRS, options.max_redirects);
        set(CURLOPT_CONNECTTIMEOUT_MS, options.connect_timeout_ms);
        set(CURLOPT_TIMEOUT_MS, options.total_timeout_ms);
        set(CURLOPT_SSL_VERIFYPEER, 1L);
        set(CURLOPT_SSL_VERIFYHOST, 2L);
        set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t.cap));
        set(CURLOPT_USERAGENT, "merge-battle");
        set(CURLOPT_ERRORBUFFER, t.errbuf);
        set(CURLOPT_WRITEFUNCTION, &on_body);
        set(CURLOPT_WRITEDATA, static_cast<void*>(&t));
        set(CURLOPT_PRIVATE, static_cast<void*>(&t));
        return ok;
    }

    // The handle leaves the multi handle before it is cleaned up, as curl requires. Clearing easy
    // makes a second call do nothing.
    void release(Transfer& t) {
        if (!t.easy) return;
        curl_multi_remove_handle(multi, t.easy);
        curl_easy_cleanup(t.easy);
        t.easy = nullptr;
    }

    // Must run before release(), because the status is still read from the easy handle.
    void complete(Transfer& t, CURLcode code) {
        auto req = t.request.lock();
        if (!req) return;
        // A 404 also arrives as CURLE_OK, since curl is not told to fail on HTTP errors;
        // finish_response() tells them apart by status.
        if (code == CURLE_OK) {
            long status = 0;
            curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
            req->finish_response(status, std::move(t.body));
        } else if (t.over_cap || code == CURLE_FILESIZE_EXCEEDED) {
            req->finish_network_error("response larger than " + std::to_string(t.cap) + " bytes");
        } else {
            // The buffer holds curl's detailed message but may be empty; the general text for the
            // code then stands in.
            req->finish_network_error(t.errbuf[0] ? std::string(t.errbuf) : std::string(curl_easy_strerror(code)));
        }
    }
};

CurlHttp::CurlHttp(HttpOptions options) : impl_(std::make_unique<Impl>()) {
    global_init_once();
    impl_->options = options;
    impl_->multi = curl_multi_init();
}

// Requests that callers still hold are finished as cancelled, so a routine waiting on done() is
// not left waiting. The easy handles go before the multi handle they belong to.
CurlHttp::~CurlHttp() {
    for (auto& t : impl_->transfers) {
        if (auto req = t->request.lock(); req && !req->done()) req->finish_network_error("cancelled");
        impl_->release(*t);
    }
    impl_->transfers.clear();
    if (impl_->multi) curl_multi_cleanup(impl_->multi);
}

std::shared_ptr<const HttpRequest> CurlHttp::get(std::string url, HttpKind kind) {
    auto req = std::make_shared<HttpRequest>(url, kind);
    auto t = std::make_unique<Transfer>();
    t->request = req;
    t->cap = kind == HttpKind::text ? impl_->options.text_cap : impl_->options.picture_cap;
    t->easy = impl_->multi ? curl_easy_init() : nullptr;
    if (!t->easy) {
        t->early_error = "the HTTP client could not be started";
    } else if (!impl_->configure(*t, url)) {
        t->early_error = "the HTTP client rejected the request settings";
    } else if (curl_multi_add_handle(impl_->multi, t->easy) != CURLM_OK) {
        t->early_error = "the HTTP client could not start the transfer";
    }
    // No failed start was added to the multi handle, so a plain cleanup is enough here.
    if (!t->early_error.empty() && t->easy) {
        curl_easy_cleanup(t->easy);
        t->easy = nullptr;
    }
    // A failed start is queued too: its error is delivered by the next poll(), which keeps get()
    // from completing a request.
    impl_->transfers.push_back(std::move(t));
    return req;
}

void CurlHttp::poll() {
    Impl& m = *impl_;
    if (m.transfers.empty()) return;
    // Requests nobody holds any more are cancelled; those that never started fail now.
    for (auto& t : m.transfers) {
        auto req = t->request.lock();
        if (!req) {
            m.release(*t);
        } else if (!t->easy && !req->done()) {
            req->finish_network_error(t->early_error);
        }
    }
    std::erase_if(m.transfers, [](const std::unique_ptr<Transfer>& t) { return !t->easy; });
    if (m.transfers.empty()) return;

    int running = 0;
    curl_multi_perform(m.multi, &running);
    int left = 0;
    // The message belongs to curl and does not survive removal of its handle, so the result is
    // read before release(). Erasing waits until the loop is over.
    while (CURLMsg* msg = curl_multi_info_read(m.multi, &left)) {
        if (msg->msg != CURLMSG_DONE) continue;
        void* priv = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &priv);
        auto* t = static_cast<Transfer*>(priv);
        if (!t) continue;
        m.complete(*t, msg->data.result);
        m.release(*t);
    }
    std::erase_if(m.transfers, [](const std::unique_ptr<Transfer>& t) { return !t->easy; });
}

// Also counts failed starts and abandoned requests until the next poll() clears them.
std::size_t CurlHttp::in_flight() const { return impl_->transfers.size(); }

std::unique_ptr<Http> make_device_http(HttpOptions options) { return std::make_unique<CurlHttp>(options); }

}  // namespace platform
