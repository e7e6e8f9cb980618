// Election profiles: the built-in 2014 and 1993 elections agree with their
// published results, and the profile file reads back what it writes and
// refuses what would make an inconsistent election.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "data/election_data.h"
#include "data/election_import.h"
#include "data/election_profile.h"
#include "support/test_support.h"

namespace quorix {
namespace {

// The districts of every prefecture, and the seats of every 1993 district,
// as the shipped raw results of the two elections give them.
TEST(BuiltInProfiles, AgreeWithThePublishedResults)
{
    // Pointers are listed because an initializer list cannot hold references; this way both
    // profiles go through the same checks without being copied.
    for (const ElectionProfile* profile : {&profile_2014(), &profile_1993()}) {
        const std::string year = std::to_string(profile->year);
        const auto results = import_results(
            test::read_bytes(std::string(QUORIX_SOURCE_DIR) + "/data/raw/results_" + year + ".csv"),
            profile->year);
        // A failed import stops the test here, because the next statement dereferences
        // results.value.
        ASSERT_TRUE(results.value) << year << ": " << results.error;
        // The parties and the ordinal are handed over from the profile under test, so comparing
        // them would prove nothing. The checks below cover districts, seats and max_candidates
        // instead.
        const ElectionProfile published = profile_of(*results.value, profile->parties, profile->ordinal, "");
        EXPECT_EQ(profile->districts, published.districts) << year;
        EXPECT_EQ(profile->seats, published.seats) << year;
        EXPECT_EQ(profile->max_candidates, published.max_candidates) << year;
    }
    const ElectionProfile& sd = profile_2014();
    const ElectionProfile& md = profile_1993();
    // With one seat per district the two 2014 totals must be equal, while in 1993 the 129
    // districts share 511 seats.
    EXPECT_EQ(sd.total_districts(), 295);
    EXPECT_EQ(sd.total_seats(), 295);
    EXPECT_EQ(md.total_districts(), 129);
    EXPECT_EQ(md.total_seats(), 511);
    EXPECT_EQ(sd.most_districts(), 25);
    EXPECT_EQ(md.most_districts(), 11);
}

TEST(BuiltInProfiles, NameTheirPartiesAndBlocs)
{
    // A label is the code right-aligned to two places, a colon and a two-character name, so code 9
    // has a leading space and code 10 has none.
    const std::array<const char*, kParties> names_2014 = {" 0:自民", " 1:公明", " 2:民主", " 3:維新",
                                                          " 4:次世", " 5:共産", " 6:生活", " 7:社民",
                                                          " 8:改革", " 9:諸派", "10:無所"};
    const std::array<const char*, kParties> names_1993 = {" 0:自民", " 1:公明", " 2:社会", " 3:新生",
                                                          " 4:日新", " 5:共産", " 6:民社", " 7:さき",
                                                          " 8:社連", " 9:諸派", "10:無所"};
    const ElectionProfile& sd = profile_2014();
    const ElectionProfile& md = profile_1993();
    for (int p = 0; p < kParties; ++p) {
        EXPECT_EQ(sd.party_display_name(p), names_2014[static_cast<size_t>(p)]) << p;
        EXPECT_EQ(md.party_display_name(p), names_1993[static_cast<size_t>(p)]) << p;
        // Both with codes 0 and 1 as the ruling bloc.
        const Bloc bloc = p <= 1 ? Bloc::Ruling : p < kIndependent ? Bloc::Opposition : Bloc::Independent;
        // The same expectation serves both years: codes 0 and 1 rule, the codes from 2 up to
        // kIndependent are in opposition, and kIndependent itself is neither.
        EXPECT_EQ(sd.bloc_of(p), bloc) << p;
        EXPECT_EQ(md.bloc_of(p), bloc) << p;
    }
    // -1 and 11 lie just outside the codes 0 to 10. The lookups must answer with an empty optional
    // or an empty name instead of indexing the party table.
    EXPECT_FALSE(sd.bloc_of(-1).has_value());
    EXPECT_FALSE(sd.bloc_of(11).has_value());
    EXPECT_EQ(sd.party_display_name(11), "");
}

TEST(ProfileFile, ReadsBackWhatItWrites)
{
    for (const ElectionProfile* profile : {&profile_2014(), &profile_1993()}) {
        const ProfileParse parsed = parse_profile(format_profile(*profile));
        ASSERT_TRUE(parsed.profile) << parsed.error;
        // Equal texts alone would not reveal a value that the writer drops, since both texts would
        // lack it. The members below are therefore also compared directly.
        EXPECT_EQ(format_profile(*parsed.profile), format_profile(*profile));
        EXPECT_EQ(parsed.profile->max_merged_candidates, profile->max_merged_candidates);
        EXPECT_EQ(parsed.profile->total_seats(), profile->total_seats());
        EXPECT_EQ(parsed.profile->parties[3].name, profile->parties[3].name);
    }
}

TEST(ProfileFile, KeepsCommentsBlankLinesAndAByteOrderMarkOut)
{
    // The byte order mark can share a literal with the comment because '#' is not a hex digit and
    // so ends the \xBF escape.
    std::string text = "\xEF\xBB\xBF# a user's own election\n\n" + format_profile(profile_2014());
    // This comment is indented and ends in CRLF, unlike the one at the top, so leading blanks and
    // a stray carriage return are covered too.
    text.insert(text.find("ordinal"), "   # the ordinal follows\r\n");
    const ProfileParse parsed = parse_profile(text);
    ASSERT_TRUE(parsed.profile) << parsed.error;
    EXPECT_EQ(parsed.profile->year, 2014);
}

// Replaces the first line that starts with `key` by `line` (or removes it).
std::string with_line(std::string text, const std::string& key, const std::string& line)
{
    // The leading newline ties the match to a line start, and + 1 steps past it. The first match
    // wins, so "party.1" reaches whichever of party.1 and party.10 comes first. Without a match,
    // npos + 1 wraps to 0 and the first line is replaced, so callers must pass a key that is
    // present.
    const size_t start = text.find("\n" + key) + 1;
    const size_t end = text.find('\n', start);
    // The replaced range includes the line's own newline, so an empty `line` leaves no blank line
    // behind. In "a\nkey = 1\nb\n", start is 2 and end is 9, which makes 8 characters.
    text.replace(start, end - start + 1, line.empty() ? "" : line + "\n");
    return text;
}

// One edit of a valid profile and the refusal it must cause.
struct RefusedCase
{
    const char* what;
    const char* key;
    // This text may carry a different key from `key`: the unknown-key case puts a polling line
    // where date stood.
    const char* line;
    // A fragment to be found in the message, not the whole message.
    const char* error;
};

TEST(ProfileFile, RefusesInconsistentProfiles)
{
    const RefusedCase cases[] = {
        {"year not a number", "year", "year = 20x4", "year must be"},
        {"unknown kind", "kind", "kind = proportional", "kind must be"},
        {"46 prefectures", "districts",
         "districts = "
         "1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1",
         "needs 47 numbers"},
        {"prefecture without districts", "districts",
         "districts = "
         "0,4,4,6,5,7,13,25,3,3,5,5,2,15,18,6,5,5,15,8,3,3,2,4,4,5,6,19,12,3,3,2,2,2,5,7,4,4,2,11,2,4,5,3,3,"
         "5,4",
         "prefecture 0"},
        {"code 10 not independent", "party.10", "party.10 = 無所属,無所,opposition,9", "only code 10"},
        {"independent outside code 10", "party.9", "party.9 = 諸派,諸派,independent,0", "only code 10"},
        {"party without short name", "party.8", "party.8 = 新党改革,,opposition,0", "both names"},
        {"party missing", "party.4", "", "party.4 is missing"},
        {"unknown key", "date", "polling = 2014-12-14", "unknown key polling"},
        {"no key", "date", "2014-12-14", "expected key = value"},
        {"no ruling party", "party.0", "party.0 = 自由民主党,自民,opposition,222", ""},
        {"merge limit of 0", "max_merged_candidates", "max_merged_candidates = 0",
         "max_merged_candidates must be"},
    };
    std::string base = format_profile(profile_2014());
    // Codes 0 and 1 both rule in 2014. Code 1 is moved to the opposition here, so that the party.0
    // case, which moves code 0, leaves no ruling party at all.
    base = with_line(base, "party.1", "party.1 = 公明党,公明,opposition,9");
    for (const RefusedCase& c : cases) {
        // The conditional mixes a named string with a temporary, so it yields a temporary, which
        // the reference keeps alive for this iteration.
        const std::string& text = std::string(c.key) == "party.0" ? base : format_profile(profile_2014());
        const ProfileParse parsed = parse_profile(with_line(text, c.key, c.line));
        EXPECT_FALSE(parsed.profile) << c.what;
        EXPECT_NE(parsed.error.find(c.error), std::string::npos) << c.what << ": " << parsed.error;
        // rfind from position 0 can match only at the start, so this is a prefix test: every
        // refusal names a line, even the one for a missing party.
        EXPECT_EQ(parsed.error.rfind("line ", 0), 0u) << c.what;
    }
}

TEST(ProfileFile, GovernmentNamesThePartiesThatGoverned)
{
    // Without the key the ruling bloc governs.
    EXPECT_TRUE(profile_2014().government.empty());
    EXPECT_TRUE(profile_2014().governs(1));
    EXPECT_FALSE(profile_2014().governs(2));
    EXPECT_FALSE(profile_2014().governs(10));
    // 1993: 自民 governed alone; 公明 stays in the transforms' ruling bloc.
    EXPECT_TRUE(profile_1993().governs(0));
    // governs and bloc_of can differ: code 1 is in the ruling bloc without having governed.
    EXPECT_FALSE(profile_1993().governs(1));
    EXPECT_EQ(profile_1993().bloc_of(1), Bloc::Ruling);

    const ProfileParse parsed = parse_profile(format_profile(profile_2014()) + "government = 0,3\n");
    ASSERT_TRUE(parsed.profile) << parsed.error;
    EXPECT_EQ(parsed.profile->government, (std::vector<int32_t>{0, 3}));
    // An explicit list replaces the bloc rule instead of adding to it: opposition code 3 now
    // governs and ruling code 1 no longer does.
    EXPECT_TRUE(parsed.profile->governs(3));
    EXPECT_FALSE(parsed.profile->governs(1));
    const ProfileParse again = parse_profile(format_profile(*parsed.profile));
    ASSERT_TRUE(again.profile) << again.error;
    EXPECT_EQ(again.profile->government, parsed.profile->government);

    std::string with_empty_code = format_profile(profile_2014());
    // Leaving both names blank marks the code as having no candidates, whereas a single blank name
    // is refused as such. The government list may not include a code like this.
    with_empty_code = with_line(with_empty_code, "party.8", "party.8 = ,,opposition,0");
    const struct
    {
        // Held by value because the texts are concatenated at run time; a pointer into them would
        // dangle.
        std::string text;
        const char* error;
    } refused[] = {
        {format_profile(profile_2014()) + "government = 10\n", "party codes from 0 to 9, not '10'"},
        {format_profile(profile_2014()) + "government = \n", "party codes from 0 to 9, not ''"},
        {format_profile(profile_2014()) + "government = 1,0\n", "once, in ascending order"},
        {format_profile(profile_2014()) + "government = 0,0\n", "once, in ascending order"},
        {with_empty_code + "government = 0,8\n", "party code 8, which has no candidates"},
    };
    for (const auto& c : refused) {
        const ProfileParse result = parse_profile(c.text);
        EXPECT_FALSE(result.profile) << c.error;
        // 1,0 and 0,0 expect the same message, since a strictly ascending list rules out both
        // disorder and repeats.
        EXPECT_NE(result.error.find(c.error), std::string::npos) << result.error;
    }
}

TEST(ProfileFile, MultiMemberSeatsMatchTheDistricts)
{
    const std::string text = format_profile(profile_1993());
    // 北海道 has five districts: four seat counts do not describe it.
    const ProfileParse short_row = parse_profile(with_line(text, "seats.0 ", "seats.0 = 6,4,3,5"));
    EXPECT_FALSE(short_row.profile);
    EXPECT_NE(short_row.error.find("seats.0 gives 4 districts"), std::string::npos) << short_row.error;
    const ProfileParse missing = parse_profile(with_line(text, "seats.46", ""));
    EXPECT_NE(missing.error.find("seats.46 is missing"), std::string::npos) << missing.error;
    // Only the refusal of a district without seats is checked, not its wording.
    const ProfileParse zero = parse_profile(with_line(text, "seats.12", "seats.12 = 0"));
    EXPECT_FALSE(zero.profile);
    // Only single-member districts are merged.
    const ProfileParse merged = parse_profile(text + "max_merged_candidates = 15\n");
    // The message must be about the kind of election, not about the number 15.
    EXPECT_NE(merged.error.find("single-member elections only"), std::string::npos) << merged.error;
}

} // namespace
} // namespace quorix
