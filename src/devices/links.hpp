#pragma once
// Opening an address in the device's browser or store. Every address asked for
// is recorded; the window's implementation also hands it to the system.
#include <string>
#include <string_view>
#include <vector>

#include "devices/recent.hpp"

namespace platform {

class Log;

class Links {
public:
    virtual ~Links() = default;
    virtual void open(std::string_view url) { opened_.add(url); }
    // The newest addresses asked for, oldest first, and how many ever were.
    [[nodiscard]] const std::vector<std::string>& opened() const { return opened_.items(); }
    [[nodiscard]] std::uint64_t opened_count() const { return opened_.total(); }
    // The kept addresses asked for after the first `seen`.
    [[nodiscard]] std::vector<std::string> opened_since(std::uint64_t seen) const { return opened_.since(seen); }

private:
    Recent<std::string> opened_;
};

using RecordingLinks = Links;

// Hands addresses to the system's opener (SDL's natively, a new browser tab in
// the web build: links_web.cpp); a failure is written to the log.
class SystemLinks final : public Links {
public:
    explicit SystemLinks(Log& log) : log_(log) {}
    void open(std::string_view url) override;

private:
    Log& log_;
};

}  // namespace platform
