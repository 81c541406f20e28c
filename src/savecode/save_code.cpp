/*
 * Turns a save into a short typed code and back, refusing a code that does not read as a whole.
 * Encoding builds one byte payload, a row count, a presence bitmap and the values, appends a
 * checksum and spells the result in base32 groups. Decoding undoes these steps in reverse order:
 * prefix and version, digits, checksum, and only then the fields, through a bounds-checked reader.
 * Both directions pass values through the same fitting function, once to repair and once to
 * compare, so what one writes the other accepts. The key table passed in gives each row its
 * meaning by position, so both sides must agree on its order.
 */
#include "savecode/save_code.hpp"

#include <algorithm>
#include <optional>
#include <vector>

namespace savecode {

namespace {

// A character's position is its value, for writing and reading alike.
constexpr std::string_view kAlphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";  // Crockford's base32
constexpr std::size_t kGroup = 5;          // characters between two dashes
// Checked before the bitmap is taken, so a claimed count asks for at most 512 bytes of map.
constexpr std::size_t kMaxRows = 4096;     // rows a code may claim its writer's table had
constexpr std::size_t kCrcBytes = 4;

// A base32 digit's value, or -1 (the letters that look like digits read as them).
int digit_of(char c) {
    // Works on ASCII ranges, so the locale has no say in what a code means.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c == 'O') return 0;
    if (c == 'I' || c == 'L') return 1;
    const std::size_t at = kAlphabet.find(c);
    return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

bool separator(char c) { return c == '-' || c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string to_base32(const std::vector<std::uint8_t>& bytes) {
    std::string out;
    std::uint32_t buffer = 0;
    int bits = 0;
    for (const std::uint8_t b : bytes) {
        buffer = (buffer << 8) | b;
        bits += 8;
        while (bits >= 5) {
            bits -= 5;
            out += kAlphabet[(buffer >> bits) & 31u];
        }
    }
    // Pads the leftover bits with zeros on the right, the spare bits that from_base32 insists on.
    if (bits > 0) out += kAlphabet[(buffer << (5 - bits)) & 31u];
    return out;
}

// The bytes of the base32 digits, or nullopt on a character that is neither a
// digit nor a separator, or on a last digit that carries no whole byte or
// whose spare bits are not zero.
std::optional<std::vector<std::uint8_t>> from_base32(std::string_view text, std::string& detail) {
    std::vector<std::uint8_t> out;
    std::uint32_t buffer = 0;
    int bits = 0;
    for (const char c : text) {
        if (separator(c)) continue;
        const int d = digit_of(c);
        if (d < 0) {
            detail = std::string("a character that is not of the code: '") + c + "'";
            return std::nullopt;
        }
        // Fewer than 8 bits wait here before each digit, so at most 12 matter and the overflow at
        // the top is harmless.
        buffer = (buffer << 5) | static_cast<std::uint32_t>(d);
        bits += 5;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<std::uint8_t>(buffer >> bits));
        }
    }
    // The last digit's spare bits are zeros, so each code has one spelling
    // and a typo there is caught too.
    if (bits >= 5 || (buffer & ((1u << bits) - 1u)) != 0) {
        // Two digits give a byte and 2 spare bits, and a third would leave 7, so 5 or more means a
        // digit that completed nothing. "ZW" passes, while "ZX" leaves the spare bits 01 and
        // fails.
        detail = "a character too many, too few or wrong at the end";
        return std::nullopt;
    }
    return out;
}

// Seven bits per byte, lowest first, with the top bit set while more follow: 300 becomes AC 02.
void put_varint(std::vector<std::uint8_t>& out, std::uint32_t v) {
    while (v >= 0x80) {
        out.push_back(static_cast<std::uint8_t>(v | 0x80));
        v >>= 7;
    }
    out.push_back(static_cast<std::uint8_t>(v));
}

// Puts the sign in the lowest bit so that small negatives stay short as varints: 0, -1, 1, -2
// become 0, 1, 2, 3. The shift is done unsigned because the top bit may be lost.
std::uint32_t zigzag(std::int32_t v) {
    return (static_cast<std::uint32_t>(v) << 1) ^ static_cast<std::uint32_t>(v < 0 ? -1 : 0);
}
std::int32_t unzigzag(std::uint32_t v) {
    // An odd number makes the mask all ones, which flips the halved value: 3 gives 1, then -2.
    return static_cast<std::int32_t>((v >> 1) ^ (0u - (v & 1u)));
}

// Reads the payload front to back; every read fails once the bytes run out.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    std::optional<std::uint32_t> varint() {
        // Five groups hold 35 bits, so the sum is kept in 64 and checked against the 32-bit limit
        // at the end.
        std::uint64_t v = 0;
        for (int shift = 0; shift < 35; shift += 7) {
            if (at_ == bytes_.size()) return std::nullopt;
            const std::uint8_t b = bytes_[at_++];
            v |= static_cast<std::uint64_t>(b & 0x7F) << shift;
            if (!(b & 0x80)) {
                if (v > 0xFFFFFFFFu) return std::nullopt;
                return static_cast<std::uint32_t>(v);
            }
        }
        return std::nullopt;  // more than five bytes: no 32-bit number
    }
    std::optional<std::span<const std::uint8_t>> take(std::size_t n) {
        // Compares with what remains instead of adding to at_, so a huge n cannot wrap around. A
        // failed take leaves the position where it was.
        if (bytes_.size() - at_ < n) return std::nullopt;
        const auto out = bytes_.subspan(at_, n);
        at_ += n;
        return out;
    }
    [[nodiscard]] bool at_end() const { return at_ == bytes_.size(); }

private:
    std::span<const std::uint8_t> bytes_;
    // Never passes bytes_.size(), which the subtraction in take() relies on.
    std::size_t at_ = 0;
};

// The length of the UTF-8 character at `s[i]`, or 0 when the bytes there are
// not one (overlong forms, surrogates and values past U+10FFFF included).
std::size_t utf8_length(std::string_view s, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = byte(i);
    if (c < 0x80) return 1;
    std::size_t n = 0;
    std::uint32_t cp = 0;
    // C0 and C1 could only begin overlong forms, and bytes above F4 only values past the last code
    // point, so no branch takes them.
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
        cp = c & 0x1Fu;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        cp = c & 0x0Fu;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        cp = c & 0x07u;
    } else {
        return 0;
    }
    if (s.size() - i < n) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (byte(i + k) & 0x3Fu);
    }
    // Indexed by length: the smallest code point that needs that many bytes. E0 80 80 decodes to
    // 0, below 0x800, and is refused.
    const std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < least[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}

std::string fit_text(const std::string& text, std::size_t max_bytes) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = utf8_length(text, i);
        if (n == 0) {
            // Drops a single byte and tries again at the next, so a good character after a broken
            // one survives.
            ++i;
            continue;
        }
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const bool control = n == 1 && (c < 0x20 || c == 0x7F);
        if (!control) {
            // Stops at the first character that does not fit, so no shorter one from further on
            // slips in. With max_bytes 4, three ASCII letters and a two-byte letter keep just the
            // three.
            if (out.size() + n > max_bytes) break;
            out.append(text, i, n);
        }
        i += n;
    }
    return out;
}

Decoded problem(Problem p, std::string detail) { return Decoded{.problem = p, .detail = std::move(detail)}; }

}  // namespace

std::uint32_t crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc) {
    // Inverting on entry undoes the inversion on exit, so feeding one call's result to the next
    // equals one pass over the joined bytes.
    crc = ~crc;
    for (const std::uint8_t b : bytes) {
        crc ^= b;
        // The subtraction yields all ones when the lowest bit is set and zero otherwise, applying
        // the polynomial without a branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

Value fit(const KeyRow& row, const Value& value) {
    // Goes by the type the value holds, not by row.kind; callers match the two first.
    if (const auto* i = std::get_if<std::int32_t>(&value)) return std::clamp(*i, row.min, row.max);
    return fit_text(std::get<std::string>(value), row.max_bytes);
}

std::string encode(const Save& save, std::span<const KeyRow> keys) {
    std::vector<std::uint8_t> payload;
    put_varint(payload, static_cast<std::uint32_t>(keys.size()));
    const std::size_t map_at = payload.size();
    // One bit per row, rounded up to whole bytes: 58 rows take 8. The values are appended behind
    // it while its bits are filled in, by index because the vector may reallocate.
    payload.resize(map_at + (keys.size() + 7) / 8, 0);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const KeyRow& row = keys[i];
        const auto it = save.find(row.name);
        if (it == save.end()) continue;
        const bool integer = std::holds_alternative<std::int32_t>(it->second);
        if (integer != (row.kind == Kind::integer)) continue;
        // Set only once the row is sure to be written, since the reader expects one value for each
        // marked bit. Row 10 is bit 2 of byte 1.
        payload[map_at + i / 8] = static_cast<std::uint8_t>(payload[map_at + i / 8] | (1u << (i % 8)));
        const Value v = fit(row, it->second);
        if (integer) {
            put_varint(payload, zigzag(std::get<std::int32_t>(v)));
        } else {
            const std::string& text = std::get<std::string>(v);
            put_varint(payload, static_cast<std::uint32_t>(text.size()));
            payload.insert(payload.end(), text.begin(), text.end());
        }
    }
    const std::uint8_t version = kVersion;
    // The version is not in the payload, only in the prefix, so it is fed to the checksum first; a
    // mistyped version digit then fails the check.
    const std::uint32_t crc = crc32(payload, crc32({&version, 1}));
    for (int shift = 24; shift >= 0; shift -= 8) payload.push_back(static_cast<std::uint8_t>(crc >> shift));

    const std::string digits = to_base32(payload);
    std::string out = "MB" + std::to_string(kVersion);
    for (std::size_t i = 0; i < digits.size(); i += kGroup) out += "-" + digits.substr(i, kGroup);
    return out;
}

Decoded decode(std::string_view text, std::span<const KeyRow> keys) {
    while (!text.empty() && separator(text.front()) && text.front() != '-') text.remove_prefix(1);
    while (!text.empty() && separator(text.back()) && text.back() != '-') text.remove_suffix(1);
    if (text.empty()) return problem(Problem::empty, "no text");
    if (text.size() > kMaxChars) return problem(Problem::not_a_code, "longer than any save code");

    // "MB", the version in decimal, "-".
    const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
    if (text.size() < 3 || upper(text[0]) != 'M' || upper(text[1]) != 'B')
        return problem(Problem::not_a_code, "it does not begin with MB");
    std::size_t at = 2;
    long version = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9' && at < 8) version = version * 10 + (text[at++] - '0');
    if (at == 2 || at >= text.size() || text[at] != '-')
        return problem(Problem::not_a_code, "no version after MB");
    // Tested before the digits are decoded, because a later version may lay out everything after
    // the prefix differently.
    if (version > kVersion)
        return problem(Problem::newer, "format version " + std::to_string(version) + ", this build reads up to " +
                                           std::to_string(kVersion));
    if (version < 1) return problem(Problem::damaged, "format version 0");

    std::string detail;
    const auto bytes = from_base32(text.substr(at + 1), detail);
    if (!bytes) return problem(Problem::damaged, detail);
    // Without this the subtraction for the body's length would wrap.
    if (bytes->size() < kCrcBytes) return problem(Problem::damaged, "too short");
    const std::span<const std::uint8_t> all(*bytes);
    const std::span<const std::uint8_t> body = all.first(all.size() - kCrcBytes);
    std::uint32_t stored = 0;
    for (const std::uint8_t b : all.last(kCrcBytes)) stored = (stored << 8) | b;
    const std::uint8_t version_byte = static_cast<std::uint8_t>(version);
    if (crc32(body, crc32({&version_byte, 1})) != stored) return problem(Problem::damaged, "the checksum does not match");

    Reader in(body);
    const auto rows = in.varint();
    if (!rows || *rows > kMaxRows) return problem(Problem::damaged, "no table size");
    const auto map = in.take((*rows + 7) / 8);
    if (!map) return problem(Problem::damaged, "cut short in the key map");
    // With 10 rows, the second map byte shifted right by 2 must be zero. When the count is a
    // multiple of 8 there is no partial byte, and the index would lie past the map.
    if (*rows % 8 != 0 && ((*map)[*rows / 8] >> (*rows % 8)) != 0)
        return problem(Problem::damaged, "keys marked past the table");

    Decoded out;
    for (std::size_t i = 0; i < *rows; ++i) {
        if (!(((*map)[i / 8] >> (i % 8)) & 1u)) continue;
        // Only a marked row matters here: a longer table whose extra rows are absent still reads.
        // A marked one cannot be skipped, since its kind, and so its length, is unknown.
        if (i >= keys.size())
            return problem(Problem::newer, "key " + std::to_string(i) + " is past this build's " +
                                               std::to_string(keys.size()) + " keys");
        const KeyRow& row = keys[i];
        Value value;
        if (row.kind == Kind::integer) {
            const auto v = in.varint();
            if (!v) return problem(Problem::damaged, "cut short in " + row.name);
            value = unzigzag(*v);
        } else {
            const auto n = in.varint();
            if (!n || *n > row.max_bytes) return problem(Problem::damaged, "a text too long in " + row.name);
            const auto text_bytes = in.take(*n);
            if (!text_bytes) return problem(Problem::damaged, "cut short in " + row.name);
            value = std::string(text_bytes->begin(), text_bytes->end());
        }
        // Refuses instead of repairing: any change fit() would make, such as clamping or dropping
        // a control character, rejects the code.
        if (fit(row, value) != value) return problem(Problem::damaged, "a value the game cannot use in " + row.name);
        out.save.emplace(row.name, std::move(value));
    }
    if (!in.at_end()) return problem(Problem::damaged, "bytes after the last key");
    for (const KeyRow& row : keys)
        if (row.required && !out.save.contains(row.name)) return problem(Problem::damaged, "no " + row.name);
    return out;
}

}  // namespace savecode
