/*
 * Settles a request into its outcome and encodes query values. Both finishing calls set the same
 * outcome fields, so nothing from an earlier outcome stays behind; a network error leaves status 0
 * and an empty body.
 */
#include "devices/http.hpp"

namespace platform {

void HttpRequest::finish_network_error(std::string why) {
    done_ = true;
    network_error_ = true;
    http_error_ = false;
    status_ = 0;
    body_.clear();
    error_ = why.empty() ? "network error" : std::move(why);
}

void HttpRequest::finish_response(long status, std::string body) {
    done_ = true;
    network_error_ = false;
    status_ = status;
    body_ = std::move(body);
    http_error_ = status >= 400;
    error_ = http_error_ ? "HTTP " + std::to_string(status) : std::string();
}

std::string url_encode_component(std::string_view value) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size());
    for (const char ch : value) {
        // Plain char may be signed; a negative value would shift to a negative index into hex.
        const auto c = static_cast<unsigned char>(ch);
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out.push_back(ch);
        } else {
            // The high four bits come first: a space, 0x20, becomes %20.
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 0x0F]);
        }
    }
    return out;
}

}  // namespace platform
