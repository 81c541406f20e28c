// The save code on its own: what it carries back, what a player may do to
// its text and still be understood, and every way a code is refused.
#include <gtest/gtest.h>

#include <cctype>
#include <climits>
#include <set>
#include <string>
#include <vector>

#include "savecode/save_code.hpp"

namespace {

using savecode::decode;
using savecode::encode;
using savecode::KeyRow;
using savecode::Kind;
using savecode::Problem;
using savecode::Save;

// A whole profile as a first run leaves it, a little played.
Save played_save() {
    // This gives 41 keys in all, these 11 and the 30 slots filled below. The names must be spelled
    // exactly as the table spells them, "firsttime_genaral" included, because encode leaves out a
    // key it does not find there. A key holding 0 is not the same as an absent key, so comparing
    // whole saves also checks that zeros are carried.
    Save s = {{"firsttime_genaral", 0}, {"level_general", 41},   {"coin", 123456}, {"count_monster", 7},
              {"count_warrior", 5},     {"coin_monster", 2052},  {"coin_warrior", 900}, {"sound", 1},
              {"vibration", 0},         {"guide_steps", 7},      {"music", 0}};
    for (int i = 0; i < 15; ++i) {
        // Neighbouring slots get different values, so a slot read from the wrong place shows up in
        // the comparison. The monsters run 0 to 10 and then 0 to 3; the warriors run 4 down to 0
        // and then 9 down to 0.
        s["monster_type" + std::to_string(i)] = i % 11;
        s["warrior_type" + std::to_string(i)] = (14 - i) % 10;
    }
    return s;
}

// A table with a text row, and the same table as a later build would have it.
const std::vector<KeyRow> kTextTable = {{.name = "marker", .required = true},
                                        {.name = "level", .min = 0, .max = 100},
                                        {.name = "name", .kind = Kind::text, .max_bytes = 12}};
std::vector<KeyRow> later_table() {
    auto t = kTextTable;
    // The new row goes at the end, so the rows both tables share keep the same places.
    t.push_back({.name = "rank", .min = 0, .max = 5});
    return t;
}

// Cuts after the first hyphen only: "MB1-57ZZZ-ZZZZW" gives "57ZZZ-ZZZZW", with the hyphens
// between groups kept. Without any hyphen, npos + 1 wraps to 0 and the whole text comes back.
std::string digits_of(const std::string& code) { return code.substr(code.find('-') + 1); }

}  // namespace

TEST(SaveCode, AWholeSaveComesBackExactlyFromAShortCodeOfSafeCharacters) {
    const Save save = played_save();
    const std::string code = encode(save);
    const auto back = decode(code);
    ASSERT_EQ(back.problem, Problem::none) << back.detail;
    EXPECT_EQ(back.save, save);
    EXPECT_EQ(code.rfind("MB1-", 0), 0u) << code;
    // The search starts after the four characters of the prefix. The allowed set lacks I, L, O and
    // U, which leaves room for decode to take an O for 0 and an l for 1.
    EXPECT_EQ(code.find_first_not_of("0123456789ABCDEFGHJKMNPQRSTVWXYZ-", 4), std::string::npos) << code;
    EXPECT_LT(code.size(), 160u) << "short enough to read out or type: " << code;
    EXPECT_EQ(encode(back.save), code) << "one save, one code";
}

TEST(SaveCode, AKeyTheTableLacksOrOfTheOtherKindIsLeftOutAndValuesAreBroughtIntoRange) {
    Save save = played_save();
    save["name_server"] = std::string("Tower Quest");  // stays with the device
    save["somebody_elses"] = 3;
    save["coin"] = std::string("lots");  // a key read as the other kind reads as absent
    // Bringing 12 down to 9 has to happen while encoding, since decode refuses a value outside its
    // row as damaged instead of correcting it.
    save["count_warrior"] = 12;          // past the top: the developer key
    save["level_general"] = -3;
    const auto back = decode(encode(save));
    ASSERT_EQ(back.problem, Problem::none) << back.detail;
    EXPECT_FALSE(back.save.contains("name_server"));
    EXPECT_FALSE(back.save.contains("somebody_elses"));
    EXPECT_FALSE(back.save.contains("coin"));
    EXPECT_EQ(back.save.at("count_warrior"), savecode::Value(9));
    EXPECT_EQ(back.save.at("level_general"), savecode::Value(0));
}

TEST(SaveCode, WhatAPlayerDoesToTheTextOnTheWayStillReadsTheSame) {
    const Save save = played_save();
    const std::string code = encode(save);
    std::string lower, joined, wrapped, lookalikes;
    for (const char c : code) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char c : code)
        if (c != '-') joined += c;
    // With every hyphen stripped the text starts "MB1", so index 3 is where the prefix ends. That
    // hyphen has to go back, as "MB1" run straight into the digits is not taken for a code. The
    // index holds only while the version has one digit.
    joined.insert(3, "-");  // "MB1-" then the digits in one run
    // The breaks go in before characters 19, 39, 59 and so on, counted from 0, without regard to
    // where a group of digits ends.
    for (std::size_t i = 0; i < code.size(); ++i) wrapped += std::string(i % 20 == 19 ? "\r\n" : "") + code[i];
    // The prefix is copied unchanged, so the 1 of its version number is not turned into a letter.
    lookalikes = code.substr(0, 4);
    for (const char c : code.substr(4)) lookalikes += c == '0' ? 'O' : c == '1' ? 'l' : c;
    for (const std::string& text : {lower, joined, wrapped, lookalikes, "  \n" + code + " \n"}) {
        const auto back = decode(text);
        EXPECT_EQ(back.problem, Problem::none) << text << ": " << back.detail;
        EXPECT_EQ(back.save, save) << text;
    }
}

TEST(SaveCode, EveryMistypedDroppedOrSwappedCharacterIsCaught) {
    const std::string code = encode(played_save());
    const std::string digits = digits_of(code);
    const std::string prefix = code.substr(0, code.size() - digits.size());
    int tried = 0;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // Hyphens between groups carry nothing, as the joined text above reads the same without
        // them, so damaging one would not have to be caught.
        if (digits[i] == '-') continue;
        std::string typo = digits, dropped = digits, swapped = digits;
        // The typo is the next character up, except at the ends of the two runs: 9 would become
        // ':' and Z would become '[', so they turn into A and Y.
        typo[i] = digits[i] == 'Z' ? 'Y' : digits[i] == '9' ? 'A' : static_cast<char>(digits[i] + 1);
        // Steps over the four letters the alphabet lacks, so H becomes J and T becomes V. The typo
        // is then always a valid digit other than the right one, and cannot be refused merely as a
        // foreign character.
        if (typo[i] == 'I' || typo[i] == 'L' || typo[i] == 'O' || typo[i] == 'U') ++typo[i];
        dropped.erase(i, 1);
        // Looks past a hyphen for the neighbour, so the last digit of one group is also swapped
        // with the first of the next.
        std::size_t next = i + 1;
        while (next < digits.size() && digits[next] == '-') ++next;
        for (const std::string& bad : {typo, dropped}) EXPECT_EQ(decode(prefix + bad).problem, Problem::damaged) << bad;
        // Swapping two equal digits would leave the code as it was, and it would rightly decode.
        // The last digit has no neighbour to swap with.
        if (next < digits.size() && digits[next] != digits[i]) {
            std::swap(swapped[i], swapped[next]);
            EXPECT_EQ(decode(prefix + swapped).problem, Problem::damaged) << swapped;
        }
        ++tried;
    }
    // Guards against the loop passing because it had hardly any digits to damage.
    EXPECT_GT(tried, 50);
    EXPECT_EQ(decode(code + "7").problem, Problem::damaged) << "a character added at the end";
    EXPECT_EQ(decode(code.substr(0, code.size() - 8)).problem, Problem::damaged) << "the end cut off";
}

TEST(SaveCode, TextThatIsNoCodeIsToldApartFromADamagedOne) {
    // The digits are good ones, so in the rows that use them whole, the prefix or the added "!"
    // alone decides the answer. A version above 1 is newer, even 1000, but a far longer run of
    // nines is no version at all. The U row replaces the digit at index 10 and keeps the length.
    const std::string digits = digits_of(encode(played_save()));
    const struct {
        std::string text;
        Problem problem;
    } cases[] = {
        {"", Problem::empty},
        {" \r\n\t", Problem::empty},
        {"hello there", Problem::not_a_code},
        {"MB", Problem::not_a_code},
        {"MB-" + digits, Problem::not_a_code},
        {"MBX-" + digits, Problem::not_a_code},
        {"MB1" + digits, Problem::not_a_code},
        {"MB1-" + std::string(savecode::kMaxChars, 'A'), Problem::not_a_code},
        {"MB1-", Problem::damaged},
        {"MB1-ABC", Problem::damaged},
        {"MB0-" + digits, Problem::damaged},
        {"MB1-" + digits + "!", Problem::damaged},
        {"MB1-" + digits.substr(0, 10) + "U" + digits.substr(11), Problem::damaged},
        {"MB2-" + digits, Problem::newer},
        {"MB1000-" + digits, Problem::newer},
        {"MB99999999999999999999-" + digits, Problem::not_a_code},
    };
    for (const auto& c : cases) {
        const auto d = decode(c.text);
        EXPECT_EQ(d.problem, c.problem) << "\"" << c.text.substr(0, 40) << "\": " << d.detail;
        // A refused code hands back no keys at all, so a caller never gets part of a save.
        EXPECT_TRUE(d.save.empty());
        if (c.problem != Problem::none) {
            EXPECT_FALSE(d.detail.empty());
        }
    }
}

TEST(SaveCode, ALaterBuildsCodeIsReadWhenItHoldsOnlyKnownKeysAndRefusedAsNewerOtherwise) {
    const std::vector<KeyRow> later = later_table();
    const Save old_keys = {{"marker", 0}, {"level", 9}, {"name", std::string("Ann")}};
    Save with_rank = old_keys;
    with_rank["rank"] = 2;
    // The later table has a row for rank, but this save does not set it, so the reader meets
    // nothing it lacks a row for. The same table with rank set is refused below.
    const auto read_old = decode(encode(old_keys, later), kTextTable);
    ASSERT_EQ(read_old.problem, Problem::none) << read_old.detail;
    EXPECT_EQ(read_old.save, old_keys);
    EXPECT_EQ(decode(encode(with_rank, later), kTextTable).problem, Problem::newer);
    // And an older build's code in a later build: the new key is simply absent.
    const auto read_later = decode(encode(old_keys, kTextTable), later);
    ASSERT_EQ(read_later.problem, Problem::none) << read_later.detail;
    EXPECT_EQ(read_later.save, old_keys);
}

TEST(SaveCode, AValueOutsideItsRowOrAMissingRequiredKeyIsDamagedEvenWithTheRightChecksum) {
    // A code written against looser rules than the reader's: the checksum holds, the values do not.
    std::vector<KeyRow> loose = kTextTable;
    // Encoding with kTextTable itself would bring 101 down to 100 and cut the name to 12 bytes, so
    // the bad values would never reach decode. The looser limits let them through: level 101 is
    // one past the top, and the name is 19 bytes long.
    loose[1].max = 1000;
    loose[2].max_bytes = 100;
    loose[0].required = false;
    const struct {
        Save save;
        const char* why;
    } cases[] = {
        {{{"marker", 0}, {"level", 101}}, "level above its range"},
        {{{"marker", 0}, {"name", std::string("a name far too long")}}, "text over its bytes"},
        {{{"level", 3}}, "no marker"},
    };
    for (const auto& c : cases) EXPECT_EQ(decode(encode(c.save, loose), kTextTable).problem, Problem::damaged) << c.why;
    // The counterpart to the refusals: 100 is the highest level the reader allows, and it passes
    // though written with the same loose table. The difference between the tables is therefore not
    // what gets a code refused.
    const auto fine = decode(encode({{"marker", 0}, {"level", 100}}, loose), kTextTable);
    EXPECT_EQ(fine.problem, Problem::none) << fine.detail;
}

TEST(SaveCode, TextsKeepOnlyCleanUtf8AndAreCutAtACharactersEnd) {
    // A two-byte é or è counts as 2, so the café text fills the 12 bytes and a further "s" is
    // dropped. Five three-byte signs make 15 bytes and are cut to four. In "bad\xC3(" only the
    // stray lead byte goes; the "(" after it is a character of its own and stays.
    const KeyRow& name = kTextTable[2];  // 12 bytes
    const struct {
        std::string in, fitted;
    } cases[] = {
        {"Ann", "Ann"},
        {"line\nbreak\x7f", "linebreak"},
        {"caf\xC3\xA9 cr\xC3\xA8me", "caf\xC3\xA9 cr\xC3\xA8me"},  // exactly 12 bytes
        {"caf\xC3\xA9 cr\xC3\xA8mes", "caf\xC3\xA9 cr\xC3\xA8me"},
        {"\xE2\x9A\x94\xE2\x9A\x94\xE2\x9A\x94\xE2\x9A\x94\xE2\x9A\x94", "\xE2\x9A\x94\xE2\x9A\x94\xE2\x9A\x94\xE2\x9A\x94"},
        {"bad\xC3(\xFF", "bad("},
        {"\xC0\xAF" "over" "\xED\xA0\x80", "over"},  // an overlong '/' and a surrogate
    };
    for (const auto& c : cases) {
        EXPECT_EQ(savecode::fit(name, c.in), savecode::Value(c.fitted)) << c.in;
        // Goes the whole way round as well, which shows that encode fits the text before writing
        // it. The marker is there because decode refuses a save without it.
        const auto back = decode(encode({{"marker", 0}, {"name", c.in}}, kTextTable), kTextTable);
        ASSERT_EQ(back.problem, Problem::none) << back.detail;
        EXPECT_EQ(back.save.at("name"), savecode::Value(c.fitted));
    }
}

TEST(SaveCode, IntegersKeepTheirWholeRangeAndTheChecksumIsTheStandardOne) {
    std::vector<KeyRow> wide = {{.name = "marker", .required = true}, {.name = "n"}};
    // 63 and -64 are the ends of what seven signed bits hold, and 64 and -65 lie just outside.
    // INT_MIN has no positive counterpart in an int, so code that simply negates it would
    // overflow.
    for (const int n : {0, 1, -1, 63, 64, -64, -65, INT_MAX, INT_MIN, 123456789}) {
        const auto back = decode(encode({{"marker", n}, {"n", n}}, wide), wide);
        ASSERT_EQ(back.problem, Problem::none) << n << ": " << back.detail;
        EXPECT_EQ(back.save.at("n"), savecode::Value(n));
    }
    const std::string check = "123456789";
    // 0xCBF43926 is the published check value of the common CRC-32 for the nine ASCII digits, so
    // another polynomial, start value or bit order would fail here. The length leaves out the
    // terminating zero.
    EXPECT_EQ(savecode::crc32({reinterpret_cast<const std::uint8_t*>(check.data()), check.size()}), 0xCBF43926u);
}

TEST(SaveCode, TheTableNamesEachKeyOnceAndKeepsTheDevicesKeysOut) {
    std::set<std::string> names;
    for (const KeyRow& row : savecode::save_keys()) {
        EXPECT_TRUE(names.insert(row.name).second) << row.name;
        EXPECT_LE(row.min, row.max) << row.name;
    }
    for (const std::string& key : savecode::device_keys()) EXPECT_FALSE(names.contains(key)) << key;
    EXPECT_EQ(savecode::save_keys().front().name, "firsttime_genaral") << "rows keep their places";
    // A row put in or taken out anywhere before this one would shift it from index 39 and fail the
    // test. New rows belong at the end.
    EXPECT_EQ(savecode::save_keys()[39].name, "guide_steps");
    EXPECT_EQ(savecode::save_keys()[40].name, "music");
}

// A code as this version's builds write it, the window's and the browser's
// alike (the browser suite imports the same text): the format is pinned, so
// a code a player kept still reads after an update.
TEST(SaveCode, ACodeKeptFromAnEarlierBuildOfThisVersionStillReads) {
    // The text is written out, not made by encode, because a round trip would still pass if encode
    // and decode changed together. If this fails, codes already handed out have stopped reading,
    // so the literal must not be replaced to make it pass.
    const auto d = decode("MB1-57ZZZ-ZZZZW-00036-28C40-9206H-01040-G0103-00000-00000-00000-00000-00000-00000-00000-00002-"
                          "0000E-9RMF3-AG");
    ASSERT_EQ(d.problem, Problem::none) << d.detail;
    // There is no music key here, and the comparison needs it to be absent from what decode
    // returns, not filled in as 0. The slots that are 0 must be present.
    Save expected = {{"firsttime_genaral", 0}, {"level_general", 6},   {"coin", 4321}, {"count_monster", 4},
                     {"count_warrior", 2},     {"coin_monster", 388},  {"coin_warrior", 132}, {"sound", 1},
                     {"vibration", 1},         {"guide_steps", 7}};
    for (int i = 0; i < 15; ++i) {
        expected["monster_type" + std::to_string(i)] = i == 1 ? 4 : i == 2 ? 3 : 0;
        expected["warrior_type" + std::to_string(i)] = i == 12 ? 2 : 0;
    }
    EXPECT_EQ(d.save, expected);
}
