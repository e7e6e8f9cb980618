// The proportional tier as data: its three files read back to what they
// were written from, every malformed line refused with its number, the loader
// that tells an election without a tier from a broken one, and the shipped
// tiers of 1996 to 2026 with their published figures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <numeric>
#include <ostream>
#include <string>
#include <vector>

#include "data/log_sink.h"
#include "data/pr_tier.h"
#include "data/shipped_elections.h"
#include "support/pr_support.h"
#include "support/test_support.h"

namespace quorix {
namespace {

using test::TempDir;

// The 14 columns here are the 14 fields the parser counts in each row, so a short row is refused
// with "expected 14 fields".
const std::string kListsHeader = "year,bloc,bloc_name,prefectures,bloc_seats,list,name,short_name,votes,code,"
                                 "length,length_fixed,side,official_seats";
// Holds 23 prefecture numbers, which together with the 24 of kSouth make the 47. The rows of
// lists_lines() spell the same two lists out, so a change here has to be made there as well.
const std::string kNorth = "0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22";
// 46 must stay the last entry: RefusesATierThatIsNotWhole drops 沖縄 by cutting the last three
// characters.
const std::string kSouth = "23 24 25 26 27 28 29 30 31 32 33 34 35 36 37 38 39 40 41 42 43 44 45 46";

// Two blocs that cover the 47 prefectures, with a list of each kind.
std::vector<std::string> lists_lines()
{
    // Element 0 is the header, so element i is line i + 1 of the file, and the refusal cases
    // address rows by that index. Official seats must add up to the bloc's seats: 3 + 2 + 0 = 5 in
    // the north and 2 + 2 = 4 in the south. Adding or moving a row shifts the line numbers
    // expected further down.
    return {
        kListsHeader,
        "2030,0,北,0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22,5,0,甲党,甲,1000.5,0,,0,,3",
        "2030,0,北,0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22,5,1,乙党,乙,600,2,3,0,,2",
        "2030,0,北,0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 "
        "22,5,2,丙の会,丙,10.007,,,0,ruling,0",
        "2030,1,南,23 24 25 26 27 28 29 30 31 32 33 34 35 36 37 38 39 40 41 42 43 44 45 "
        "46,4,0,甲党,甲,800,0,2,1,,"
        "2",
        "2030,1,南,23 24 25 26 27 28 29 30 31 32 33 34 35 36 37 38 39 40 41 42 43 44 45 "
        "46,4,1,乙党,乙,800,2,,0,,"
        "2",
    };
}

// The last line gets its newline too. The round trip compares this text byte for byte with what
// format_pr_lists writes, so the ending matters.
std::string joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

// District and rank count from 1 in the file but from 0 in the parsed tier. The text is also
// compared whole with the output of format_pr_duals, so its rows must stay in the order and form
// the writer uses.
const char* const kDuals = "year,prefecture,district,rank,name,bloc,list,list_name\n"
                           "2030,0,1,1,山田一郎,0,0,甲党\n"
                           "2030,0,12,2,川上二郎,0,1,乙党\n"
                           "2030,23,2,3,森三郎,1,1,乙党\n";

// Uses EXPECT because an ASSERT can only return from a void function. On a failed parse the caller
// gets an empty tier and carries on, so tests that index into it should check its size first.
PrTier fixture_tier()
{
    PrParse parsed = parse_pr_lists(joined(lists_lines()), 2030);
    EXPECT_TRUE(parsed.tier) << parsed.error;
    return parsed.tier ? *parsed.tier : PrTier{};
}

// A single-member profile of 2030 with the districts of 2014 (北海道 has 12).
ElectionProfile profile_2030()
{
    // Only the year differs from 2014. The parsers compare it with the year column, and the
    // districts bound the district numbers: 12 is the last one accepted for prefecture 0.
    ElectionProfile profile = profile_2014();
    profile.year = 2030;
    return profile;
}

TEST(PrListsFile, ReadsEveryValue)
{
    const PrTier tier = fixture_tier();
    ASSERT_EQ(tier.blocs.size(), 2u);
    EXPECT_EQ(tier.year, 2030);
    EXPECT_TRUE(tier.per_bloc());
    // The blocs' seats added together: 5 + 4.
    EXPECT_EQ(tier.seats(), 9);
    const PrBloc& north = tier.blocs[0];
    EXPECT_EQ(north.name, "北");
    EXPECT_EQ(north.seats, 5);
    EXPECT_EQ(north.prefectures.size(), 23u);
    ASSERT_EQ(north.lists.size(), 3u);
    // Votes are held as whole thousandths, so 1000.5 becomes 1000500 and no fraction is lost to
    // floating point. An empty length field reads as no value, which differs from a length of 0.
    EXPECT_EQ(north.lists[0], (PrList{"甲党", "甲", 1000500, 0, std::nullopt, false, std::nullopt, 3}));
    EXPECT_EQ(north.lists[1], (PrList{"乙党", "乙", 600000, 2, 3, false, std::nullopt, 2}));
    // An empty code field becomes kNoPartyCode, and only such a list may carry a side. The three
    // decimals of 10.007 fill the thousandths exactly, giving 10007.
    EXPECT_EQ(north.lists[2],
              (PrList{"丙の会", "丙", 10007, kNoPartyCode, std::nullopt, false, Bloc::Ruling, 0}));
    EXPECT_EQ(tier.blocs[1].lists[0], (PrList{"甲党", "甲", 800000, 0, 2, true, std::nullopt, 2}));
    // Code 0 collects 3 seats in the north and 2 in the south, code 2 collects 2 and 2. The list
    // without a code has no seat, so the entries still add up to the tier's 9.
    const std::array<int32_t, 11> by_code = {5, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(tier.official_seats_by_code(), by_code);
}

TEST(PrListsFile, ReadsBackWhatItWrites)
{
    PrTier tier = fixture_tier();
    // The lists have to be in the tier already, because each dual candidate is checked against its
    // bloc and list. An empty string means success, and the candidates are then stored in the
    // tier.
    ASSERT_EQ(parse_pr_duals(kDuals, profile_2030(), tier), "");
    EXPECT_EQ(format_pr_lists(tier), joined(lists_lines()));
    EXPECT_EQ(format_pr_duals(tier), kDuals);
    // Names with a comma or a quote are quoted.
    tier.blocs[0].lists[2].name = "丙の会,\"新\"";
    // Only the lists make this second trip, while the tier also holds dual candidates by now. That
    // is why the blocs are compared below and not the whole tiers.
    const PrParse back = parse_pr_lists(format_pr_lists(tier), 2030);
    ASSERT_TRUE(back.tier) << back.error;
    EXPECT_EQ(back.tier->blocs, tier.blocs);
}

TEST(PrListsFile, TakesCrLfBreaksAByteOrderMarkAndBlankLines)
{
    // The three bytes are the UTF-8 byte order mark. They come directly before the header, which
    // must still be recognised behind them.
    std::string text = "\xEF\xBB\xBF";
    for (const std::string& line : lists_lines())
        text += line + "\r\n\r\n";
    const PrParse parsed = parse_pr_lists(text, 2030);
    ASSERT_TRUE(parsed.tier) << parsed.error;
    EXPECT_EQ(parsed.tier->blocs, fixture_tier().blocs);
}

// One case: the row at index line is replaced by text, and the parse must fail with a message that
// contains error. The fragment leaves out the variable rest of the message.
struct RefusedLine
{
    const char* what;
    size_t line; // index into lists_lines(); the file's line number is line + 1
    std::string text;
    const char* error;
    int error_line;
};

// GoogleTest finds this function by argument-dependent lookup, so it must stay in the namespace of
// RefusedLine. Without it a failing case would be printed as raw bytes instead of its name.
void PrintTo(const RefusedLine& c, std::ostream* os)
{
    *os << c.what;
}

// Ends after bloc_seats and its comma, so a case only appends the fields from list onwards.
// Strings at namespace scope are built in the order they are defined, so this must stay below
// kNorth and above kRefusedLists.
const std::string kNorthRow = "2030,0,北," + kNorth + ",5,";
const std::string kSouthRow = "2030,1,南," + kSouth + ",4,";

const RefusedLine kRefusedLists[] = {
    {"another header", 0, "year,bloc,name", "the header must be", 1},
    {"a field missing", 2, kNorthRow + "1,乙党,乙,600,2,3,0,", "expected 14 fields", 3},
    {"another year", 2, "2031,0,北," + kNorth + ",5,1,乙党,乙,600,2,3,0,,2", "year must be 2030", 3},
    {"a bloc skipped", 4, "2030,2,南," + kSouth + ",4,0,甲党,甲,800,0,2,1,,2", "bloc must be", 5},
    {"a bloc not a number", 4, "2030,x,南," + kSouth + ",4,0,甲党,甲,800,0,2,1,,2", "bloc must be", 5},
    {"a bloc's rows apart", 5, "2030,0,北," + kNorth + ",5,3,丁党,丁,800,2,,0,,2", "must follow each other",
     6},
    {"a bloc renamed", 2, "2030,0,東," + kNorth + ",5,1,乙党,乙,600,2,3,0,,2", "must be those of line 2", 3},
    {"a bloc's seats changed", 2, "2030,0,北," + kNorth + ",6,1,乙党,乙,600,2,3,0,,2",
     "must be those of line 2", 3},
    {"a bloc without a name", 1, "2030,0,," + kNorth + ",5,0,甲党,甲,1000.5,0,,0,,3", "bloc_name must be", 2},
    {"prefecture 47", 1, "2030,0,北," + kNorth + " 47,5,0,甲党,甲,1000.5,0,,0,,3", "prefectures must be", 2},
    {"two blanks", 1, "2030,0,北,0  1,5,0,甲党,甲,1000.5,0,,0,,3", "prefectures must be", 2},
    {"a prefecture in two blocs", 4, "2030,1,南,22 " + kSouth + ",4,0,甲党,甲,800,0,2,1,,2",
     "prefecture 22 is already in bloc 0", 5},
    {"a bloc without seats", 1, "2030,0,北," + kNorth + ",0,0,甲党,甲,1000.5,0,,0,,3", "bloc_seats must be",
     2},
    {"a list skipped", 2, kNorthRow + "2,乙党,乙,600,2,3,0,,2", "list must be 1", 3},
    {"a list named twice", 2, kNorthRow + "1,甲党,乙,600,2,3,0,,2", "already in bloc 0", 3},
    {"no short name", 2, kNorthRow + "1,乙党,,600,2,3,0,,2", "a name and a short name", 3},
    {"four decimals", 2, kNorthRow + "1,乙党,乙,600.0001,2,3,0,,2", "votes must be", 3},
    {"negative votes", 2, kNorthRow + "1,乙党,乙,-600,2,3,0,,2", "votes must be", 3},
    {"no votes", 2, kNorthRow + "1,乙党,乙,,2,3,0,,2", "votes must be", 3},
    {"code 11", 2, kNorthRow + "1,乙党,乙,600,11,3,0,,2", "code must be", 3},
    {"negative length", 2, kNorthRow + "1,乙党,乙,600,2,-3,0,,2", "length must be", 3},
    {"length_fixed 2", 2, kNorthRow + "1,乙党,乙,600,2,3,2,,2", "length_fixed must be 0 or 1", 3},
    {"a fixed length without a length", 2, kNorthRow + "1,乙党,乙,600,2,,1,,2",
     "a fixed length needs a length", 3},
    {"an unknown side", 3, kNorthRow + "2,丙の会,丙,10.007,,,0,left,0", "side must be", 4},
    {"a side for a coded list", 2, kNorthRow + "1,乙党,乙,600,2,3,0,ruling,2", "only a list without a code",
     3},
    {"more seats than the bloc", 2, kNorthRow + "1,乙党,乙,600,2,3,0,,6", "official_seats must be", 3},
    {"seats not adding up", 2, kNorthRow + "1,乙党,乙,600,2,3,0,,1", "official seats of bloc 0 add up to 4",
     6},
};

class PrListsRefused : public testing::TestWithParam<RefusedLine>
{
};

TEST_P(PrListsRefused, NamesTheLine)
{
    const RefusedLine& c = GetParam();
    std::vector<std::string> lines = lists_lines();
    // Replacing a row instead of inserting one keeps the other rows on their lines, so the
    // expected numbers hold.
    lines[c.line] = c.text;
    const PrParse parsed = parse_pr_lists(joined(lines), 2030);
    EXPECT_FALSE(parsed.tier);
    EXPECT_NE(parsed.error.find(c.error), std::string::npos) << parsed.error;
    EXPECT_EQ(parsed.error.rfind("line " + std::to_string(c.error_line) + ": ", 0), 0u) << parsed.error;
}

// Makes one test of each table row, so a new refusal needs only a new row in kRefusedLists.
INSTANTIATE_TEST_SUITE_P(Lines, PrListsRefused, testing::ValuesIn(kRefusedLists));

TEST(PrListsFile, RefusesATierThatIsNotWhole)
{
    // 沖縄 (46) in no bloc: the south bloc lists every other prefecture on both rows.
    std::vector<std::string> lines = lists_lines();
    // Takes off " 46", the blank and the two digits, so the list ends in 45 without a trailing
    // blank that would be refused for another reason.
    const std::string short_south = kSouth.substr(0, kSouth.size() - 3);
    lines[4] = "2030,1,南," + short_south + ",4,0,甲党,甲,800,0,2,1,,2";
    lines[5] = "2030,1,南," + short_south + ",4,1,乙党,乙,800,2,,0,,2";
    PrParse parsed = parse_pr_lists(joined(lines), 2030);
    // Whether all prefectures are covered is known only after the last row, so the error carries
    // the number of that row.
    EXPECT_EQ(parsed.error, "line 6: prefecture 46 is in no bloc");
    parsed = parse_pr_lists(kListsHeader + "\n", 2030);
    EXPECT_EQ(parsed.error, "line 1: no bloc");
    parsed = parse_pr_lists("", 2030);
    EXPECT_NE(parsed.error.find("line 1: the header must be"), std::string::npos) << parsed.error;
}

struct RefusedDual
{
    const char* what;
    const char* line;
    const char* error;
    int error_line = 5; // of the dual candidates' file (the national file: 4)
};

TEST(PrDualsFile, RefusesEveryMalformedLine)
{
    const RefusedDual cases[] = {
        {"a field missing", "2030,0,1,1,山田一郎,0,0", "expected 8 fields"},
        {"another year", "2031,0,1,1,山田一郎,0,0,甲党", "year must be 2030"},
        {"prefecture 47", "2030,47,1,1,山田一郎,0,0,甲党", "prefecture must be"},
        {"district 13 of 北海道", "2030,0,13,1,山田一郎,0,0,甲党", "district number of prefecture 0, 1..12"},
        {"district 0", "2030,0,0,1,山田一郎,0,0,甲党", "district must be"},
        {"rank 0", "2030,0,5,0,山田一郎,0,0,甲党", "rank must be"},
        {"a place named twice", "2030,0,12,2,山田一郎,0,0,甲党", "place 2 of district 0/12 is named twice"},
        {"bloc 2", "2030,0,5,1,山田一郎,2,0,甲党", "bloc must be a bloc number 0..1"},
        {"a prefecture outside the bloc", "2030,0,5,1,山田一郎,1,0,甲党", "prefecture 0 is not in bloc 1"},
        {"list 3", "2030,0,5,1,山田一郎,0,3,甲党", "list number of bloc 0, 0..2"},
        {"another list's name", "2030,0,5,1,山田一郎,0,0,乙党", "list 0 of bloc 0 is 甲党, not 乙党"},
        // 乙党 in 北 has 3 candidates: 川上二郎 and two more fill it.
        {"more dual candidates than candidates",
         "2030,0,5,1,山田一郎,0,1,乙党\n2030,0,6,1,海野四郎,0,1,乙党\n2030,0,7,1,空野五郎,0,1,乙党",
         "list 1 of bloc 0 has 3 candidates, fewer than its dual candidates", 7},
    };
    // EXPECT lets the loop go on after a failure, and each message starts with the name of its
    // case. The tier is built anew each time so that no case sees what another left.
    for (const RefusedDual& c : cases) {
        PrTier tier = fixture_tier();
        const std::string text = std::string(kDuals) + c.line + "\n";
        const std::string error = parse_pr_duals(text, profile_2030(), tier);
        EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(error.rfind("line " + std::to_string(c.error_line) + ": ", 0), 0u)
            << c.what << ": " << error;
        // The three valid rows before the bad one must not reach the tier either: the candidates
        // are stored all together or not at all.
        EXPECT_TRUE(tier.duals.empty()) << c.what << ": nothing stored";
    }
}

const char* const kNational = "year,list,name,short_name,votes,code,side,official_seats\n"
                              "1996,0,甲党,甲,18205955,0,,70\n"
                              "1996,1,丙の会,丙,12.5,,opposition,0\n";

TEST(PrNationalFile, ReadsBackWhatItWrites)
{
    const PrParse parsed = parse_pr_national(kNational, 1996);
    ASSERT_TRUE(parsed.tier) << parsed.error;
    EXPECT_FALSE(parsed.tier->per_bloc());
    // The size is the sum of the lists' official seats, here 70 + 0.
    EXPECT_EQ(parsed.tier->seats(), 70);
    ASSERT_EQ(parsed.tier->national.size(), 2u);
    EXPECT_EQ(parsed.tier->national[1],
              (NationalList{"丙の会", "丙", 12500, kNoPartyCode, Bloc::Opposition, 0}));
    EXPECT_EQ(format_pr_national(*parsed.tier), kNational);
}

TEST(PrNationalFile, RefusesEveryMalformedLine)
{
    // The quoted "5,000" stays a single field, so it is the votes check that refuses it and not
    // the field count. Code 10 is the last valid code, which shows that a side is refused for it
    // as for any other code.
    const RefusedDual cases[] = {
        {"a list skipped", "1996,3,丁党,丁,5,3,,0", "list must be 2"},
        {"a list named twice", "1996,2,甲党,丁,5,3,,0", "already listed"},
        {"votes with a comma", "1996,2,丁党,丁,\"5,000\",3,,0", "votes must be"},
        {"code 10 with a side", "1996,2,丁党,丁,5,10,ruling,0", "only a list without a code"},
        {"negative seats", "1996,2,丁党,丁,5,3,,-1", "official_seats must be"},
    };
    for (const RefusedDual& c : cases) {
        const PrParse parsed = parse_pr_national(std::string(kNational) + c.line + "\n", 1996);
        EXPECT_FALSE(parsed.tier) << c.what;
        EXPECT_NE(parsed.error.find(c.error), std::string::npos) << c.what << ": " << parsed.error;
        EXPECT_EQ(parsed.error.rfind("line 4: ", 0), 0u) << c.what << ": " << parsed.error;
    }
    // Seats come only from the lists here, so a file whose lists add up to 0 would give a tier
    // with nothing to distribute. The row itself is well formed; the sum is what is refused.
    EXPECT_EQ(parse_pr_national("year,list,name,short_name,votes,code,side,official_seats\n"
                                "1996,0,丙の会,丙,12.5,,,0\n",
                                1996)
                  .error,
              "line 2: the lists have no seat");
}

TEST(MilliVotes, ReadsVotesWithUpToThreeDecimals)
{
    // No value stands for a refusal. The fraction is filled up to three digits on the right, so
    // 12.5 gives 12500 and 12.05 gives 12050. Digits are needed on both sides of a point, while
    // leading zeros are accepted. The 23-digit number must be refused and not wrap around.
    const struct
    {
        const char* text;
        std::optional<int64_t> milli;
    } cases[] = {
        {"0", 0},
        {"12", 12000},
        {"12.5", 12500},
        {"12.05", 12050},
        {"694578.943", 694578943},
        {"0.001", 1},
        {"007", 7000},
        {"", std::nullopt},
        {".", std::nullopt},
        {"1.", std::nullopt},
        {".5", std::nullopt},
        {"1.2345", std::nullopt},
        {"-1", std::nullopt},
        {"+1", std::nullopt},
        {"1e3", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"1,000", std::nullopt},
        {"99999999999999999999999", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parse_milli_votes(c.text, int64_t{1} << 60), c.milli) << "'" << c.text << "'";
    // The bound is inclusive, to the thousandth.
    EXPECT_EQ(parse_milli_votes("1000", 1000000), 1000000);
    // The bound is given in thousandths: 1000.001 is 1000001, one above 1000000.
    EXPECT_EQ(parse_milli_votes("1000.001", 1000000), std::nullopt);
    EXPECT_EQ(parse_milli_votes("1001", 1000000), std::nullopt);
}

TEST(MilliVotes, WritesThemAsPublished)
{
    EXPECT_EQ(format_milli_votes(0), "0");
    // The fraction is padded to three digits on the left before trailing zeros are dropped: 7
    // becomes .007, and 12050 becomes 12.05. With a fraction of 000 the point goes too, as in
    // 641127.
    EXPECT_EQ(format_milli_votes(7), "0.007");
    EXPECT_EQ(format_milli_votes(12500), "12.5");
    EXPECT_EQ(format_milli_votes(12050), "12.05");
    EXPECT_EQ(format_milli_votes(694578943), "694578.943");
    EXPECT_EQ(format_milli_votes(641127000), "641127");
}

// The loader: no file is no tier, a broken file is refused with its name.
TEST(PrTierLoader, TellsNoTierFromABrokenOne)
{
    TempDir dir;
    const ElectionFolder election{dir.path(), profile_2030()};
    PrTier tier;
    CollectingLog log;
    // Having no tier is a normal state of an election, so the loader must not log anything for it.
    EXPECT_EQ(load_pr_tier(election, tier, log), PrTierStatus::None);
    EXPECT_TRUE(log.messages.empty());

    test::write_bytes(dir.file(kPrListsFileName), joined(lists_lines()));
    test::write_bytes(dir.file(kPrDualsFileName), kDuals);
    // The streamed message is evaluated only if the assertion fails, so the empty log is not
    // accessed after a successful load.
    ASSERT_EQ(load_pr_tier(election, tier, log), PrTierStatus::Loaded) << log.messages.at(0);
    EXPECT_EQ(tier.duals.size(), 3u);
    // The row "2030,0,12,2,川上二郎,0,1,乙党" as it is stored: district 12 becomes 11 and rank 2 becomes
    // 1, while prefecture, bloc and list keep their numbers.
    EXPECT_EQ(tier.duals[1], (DualCandidate{0, 11, 1, 0, 1, "川上二郎"}));

    // A multi-member election has no tier, whatever its folder holds.
    ElectionFolder multi = election;
    // The folder still holds the valid files that were loaded just above, so the result can only
    // come from the kind of election.
    multi.profile.kind = ElectionKind::MultiMember;
    PrTier untouched;
    EXPECT_EQ(load_pr_tier(multi, untouched, log), PrTierStatus::None);
    EXPECT_TRUE(untouched.blocs.empty());

    struct Broken
    {
        const char* what;
        int32_t year; // of the profile
        const char* file;
        std::string text;
        std::string message; // after the file's path
    };
    // In the first case the file is the valid one and the profile's year is what disagrees. The
    // other two put a second file beside valid lists.
    const Broken cases[] = {
        {"lists of another year", 2031, kPrListsFileName, joined(lists_lines()),
         ": line 2: year must be 2031, not 2030"},
        {"a broken duals file", 2030, kPrDualsFileName, "year,prefecture\n",
         ": line 1: the header must be year,prefecture,district,rank,name,bloc,list,list_name"},
        {"national lists beside the lists", 2030, kPrNationalFileName, kNational,
         ": an election has either pr_lists.csv or pr_national.csv, not both"},
    };
    for (const Broken& c : cases) {
        TempDir broken;
        test::write_bytes(broken.file(kPrListsFileName), joined(lists_lines()));
        // Written after the valid lists: it replaces them if the case names the same file and
        // otherwise lies next to them.
        test::write_bytes(broken.file(c.file), c.text);
        ElectionFolder in_broken{broken.path(), profile_2030()};
        in_broken.profile.year = c.year;
        // Starts out filled, so that a loader which cleared or partly overwrote its output before
        // refusing would be noticed.
        PrTier kept = fixture_tier();
        CollectingLog refused;
        EXPECT_EQ(load_pr_tier(in_broken, kept, refused), PrTierStatus::Refused) << c.what;
        // Comparing the whole vector also proves that a refusal logs exactly one message, which
        // begins with the path of the file at fault.
        EXPECT_EQ(refused.messages, std::vector<std::string>{broken.file(c.file) + c.message}) << c.what;
        EXPECT_EQ(kept, fixture_tier()) << c.what << ": the tier is unchanged";
    }

    // A folder without lists is not simply an election without a tier: dual candidates on their
    // own refer to lists that are not there, so they are refused.
    TempDir duals_alone;
    test::write_bytes(duals_alone.file(kPrDualsFileName), kDuals);
    CollectingLog refused;
    EXPECT_EQ(load_pr_tier(ElectionFolder{duals_alone.path(), profile_2030()}, tier, refused),
              PrTierStatus::Refused);
    EXPECT_EQ(refused.messages, std::vector<std::string>{duals_alone.file(kPrDualsFileName) +
                                                         ": dual candidates need the lists of pr_lists.csv"});
}

TEST(PrTierFiles, SaveWritesTheFilesOfTheTier)
{
    PrTier tier = fixture_tier();
    ASSERT_EQ(parse_pr_duals(kDuals, profile_2030(), tier), "");
    TempDir dir;
    std::string error;
    ASSERT_TRUE(save_pr_tier(tier, dir.path(), error)) << error;
    PrTier loaded;
    CollectingLog log;
    ASSERT_EQ(load_pr_tier(ElectionFolder{dir.path(), profile_2030()}, loaded, log), PrTierStatus::Loaded);
    EXPECT_EQ(loaded, tier);
    // A tier made of blocs must not leave a national file behind, since the loader refuses a
    // folder that holds both kinds.
    EXPECT_FALSE(test::file_exists(dir.file(kPrNationalFileName)));
    // Saving does not create the folder. It fails at the lists, and the error names that path.
    EXPECT_FALSE(save_pr_tier(tier, dir.path() + "missing/", error));
    EXPECT_EQ(error, dir.path() + "missing/pr_lists.csv: cannot be written");
}

// ---------------------------------------------------------------------------
// The shipped tiers.

struct ShippedTier
{
    int32_t year;
    int32_t seats;
    size_t lists; // list rows of all blocs (national lists for 1996-2003)
    size_t duals;
};

void PrintTo(const ShippedTier& t, std::ostream* os)
{
    *os << t.year;
}

// A 0 in the last column is checked like any other number: the tiers up to 2017 must hold no dual
// candidates.
const ShippedTier kShippedTiers[] = {
    {1996, 200, 8, 0},     {2000, 180, 10, 0},    {2003, 180, 5, 0},     {2005, 180, 65, 0},
    {2009, 180, 90, 0},    {2012, 180, 103, 0},   {2014, 180, 98, 0},    {2017, 176, 92, 0},
    {2021, 176, 103, 623}, {2024, 176, 107, 650}, {2026, 176, 117, 749},
};

// The parameterised tests are registered as Years/ShippedPrTier, so the plain tests named
// ShippedPrTier further down form a suite of their own and do not use this class.
class ShippedPrTier : public testing::TestWithParam<ShippedTier>
{
};

TEST_P(ShippedPrTier, HasTheSeatsListsAndDualCandidatesPublished)
{
    const ShippedTier& t = GetParam();
    const PrTier tier = test::shipped_pr_tier(t.year);
    EXPECT_EQ(tier.year, t.year);
    EXPECT_EQ(tier.seats(), t.seats);
    EXPECT_EQ(tier.per_bloc(), t.year >= 2005);
    // Adding national lists and bloc lists gives the right count for both forms of tier without a
    // case for each.
    size_t lists = tier.national.size();
    for (const PrBloc& bloc : tier.blocs)
        lists += bloc.lists.size();
    EXPECT_EQ(lists, t.lists);
    EXPECT_EQ(tier.duals.size(), t.duals);
    if (tier.per_bloc()) {
        // Stops the test here if a bloc is missing, because the last one is accessed by index
        // below.
        ASSERT_EQ(tier.blocs.size(), 11u);
        EXPECT_EQ(tier.blocs[0].name, "北海道");
        EXPECT_EQ(tier.blocs[10].name, "九州");
    }
}

INSTANTIATE_TEST_SUITE_P(Years, ShippedPrTier, testing::ValuesIn(kShippedTiers));

TEST(ShippedPrTier, NationalSeatsOf1996To2003)
{
    struct National
    {
        int32_t year;
        // A code belongs to its year and not to a party for good: 社民 has code 1 in 1996 but code 5
        // in 2000. The entries add up to the tier's seats, for example 70 + 11 + 60 + 24 + 35 =
        // 200.
        std::array<int32_t, 11> seats; // by party code
    };
    const National cases[] = {
        // 1996: 自民 70, 社民 11, 新進 60, 共産 24, 民主 35.
        {1996, {70, 11, 0, 60, 24, 35, 0, 0, 0, 0, 0}},
        // 2000: 自民 56, 公明 24, 民主 47, 共産 20, 社民 15, 自由 18.
        {2000, {56, 24, 0, 47, 20, 15, 18, 0, 0, 0, 0}},
        // 2003: 自民 69, 公明 25, 民主 72, 共産 9, 社民 5.
        {2003, {69, 25, 0, 72, 9, 5, 0, 0, 0, 0, 0}},
    };
    for (const National& c : cases)
        EXPECT_EQ(test::shipped_pr_tier(c.year).official_seats_by_code(), c.seats) << c.year;
}

// The lists whose length is known: what the published counts give.
TEST(ShippedPrTier, KnownListLengths)
{
    struct Length
    {
        int32_t year;
        int32_t bloc;
        const char* list;
        int32_t length;
        bool fixed;
        int32_t duals; // dual candidates on it
    };
    // A length of 0 is a known length and not a missing one. The fixed lists here have no dual
    // candidates in the tier. On the others the length is at least the number of dual candidates,
    // such as 35 against 32.
    const Length cases[] = {
        {2005, 4, "自由民主党", 7, true, 0},    {2009, 6, "みんなの党", 0, true, 0},
        {2009, 7, "みんなの党", 0, true, 0},    {2009, 7, "民主党", 11, true, 0},
        {2017, 6, "立憲民主党", 4, true, 0},    {2021, 6, "れいわ新選組", 2, false, 2},
        {2024, 2, "国民民主党", 4, false, 4},   {2024, 6, "国民民主党", 6, false, 6},
        {2026, 3, "自由民主党", 35, false, 32}, {2026, 4, "自由民主党", 32, false, 29},
        {2026, 5, "自由民主党", 20, false, 17}, {2026, 7, "チームみらい", 2, false, 2},
        {2026, 8, "自由民主党", 21, false, 16},
    };
    // Goes through the lists of the tiers and not through the table, so a list that has a length
    // without being in the table fails too.
    for (const int32_t year : test::kPrYears) {
        const PrTier tier = test::shipped_pr_tier(year);
        for (size_t b = 0; b < tier.blocs.size(); ++b) {
            for (size_t l = 0; l < tier.blocs[b].lists.size(); ++l) {
                const PrList& list = tier.blocs[b].lists[l];
                const auto known = std::find_if(std::begin(cases), std::end(cases), [&](const Length& c) {
                    return c.year == year && c.bloc == static_cast<int32_t>(b) && list.name == c.list;
                });
                if (known == std::end(cases)) {
                    EXPECT_FALSE(list.length) << year << " " << b << " " << list.name;
                    continue;
                }
                // An optional without a value is unequal to any number, so a lost length cannot
                // pass for the expected 0.
                EXPECT_EQ(list.length, known->length) << year << " " << b << " " << list.name;
                EXPECT_EQ(list.length_fixed, known->fixed) << year << " " << b << " " << list.name;
                // Dual candidates refer to their list by its position in the bloc, whereas the
                // table above names it.
                const auto duals =
                    std::count_if(tier.duals.begin(), tier.duals.end(), [&](const DualCandidate& d) {
                        return d.bloc == static_cast<int32_t>(b) && d.list == static_cast<int32_t>(l);
                    });
                EXPECT_EQ(duals, known->duals) << year << " " << b << " " << list.name;
            }
        }
    }
}

// The lists of 2024 as the ministry publishes them: 日本保守党 under code 9,
// a list without a district candidate under its own name.
TEST(ShippedPrTier, ListsOf2024)
{
    const PrTier tier = test::shipped_pr_tier(2024);
    ASSERT_EQ(tier.blocs.size(), 11u);
    const std::vector<PrList>& hokkaido = tier.blocs[0].lists;
    ASSERT_EQ(hokkaido.size(), 11u);
    EXPECT_EQ(hokkaido[0],
              (PrList{"立憲民主党", "立憲", 694578943, 2, std::nullopt, false, std::nullopt, 3}));
    EXPECT_EQ(hokkaido[7].name, "日本保守党");
    EXPECT_EQ(hokkaido[7].code, 9);
    EXPECT_EQ(hokkaido[10], (PrList{"安楽死制度を考える会", "安楽死", 18455000, kNoPartyCode, std::nullopt,
                                    false, std::nullopt, 0}));
    // 道下大樹 won 北海道1区 and stood on the 立憲民主党 list of 北海道.
    EXPECT_EQ(tier.duals[0], (DualCandidate{0, 0, 0, 0, 0, "道下大樹"}));
}

// Every shipped tier is the converter's output from the raw tables.
TEST(ShippedPrTier, ConverterRegeneratesEveryTierByteForByte)
{
    const std::string tool = std::string(QUORIX_BINARY_DIR) + "/convert_pr";
    ASSERT_TRUE(test::file_exists(tool)) << "build the convert_pr target first";
    TempDir out;
    const std::string data = std::string(QUORIX_SOURCE_DIR) + "/data/";
    // The single quotes keep a path that contains blanks together as one argument for the shell.
    const std::string command = "'" + tool + "' --shipped '" + data + "raw' '" + out.path() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    for (const int32_t year : test::kPrYears) {
        // The 2014 election lies in tables/ and not in a folder named after its year.
        const std::string folder = year == 2014 ? "tables/" : std::to_string(year) + "/";
        for (const char* name : {kPrListsFileName, kPrDualsFileName, kPrNationalFileName}) {
            const bool shipped = test::file_exists(data + folder + name);
            // Compares presence in both directions: a file the converter no longer writes fails,
            // and so does one that it writes but that is not shipped.
            EXPECT_EQ(test::file_exists(out.path() + folder + name), shipped) << folder << name;
            if (shipped) {
                EXPECT_EQ(test::read_bytes(out.path() + folder + name),
                          test::read_bytes(data + folder + name))
                    << folder << name;
            }
        }
        // Without this a year with neither file, shipped or generated, would pass the loop above
        // with nothing compared.
        EXPECT_TRUE(test::file_exists(data + folder + (year < 2005 ? kPrNationalFileName : kPrListsFileName)))
            << folder;
    }
}

// An election copied into the working folder takes its tier along.
TEST(ShippedPrTier, CopiedWithItsElection)
{
    // 2024 has both lists and dual candidates, so both files exist in the source folder and have
    // to arrive unchanged.
    const ElectionFolder election = test::pr_election(2024);
    TempDir dir;
    std::string error;
    ASSERT_TRUE(copy_election(election, dir.path(), error)) << error;
    for (const char* name : {kPrListsFileName, kPrDualsFileName})
        EXPECT_EQ(test::read_bytes(dir.file(name)), test::read_bytes(election.folder + name)) << name;
    EXPECT_FALSE(test::file_exists(dir.file(kPrNationalFileName)));
}

} // namespace
} // namespace quorix
