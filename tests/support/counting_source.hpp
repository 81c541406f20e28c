#pragma once
// An input that hands out a head and then one text over and over, counting
// what a reader took: a reader that must stop at a limit shows it by the count
// it stopped at, not by the memory of a whole endless input. `most` ends the
// input there (so a reader without a bound ends too, and fails its test).
#include <algorithm>
#include <cstddef>
#include <streambuf>
#include <string>

namespace testing_support {

class CountingSource : public std::streambuf {
public:
    CountingSource(std::string head, std::string fill, std::size_t most)
        : head_(std::move(head)), fill_(std::move(fill)), most_(most) {}

    // Bytes handed to the reader so far (the buffer it has not read yet aside).
    [[nodiscard]] std::size_t served() const { return made_ - static_cast<std::size_t>(egptr() - gptr()); }

protected:
    int_type underflow() override {
        if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
        std::size_t n = 0;
        while (n < sizeof buffer_ && made_ + n < most_) {
            const std::size_t at = made_ + n;
            buffer_[n++] = at < head_.size() ? head_[at] : fill_[(at - head_.size()) % fill_.size()];
        }
        made_ += n;
        setg(buffer_, buffer_, buffer_ + n);
        return n ? traits_type::to_int_type(buffer_[0]) : traits_type::eof();
    }

private:
    std::string head_, fill_;
    std::size_t most_;
    std::size_t made_ = 0;  // bytes put into the buffer so far
    char buffer_[4096];
};

}  // namespace testing_support
