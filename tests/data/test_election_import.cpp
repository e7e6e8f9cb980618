// Candidate-level results and party tables: a small fixture shows the rules,
// the shipped raw results of every election give the published facts.
#include <gtest/gtest.h>

#include <string>

#include "data/election_import.h"
#include "support/test_support.h"

namespace quorix {
namespace {

// Fixture rows fill these nine columns in this order. Dropping party_label from a row leaves eight
// fields, which is how the "eight fields" case below is made.
const char* const kHeader =
    "year,pref_index,pref_name,district_no,seats,candidate_name,party_label,party_code,votes\n";

// The fixture must import cleanly first. Each refused case then adds one bad line to the same
// text, so that line alone accounts for the error.
TEST(ImportResults, OrdersCandidatesByVotesAndChecksEveryLine)
{
    std::string text = kHeader;
    // Every prefecture gets one candidate A with 100 votes in its district 1, so only prefecture 7
    // has more to sort or to check.
    for (int k = 0; k < 47; ++k) {
        // Fills two columns at once, pref_index and pref_name, because the importer compares the
        // name with the index and refuses a pair that disagrees.
        const std::string pref =
            std::to_string(k) + "," + short_name(prefecture_names[static_cast<size_t>(k)]);
        text += "2024," + pref + ",1,1,A,x,0,100\n";
        // With the shared row above, district 1 now reads A 100, B 300, C 100 and must come out as
        // B, A, C. D gives prefecture 7 a second district, so a later row for district 4 leaves
        // exactly district 3 open.
        if (k == 7) {
            text += "2024," + pref + ",1,1,B,x,2,300\r\n"; // CR LF lines read the same
            text += "2024," + pref + ",1,1,C,x,10,100\n";  // equal votes keep their order
            text += "2024," + pref + ",2,1,D,x,3,5\n";
        }
    }
    const auto imported = import_results(text, 2024);
    ASSERT_TRUE(imported.value) << imported.error;
    // Keys count districts from 0 while the file counts from 1, so {7, 0} is the row value 7 with
    // district 1. D is stored under another key and does not add to the three candidates.
    const ImportedDistrict& tokyo = imported.value->districts.at({7, 0});
    ASSERT_EQ(tokyo.candidates.size(), 3u);
    EXPECT_EQ(tokyo.candidates[0].name, "B");
    EXPECT_EQ(tokyo.candidates[1].name, "A");
    EXPECT_EQ(tokyo.candidates[2].name, "C");
    // 10 is the highest party code, accepted here; the "party code 11" case below is the first
    // value past it.
    EXPECT_EQ(tokyo.candidates[2].party, 10);

    struct Case
    {
        const char* what;
        std::string line;
        const char* error;
    };
    // Holds the first three fields, so each case spells out only the fields from district_no on.
    const std::string tokyo_line = "2024,7," + short_name(prefecture_names[7]);
    // Each line breaks one rule. The vote count 2147483648 is one above the int32 maximum of
    // 2147483647 and gets the same message as a negative count. "seats differ" gives district 1
    // two seats where row A gave it one. The expected errors are fragments, so the rest of the
    // message may change freely.
    const Case refused[] = {
        {"other year", "2021,7," + short_name(prefecture_names[7]) + ",1,1,E,x,0,1", "year 2021"},
        {"wrong prefecture name", "2024,7,大阪府,1,1,E,x,0,1", "does not match"},
        {"party code 11", tokyo_line + ",1,1,E,x,11,1", "party code"},
        {"negative votes", tokyo_line + ",1,1,E,x,0,-1", "not a number"},
        {"votes beyond int32", tokyo_line + ",1,1,E,x,0,2147483648", "not a number"},
        {"seats differ", tokyo_line + ",1,2,E,x,0,1", "seats differ"},
        {"eight fields", tokyo_line + ",1,1,E,0,1", "9 fields"},
        {"gap in districts", tokyo_line + ",4,1,E,x,0,1", "no district 3"},
    };
    for (const Case& c : refused) {
        // The sum makes a new string and leaves text as it was, so no case sees the bad line of an
        // earlier one.
        const auto bad = import_results(text + c.line + "\n", 2024);
        EXPECT_FALSE(bad.value) << c.what;
        EXPECT_NE(bad.error.find(c.error), std::string::npos) << c.what << ": " << bad.error;
    }
}

TEST(ImportParties, ReadsQuotedNotesAndUnusedCodes)
{
    std::string text = "code,party_name,short_name,bloc,candidates,seats,votes,note\n";
    // Writes codes 0 to 10 without a gap. Code 0 has a quoted note with a comma and doubled quotes
    // inside, code 7 has names but no candidates, code 8 has empty cells, and code 10 is the
    // independents.
    for (int code = 0; code < 11; ++code) {
        if (code == 0)
            text += "0,自由民主党,自民,ruling,10,5,100,\"a note, with \"\"quotes\"\"\"\n";
        else if (code == 7)
            text += "7,(unused),,opposition,0,0,0,a placeholder name\n";
        else if (code == 8)
            text += "8,,,,0,0,0,unused\n";
        else if (code == 10)
            text += "10,無所属,無所属,independent,3,1,9,\n";
        else
            text += std::to_string(code) + ",党" + std::to_string(code) + ",党,opposition,1,0,1,\n";
    }
    const auto parties = import_parties(text);
    ASSERT_TRUE(parties.value) << parties.error;
    EXPECT_EQ((*parties.value)[0].bloc, Bloc::Ruling);
    // Official seats come from the seats column (5), not from the neighbouring candidates column
    // (10).
    EXPECT_EQ((*parties.value)[0].official_seats, 5);
    EXPECT_EQ((*parties.value)[8].name, "");
    // The bloc cell of code 8 is empty, and an unused code still ends up in the opposition.
    EXPECT_EQ((*parties.value)[8].bloc, Bloc::Opposition);
    // A code without candidates is unused: no names, whatever its row calls it.
    EXPECT_EQ((*parties.value)[7].name, "");
    EXPECT_EQ((*parties.value)[7].short_name, "");
    EXPECT_EQ((*parties.value)[7].bloc, Bloc::Opposition);
    EXPECT_EQ((*parties.value)[1].name, "党1");

    // Must equal the row the loop above generates for code 1, character for character; the
    // assertion after the search stops the test before replace would throw on a position of npos.
    const std::string no_count = "1,党1,党,opposition,1,0,1,\n";
    const size_t row = text.find(no_count);
    ASSERT_NE(row, std::string::npos);
    // Works on a copy, since the missing-code check below still needs the intact text.
    const auto bad =
        import_parties(std::string(text).replace(row, no_count.size(), "1,党1,党,opposition,x,0,1,\n"));
    EXPECT_NE(bad.error.find("candidates is not a number"), std::string::npos) << bad.error;
    EXPECT_EQ((*parties.value)[10].short_name, "無所属");

    // The + 1 keeps the line break that ends row 9, so the text stops cleanly after code 9 and
    // only code 10 is absent.
    const auto missing = import_parties(text.substr(0, text.find("\n10,") + 1));
    EXPECT_NE(missing.error.find("party code 10 is missing"), std::string::npos) << missing.error;
    // The four fields are a, then b,c with its comma kept, then d"e from the doubled quote, and an
    // empty one after the last comma.
    EXPECT_EQ(split_csv_line("a,\"b,c\",\"d\"\"e\",").size(), 4u);
}

// Expected figures of one election. max_candidates is the largest field in a single district,
// most_districts the largest number of districts in a single prefecture.
struct Published
{
    int year;
    int districts;
    int seats;
    int candidates;
    int max_candidates;
    int most_districts;
    ElectionKind kind;
};

// Adds nothing to the base class; it gives the parameterized test and its instantiation a common
// name.
class ShippedRawResults : public testing::TestWithParam<Published>
{
};

TEST_P(ShippedRawResults, GiveThePublishedFigures)
{
    const Published& p = GetParam();
    const std::string raw = std::string(QUORIX_SOURCE_DIR) + "/data/raw/";
    const auto results =
        import_results(test::read_bytes(raw + "results_" + std::to_string(p.year) + ".csv"), p.year);
    ASSERT_TRUE(results.value) << results.error;
    const auto parties = import_parties(test::read_bytes(raw + "parties_" + std::to_string(p.year) + ".csv"));
    ASSERT_TRUE(parties.value) << parties.error;
    // Joins the two imports into one profile, so the checks below cover the result file and the
    // party file together.
    const ElectionProfile profile = profile_of(*results.value, *parties.value, 1, "");
    EXPECT_EQ(profile.total_districts(), p.districts);
    EXPECT_EQ(profile.total_seats(), p.seats);
    EXPECT_EQ(profile.max_candidates, p.max_candidates);
    EXPECT_EQ(profile.most_districts(), p.most_districts);
    EXPECT_EQ(profile.kind, p.kind);
    // Both sums are built from the parts: candidates by the length of each district's list,
    // official seats over all party codes. The seats by party must reach the same total as the
    // seats by district, 511 for 1983.
    int candidates = 0, official = 0;
    for (const auto& [key, district] : results.value->districts)
        candidates += static_cast<int>(district.candidates.size());
    for (const PartyProfile& party : profile.parties)
        official += party.official_seats;
    EXPECT_EQ(candidates, p.candidates);
    EXPECT_EQ(official, p.seats);
    // A profile made from imported data must also be accepted by the profile parser, not just hold
    // the right totals.
    EXPECT_TRUE(parse_profile(format_profile(profile)).profile);
}

// In single-member elections districts and seats are equal; in 1983, 130 districts share 511
// seats. 2014 and 1993 are left to the tests of the built-in profiles.
INSTANTIATE_TEST_SUITE_P(Elections, ShippedRawResults,
                         testing::Values(Published{2017, 289, 289, 936, 6, 25, ElectionKind::SingleMember},
                                         Published{2021, 289, 289, 857, 7, 25, ElectionKind::SingleMember},
                                         Published{2024, 289, 289, 1113, 9, 30, ElectionKind::SingleMember},
                                         Published{2026, 289, 289, 1119, 8, 30, ElectionKind::SingleMember},
                                         Published{1983, 130, 511, 848, 10, 11, ElectionKind::MultiMember},
                                         Published{1986, 130, 512, 838, 10, 11, ElectionKind::MultiMember},
                                         Published{1996, 300, 300, 1261, 8, 25, ElectionKind::SingleMember},
                                         Published{2000, 300, 300, 1199, 7, 25, ElectionKind::SingleMember},
                                         Published{2003, 300, 300, 1026, 7, 25, ElectionKind::SingleMember},
                                         Published{2005, 300, 300, 989, 6, 25, ElectionKind::SingleMember},
                                         Published{2009, 300, 300, 1139, 9, 25, ElectionKind::SingleMember},
                                         Published{2012, 300, 300, 1294, 9, 25, ElectionKind::SingleMember}));

} // namespace
} // namespace quorix
