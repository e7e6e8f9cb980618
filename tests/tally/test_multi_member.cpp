// Election types 1 and 2: merging the 2014 districts, and the 1993 districts.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "tally/multi_member.h"
#include "tally_fixture.h"

namespace quorix {
namespace {

using test::choose_type;
using test::Session;
using test::set_md_district;
using test::set_sd_district;

// Returns only the entries that merged_group_sizes reports as written. The array has room for 9
// groups, and the count must not pass that, or the copy would read beyond it; 25 districts need 8.
std::vector<int32_t> groups_of(int n)
{
    int32_t sizes[9] = {};
    const int count = merged_group_sizes(n, sizes);
    return std::vector<int32_t>(sizes, sizes + count);
}

// Groups are threes as far as they go. A remainder of 2 becomes a group of its own (8 gives 3, 3,
// 2), while a remainder of 1 joins the last three (7 gives 3, 4, and 25 gives seven threes and a
// 4). A prefecture with a single district keeps it as a group of 1.
TEST(MergedGroupSizes, CutsThePrefectureIntoTwosThreesAndFours)
{
    const std::map<int, std::vector<int32_t>> cases = {
        {1, {1}},
        {2, {2}},
        {3, {3}},
        {4, {4}},
        {5, {3, 2}},
        {6, {3, 3}},
        {7, {3, 4}},
        {8, {3, 3, 2}},
        {11, {3, 3, 3, 2}},
        {12, {3, 3, 3, 3}},
        {25, {3, 3, 3, 3, 3, 3, 3, 4}},
    };
    for (const auto& [n, expected] : cases)
        EXPECT_EQ(groups_of(n), expected) << n;
    EXPECT_TRUE(groups_of(0).empty());
}

TEST(MergedGroupSizes, TheFixedCountsGiveOneHundredDistricts)
{
    std::map<int, int> by_seats;
    int seats = 0;
    for (int k = 0; k < kPrefectures; ++k) {
        for (int32_t size : groups_of(profile_2014().districts[static_cast<size_t>(k)])) {
            ++by_seats[size];
            seats += size;
        }
    }
    // The map must match whole, so a group of 1 or of 5 would fail too. 18 + 69 + 13 gives the 100
    // districts, and 18 * 2 + 69 * 3 + 13 * 4 = 36 + 207 + 52 = 295 seats, one for each 2014
    // district.
    EXPECT_EQ(by_seats, (std::map<int, int>{{2, 18}, {3, 69}, {4, 13}}));
    EXPECT_EQ(seats, 295);
}

// Every 2014 district gets two candidates: (1000 + d, party 0) and (500, party 2);
// prefecture 0's first district also an independent.
void fill_every_district(ElectionData& ed)
{
    for (int k = 0; k < kPrefectures; ++k)
        for (int d = 0; d < profile_2014().districts[static_cast<size_t>(k)]; ++d)
            set_sd_district(ed, k, d, {{1000 + d, 0}, {500, 2}});
    // Must follow the loop, which also writes this district and would drop the independent again.
    // Votes of 1000 + d let a test tell from the votes which source district a candidate came
    // from.
    set_sd_district(ed, 0, 0, {{1000, 0}, {500, 2}, {100, 10}});
}

TEST(ConvertToMultiMember, BuildsOneHundredDistrictsOf295Seats)
{
    Session s;
    ElectionData& ed = s.ed();
    fill_every_district(ed);
    choose_type(s, 1, "0", "-1");
    EXPECT_EQ(s.win.message_texts(), std::vector<std::string>{"中選挙区を作成しました"});
    EXPECT_EQ(ed.TY, 1);
    EXPECT_EQ(ed.total_districts[1], 100);
    EXPECT_EQ(ed.total_seats[1], 295);
    // 295 districts with 2 candidates each, plus the independent. With the limit at -1 nobody is
    // consolidated away.
    EXPECT_EQ(ed.total_candidates[1], 591);
    EXPECT_EQ(ed.independent_candidates[1], 1);
    // Added up again from the working tables, so that the totals kept beside them are checked
    // against the candidates themselves.
    int seats = 0;
    int64_t votes = 0;
    for (int k = 0; k < kPrefectures; ++k) {
        ASSERT_EQ(static_cast<int>(ed.district_stats[k].size()), ed.district_count[1][k]);
        for (int d = 0; d < ed.district_count[1][k]; ++d) {
            seats += ed.work_districts[k][d].seats;
            for (int c = 0; c < ed.work_districts[k][d].candidates; ++c)
                votes += ed.work_candidates[k][d][c].votes;
        }
    }
    EXPECT_EQ(seats, 295);
    EXPECT_EQ(votes, ed.total_votes[1]);
    ASSERT_EQ(ed.candidate_list.size(), 591u);
    for (size_t i = 0; i < ed.candidate_list.size(); ++i) {
        const CandidateRecord& r = ed.candidate_list[i];
        EXPECT_EQ(ed.work_candidates[r.prefecture][r.district][r.position].global_index,
                  static_cast<int32_t>(i));
    }
    // Tokyo: seven districts of 3 and a last one of 4 from 2014 districts 21..24.
    ASSERT_EQ(ed.district_count[1][7], 8);
    EXPECT_EQ(ed.work_districts[7][7].seats, 4);
    EXPECT_EQ(ed.work_districts[7][7].candidates, 8);
    // Source districts count from 0: seven groups of 3 use up 0..20, so this one starts at 21, and
    // the 1000 + 24 votes of its last district lead.
    EXPECT_EQ(ed.work_candidates[7][7][0].votes, 1024);
    EXPECT_EQ(ed.work_sources[7][7][0].source_district, 24);
    // The four candidates with 500 votes tie for places 4 to 7 and stay in source order, so the
    // last place belongs to district 24, whose second candidate has position 1.
    EXPECT_EQ(ed.work_sources[7][7][7].source_district, 24);
    EXPECT_EQ(ed.work_sources[7][7][7].source_position, 1);
    EXPECT_EQ(ed.district_stats[7][7].base_votes, 1021 + 1022 + 1023 + 1024 + 4 * 500);
}

TEST(ConvertToMultiMember, ChoosingAgainRebuildsFromZero)
{
    Session s;
    fill_every_district(s.ed());
    choose_type(s, 1, "2.5", "1");
    const int32_t candidates = s.ed().total_candidates[1];
    const int32_t votes = s.ed().total_votes[1];
    choose_type(s, 1, "2.5", "1");
    EXPECT_EQ(s.ed().total_candidates[1], candidates);
    EXPECT_EQ(s.ed().total_votes[1], votes);
    EXPECT_EQ(s.ed().total_seats[1], 295);
    // One candidate of party 0 in each 2014 district. Counts carried over from the first choice
    // would make this 590.
    EXPECT_EQ(s.ed().party_stats[0].candidate_count, 295);
}

TEST(ConvertToMultiMember, RefusesAMergedDistrictBeyondFifteenCandidates)
{
    Session s;
    ElectionData& ed = s.ed();
    // Prefecture 8 has three 2014 districts, merged into one: 18 candidates.
    for (int d = 0; d < 3; ++d)
        set_sd_district(ed, 8, d, {{60, 0}, {50, 1}, {40, 2}, {30, 3}, {20, 4}, {10, 5}});
    choose_type(s, 1, "1.5", "1");
    // Must stop the test on failure, since the next line reads the first box.
    ASSERT_EQ(s.win.boxes.size(), 1u);
    EXPECT_EQ(s.win.boxes[0].text, oversized_merge_message(15, 8, 0, 18));
    // Nothing changed: no type, the rate and the limit as before, the tables untouched.
    EXPECT_EQ(ed.TY, -1);
    EXPECT_DOUBLE_EQ(ed.Yr[1], 2.5);
    EXPECT_EQ(ed.Cv[1], 1);
    EXPECT_EQ(ed.district_count[1][8], 0);
    EXPECT_EQ(ed.work_districts[8][0].candidates, 0);
    EXPECT_TRUE(ed.candidate_list.empty());
    EXPECT_FALSE(s.win.read_only(ctl::YrField));

    // Called directly it refuses the same way and writes nothing.
    s.win.clear_boxes();
    // The refused choice left the type at -1, so the direct call needs it set by hand.
    ed.TY = 1;
    const SetupResult refused = convert_to_multi_member(ed);
    EXPECT_EQ(refused.status, -1);
    EXPECT_EQ(refused.messages, std::vector<std::string>{oversized_merge_message(15, 8, 0, 18)});
    // Still 0 although other prefectures could be merged: the size check has to come before the
    // first write, not district by district.
    EXPECT_EQ(ed.total_seats[1], 0);
    EXPECT_EQ(ed.work_districts[8][0].candidates, 0);
}

TEST(Setup1993, TakesTheDistrictsAsLoaded)
{
    Session s;
    ElectionData& ed = s.ed();
    set_md_district(ed, 0, 0, 3, {{100, 0}, {90, 2}, {50, 0}, {30, 0}, {20, 10}});
    set_md_district(ed, 7, 10, 2, {{40, 3}, {60, 0}});
    choose_type(s, 2, "0", "-1");
    EXPECT_EQ(s.win.message_texts(), std::vector<std::string>{"初期設定をしました"});
    EXPECT_EQ(ed.TY, 2);
    EXPECT_EQ(ed.Cv[2], -1);
    EXPECT_EQ(s.win.text(ctl::Param), "-1");
    // Districts count even when their tables are empty: only two are filled here, and they alone
    // give the 5 seats, 7 candidates and 390 votes (290 + 100) below.
    EXPECT_EQ(ed.total_districts[2], 129);
    EXPECT_EQ(ed.total_seats[2], 5);
    EXPECT_EQ(ed.total_candidates[2], 7);
    EXPECT_EQ(ed.total_votes[2], 390);
    EXPECT_EQ(ed.independent_candidates[2], 1);
    EXPECT_EQ(ed.work_districts[0][0].candidates, 5);
    EXPECT_EQ(ed.district_stats[0][0].base_votes, 290);
    EXPECT_EQ(ed.district_stats[0][0].candidates_before, 5);
    // Ordered by votes (the Borda transform is off with Yr 0).
    EXPECT_EQ(ed.work_candidates[7][10][0].votes, 60);
    EXPECT_EQ(ed.work_sources[7][10][0].source_position, 1);
    EXPECT_EQ(ed.work_sources[7][10][0].source_district, 10);
    ASSERT_EQ(ed.candidate_list.size(), 7u);
    // Records run in prefecture order: the five of prefecture 0 take 0..4, the two of prefecture 7
    // take 5 and 6.
    EXPECT_EQ(ed.candidate_list[6].prefecture, 7);
}

TEST(Setup1993, ConsolidatesInTableOrder)
{
    // Not re-sorted before consolidation: with 2 seats and Cv 0 only position 3
    // hands on its votes (to positions 0 and 1, 50 : 100).
    Session s;
    ElectionData& ed = s.ed();
    set_md_district(ed, 0, 0, 2, {{50, 0}, {100, 0}, {90, 2}, {30, 0}});
    choose_type(s, 2, "0", "0");
    const WorkDistrict& wd = ed.work_districts[0][0];
    EXPECT_EQ(wd.candidates, 3);
    EXPECT_EQ(wd.candidates_before, 4);
    // The 30 votes split 10 and 20, making 50 + 10 = 60 and 100 + 20 = 120; sorting comes
    // afterwards. The emptied candidate stays in the row with 0 votes, just past the count of 3,
    // which is why the loop reads four places.
    const int32_t votes[] = {120, 90, 60, 0};
    const int32_t sources[] = {1, 2, 0, 3};
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(ed.work_candidates[0][0][c].votes, votes[c]) << c;
        EXPECT_EQ(ed.work_sources[0][0][c].source_position, sources[c]) << c;
    }
    EXPECT_EQ(ed.total_candidates[2], 3);
    EXPECT_EQ(ed.total_votes[2], 270);
    EXPECT_EQ(ed.party_stats[0].candidate_count, 3);
    // Consolidation moves votes only within the party, so its sum stays 50 + 100 + 30.
    EXPECT_EQ(ed.party_stats[0].base_votes, 180);
}

TEST(Setup1993, KeepsTheVotesBeforeTheBordaTransform)
{
    Session s;
    ElectionData& ed = s.ed();
    set_md_district(ed, 0, 0, 2, {{100, 0}, {80, 0}, {60, 2}});
    choose_type(s, 2, "2", "-1"); // W 1, r 1.0
    // Ruling voters give their second preference to the other ruling candidate.
    EXPECT_EQ(ed.work_candidates[0][0][0].votes, 280);
    EXPECT_EQ(ed.work_candidates[0][0][0].votes_before, 100);
    EXPECT_EQ(ed.work_candidates[0][0][1].votes, 260);
    EXPECT_EQ(ed.work_candidates[0][0][1].votes_before, 80);
    EXPECT_EQ(ed.work_candidates[0][0][2].votes, 120);
    EXPECT_EQ(ed.district_stats[0][0].base_votes, 240);
}

TEST(Setup1993, ClampsHandEditedCountsToTheTable)
{
    Session s;
    ElectionData& ed = s.ed();
    set_md_district(
        ed, 0, 0, 3,
        {{10, 0}, {9, 0}, {8, 0}, {7, 0}, {6, 0}, {5, 0}, {4, 0}, {3, 0}, {2, 0}, {1, 0}, {1, 2}, {1, 10}});
    // Set after set_md_district, which writes a count matching its list. The row has 12 entries,
    // so 40 must be cut to 12, and the -3 below must read as an empty district.
    ed.md_districts[0][0].candidates = 40;
    ed.md_districts[0][1] = MdDistrict{2, -3};
    choose_type(s, 2, "2.5", "1");
    // Checks the count before consolidation, because a limit of 1 may lower the final one.
    EXPECT_EQ(ed.work_districts[0][0].candidates_before, 12);
    EXPECT_EQ(ed.work_districts[0][1].candidates, 0);
    EXPECT_EQ(ed.candidate_list.size(), static_cast<size_t>(ed.total_candidates[2]));
}

} // namespace
} // namespace quorix
