// The tally on elections other than the built-in 2014 and 1993: working
// tables sized from the election's data, and the blocs of its profile.
#include <gtest/gtest.h>

#include <vector>

#include "data/election_data.h"
#include "tally/blocs.h"
#include "tally/multi_member.h"
#include "tally/single_member.h"
#include "tally_fixture.h"

namespace quorix {
namespace {

using test::choose_type;
using test::Session;
using test::set_sd_district;

// The 2014 profile as another single-member election with `districts` in
// prefecture 7 and the blocs given by code, without a limit on the
// candidates of a merged district.
ElectionProfile another_election(int32_t tokyo_districts, std::initializer_list<Bloc> blocs)
{
    ElectionProfile profile = profile_2014();
    profile.year = 2030;
    profile.ordinal = 53;
    profile.districts[7] = tokyo_districts;
    profile.max_candidates = 9;
    profile.max_merged_candidates = 0;
    int code = 0;
    for (Bloc bloc : blocs)
        profile.parties[static_cast<size_t>(code++)].bloc = bloc;
    return profile;
}

TEST(OtherElections, MergedDistrictsBeyondFifteenCandidatesAreBuiltWhole)
{
    Session s;
    ElectionData& ed = s.ed();
    use_election(ed, another_election(30, {}));
    // Prefecture 8's three districts merge into one of 27 candidates; Tokyo's
    // thirty districts into ten, the last of them 28 to 30.
    for (int d = 0; d < 3; ++d)
        set_sd_district(ed, 8, d,
                        {{90, 0}, {80, 1}, {70, 2}, {60, 3}, {50, 4}, {40, 5}, {30, 6}, {20, 7}, {10, 8}});
    for (int d = 0; d < 30; ++d)
        set_sd_district(ed, 7, d, {{100 + d, 0}, {50, 2}});
    choose_type(s, 1, "0", "-1");
    ASSERT_EQ(ed.TY, 1) << (s.win.boxes.empty() ? "" : s.win.boxes[0].text);
    EXPECT_EQ(ed.work_districts[8][0].candidates, 27);
    EXPECT_EQ(ed.work_districts[8][0].seats, 3);
    EXPECT_EQ(ed.district_count[1][7], 10);
    EXPECT_EQ(ed.work_districts[7][9].candidates, 6);
    EXPECT_GE(ed.work_candidates.candidates(), 27);
    // Every candidate is in the list, ordered by votes in its district.
    EXPECT_EQ(ed.work_candidates[8][0][0].votes, 90);
    EXPECT_EQ(ed.work_candidates[8][0][26].votes, 10);
    EXPECT_EQ(static_cast<int32_t>(ed.candidate_list.size()), ed.total_candidates[1]);
    EXPECT_EQ(ed.total_seats[1], profile_2014().total_seats() + 5);

    // Type 0 takes all thirty Tokyo districts.
    choose_type(s, 0, "0");
    ASSERT_EQ(ed.TY, 0);
    EXPECT_EQ(ed.district_count[0][7], 30);
    EXPECT_EQ(ed.work_districts[7][29].candidates, 2);
    EXPECT_EQ(ed.total_seats[0], profile_2014().total_seats() + 5);
}

TEST(OtherElections, TheBuiltIn2014ElectionKeepsItsLimitOfFifteen)
{
    Session s;
    ElectionData& ed = s.ed();
    for (int d = 0; d < 3; ++d)
        set_sd_district(ed, 8, d, {{60, 0}, {50, 1}, {40, 2}, {30, 3}, {20, 4}, {10, 5}});
    choose_type(s, 1, "0", "-1");
    EXPECT_EQ(ed.TY, -1);
    EXPECT_EQ(merge_limit(ed), 15);
    EXPECT_EQ(ed.work_candidates.candidates(), kWorkMaxCandidates);
    EXPECT_EQ(ed.work_districts.districts(), kWorkMaxDistricts);
}

TEST(OtherElections, AProfilesOwnMergeLimitRefusesLargerDistricts)
{
    Session s;
    ElectionData& ed = s.ed();
    ElectionProfile profile = another_election(25, {});
    profile.max_merged_candidates = 20;
    use_election(ed, profile);
    // Prefecture 8's three districts: 21 candidates, one more than the limit.
    for (int d = 0; d < 3; ++d)
        set_sd_district(ed, 8, d, {{70, 0}, {60, 1}, {50, 2}, {40, 3}, {30, 4}, {20, 5}, {10, 6}});
    choose_type(s, 1, "0", "-1");
    EXPECT_EQ(ed.TY, -1);
    EXPECT_EQ(s.win.message_texts(),
              std::vector<std::string>{
                  "候補者数が上限(20)を超える中選挙区があるため作成できません:(k,d)=(8,0),候補者数=21"});
}

struct BlocCase
{
    const char* what;
    std::vector<Bloc> blocs; // codes 0..
    std::vector<int32_t> votes;
    std::vector<int32_t> parties;
    std::vector<int32_t> cooperation;
};

TEST(OtherElections, CooperationPoolsTheProfilesOpposition)
{
    const BlocCase cases[] = {
        // 2026: 維新 (code 1) governs with 自民: its votes stay its own.
        {"code 1 ruling", {Bloc::Ruling, Bloc::Ruling}, {100, 60, 50, 40}, {0, 1, 2, 3}, {100, 60, 90, 0}},
        // 1983: only 自民 governs; code 1 joins the opposition pool.
        {"code 1 opposition",
         {Bloc::Ruling, Bloc::Opposition},
         {100, 60, 50, 40},
         {0, 1, 2, 3},
         {100, 150, 0, 0}},
    };
    for (const BlocCase& c : cases) {
        ElectionProfile profile = profile_2014();
        for (size_t p = 0; p < c.blocs.size(); ++p)
            profile.parties[p].bloc = c.blocs[p];
        const int n = static_cast<int>(c.votes.size());
        std::vector<int32_t> out(c.votes.size());
        opposition_cooperation(PartyBlocs(profile), c.votes.data(), c.parties.data(), out.data(), n);
        EXPECT_EQ(out, c.cooperation) << c.what;
    }
}

TEST(OtherElections, BordaSecondPreferencesStayInTheProfilesBlocs)
{
    Session s;
    ElectionData& ed = s.ed();
    ed.borda_r = 1.0;
    ed.borda_Y = 0;
    ed.TY = 0;
    const int32_t votes[] = {100, 60, 40};
    const int32_t parties[] = {0, 1, 2};
    int32_t out[3] = {};
    // 2014: codes 0 and 1 share their second preferences.
    borda_points(ed, votes, parties, out, 3);
    EXPECT_EQ(std::vector<int32_t>(out, out + 3), (std::vector<int32_t>{260, 220, 80}));
    // With code 1 in the opposition, it shares them with code 2 instead.
    use_election(ed, another_election(25, {Bloc::Ruling, Bloc::Opposition}));
    ed.TY = 0;
    borda_points(ed, votes, parties, out, 3);
    EXPECT_EQ(std::vector<int32_t>(out, out + 3), (std::vector<int32_t>{200, 160, 140}));
}

} // namespace
} // namespace quorix
