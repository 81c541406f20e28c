// Opening an address from the page: a new browser tab that gets no handle on
// the game's page (noopener: the opened page cannot reach or navigate this
// one through window.opener) and no Referer naming it (noreferrer). Only
// http and https addresses leave the page, as with the network client; any
// other is logged and dropped. The browser may still block the new tab (a
// pop-up blocker); with noopener, window.open says nothing about that.
#include <emscripten.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "devices/links.hpp"
#include "devices/log.hpp"

namespace platform {

namespace {

EM_JS(void, mb_open_link, (const char* url_c), {
    window.open(UTF8ToString(url_c), "_blank", "noopener,noreferrer");
});

bool web_address(std::string_view url) {
    std::string scheme(url.substr(0, url.find(':')));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    return scheme.size() < url.size() && (scheme == "http" || scheme == "https");
}

}  // namespace

void SystemLinks::open(std::string_view url) {
    Links::open(url);
    const std::string u(url);
    if (!web_address(u)) {
        log_.info("could not open " + u + ": only http and https addresses open from the page");
        return;
    }
    mb_open_link(u.c_str());
}

}  // namespace platform
