// Election type 0: the set-up and the runs of the single-member tally.
#include <gtest/gtest.h>

#include "tally/single_member.h"
#include "tally_fixture.h"

namespace quorix {
namespace {

using test::choose_type;
using test::press_command;
using test::Session;
using test::set_sd_district;

TEST(SetupSingleMember, BuildsListsMembersAndExpectedSeats)
{
    Session s;
    ElectionData& ed = s.ed();
    // Each pair is votes and party code, listed in position order.
    set_sd_district(ed, 0, 0, {{60, 0}, {40, 2}});
    set_sd_district(ed, 0, 1, {{90, 2}, {10, 0}});
    set_sd_district(ed, 0, 2, {{20, 10}, {80, 0}});
    set_sd_district(ed, 0, 3, {{50, 0}, {50, 0}});
    // A hand-edited count beyond the six vote slots reads only those six.
    set_sd_district(ed, 1, 0, {{6, 3}, {5, 3}, {4, 3}, {3, 3}, {2, 3}, {1, 3}});
    ed.sd_candidates[1][0] = 9;
    choose_type(s, 0, "2.5");

    EXPECT_EQ(ed.TY, 0);
    EXPECT_EQ(ed.total_seats[0], 295);
    EXPECT_EQ(ed.work_districts[1][0].candidates, 6);
    // Four districts with two candidates and one with six give 14; the count of 9 set by hand adds
    // none.
    ASSERT_EQ(ed.candidate_list.size(), 14u);
    EXPECT_EQ(ed.total_candidates[0], 14);
    // The list and the district table refer to each other: a record names its prefecture, district
    // and position, and the entry found there must hold the record's own index.
    for (size_t i = 0; i < ed.candidate_list.size(); ++i) {
        const CandidateRecord& r = ed.candidate_list[i];
        EXPECT_EQ(ed.work_candidates[r.prefecture][r.district][r.position].global_index,
                  static_cast<int32_t>(i));
    }
    EXPECT_EQ(ed.independent_candidates[0], 1);
    // Party 0 by vote share in its district: 0.8, 0.6, 0.5, 0.5 (walking order kept), 0.1.
    EXPECT_EQ(ed.party_stats[0].members, (std::vector<int32_t>{5, 0, 6, 7, 3}));
    EXPECT_EQ(ed.party_stats[0].member_count, 5);
    // The members are indices into candidate_list: 2 has 90 of 100 votes, 1 has 40 of 100.
    EXPECT_EQ(ed.party_stats[2].members, (std::vector<int32_t>{2, 1}));
    EXPECT_EQ(ed.party_stats[0].votes, 250);
    EXPECT_EQ(ed.party_stats[0].base_votes, 250);
    EXPECT_EQ(ed.party_stats[0].candidate_count, 5);
    // The party's share of the whole vote times the 295 seats: 400 votes in prefecture 0 plus 21
    // in prefecture 1 make 421, so about 175.2 seats, although only five districts have
    // candidates.
    EXPECT_DOUBLE_EQ(ed.party_stats[0].expected_seats, 250.0 * 295 / 421);
    EXPECT_EQ(ed.district_stats[0][3].votes, 100);
    EXPECT_EQ(ed.district_stats[0][3].base_votes, 100);
    EXPECT_EQ(ed.district_stats[0][3].candidates_before, 2);
}

// Districts of the fixture used by the run tests: three with winners under every type.
void fill_three_districts(ElectionData& ed)
{
    // Under type 1 party 2 overtakes the leader here, 110 against 100, and party 3 does so in the
    // next district, 95 against 90.
    set_sd_district(ed, 0, 0, {{100, 0}, {80, 2}, {30, 5}, {10, 10}});
    set_sd_district(ed, 0, 1, {{90, 0}, {50, 3}, {45, 2}});
    set_sd_district(ed, 2, 3, {{70, 1}, {60, 10}});
}

TEST(TallySingleMember, ASecondRunStartsFromZero)
{
    Session s;
    fill_three_districts(s.ed());
    choose_type(s, 0, "2.5");
    const ElectionData& ed = s.ed();

    press_command(s, 1, 1);
    // Copied by value, because ed refers to the live record that the second run overwrites.
    int32_t first_seats[kParties];
    int32_t first_totals[kParties];
    for (int p = 0; p < kParties; ++p) {
        first_seats[p] = ed.party_stats[p].elected[1];
        first_totals[p] = ed.party_stats[p].tally_total[1];
    }
    press_command(s, 1, 1);
    for (int p = 0; p < kParties; ++p) {
        EXPECT_EQ(ed.party_stats[p].elected[1], first_seats[p]) << p;
        EXPECT_EQ(ed.party_stats[p].tally_total[1], first_totals[p]) << p;
    }
    // Fixed figures as well, since two equally wrong runs would agree with each other.
    EXPECT_EQ(ed.party_stats[2].elected[1], 1); // 80 + 30
    EXPECT_EQ(ed.party_stats[3].elected[1], 1); // 50 + 45
    // 90 + 50 + 45: under type 1 votes move between candidates, but the district's total stays the
    // same.
    EXPECT_EQ(ed.district_stats[0][1].tally_total[1], 185);

    // After type 4 and then type 1, the district and party slots of types 2..4
    // read 0 while the candidates keep the type-4 outcome.
    press_command(s, 1, 4);
    const int32_t score4 = ed.candidate_list[1].score[4];
    press_command(s, 1, 1);
    // A 0 in a district's elected slot here means that the type was not run, yet the first
    // candidate winning also reads 0. The slot is only meaningful for types up to the last one
    // run.
    for (int t = 2; t < kTallyTypes; ++t) {
        EXPECT_EQ(ed.district_stats[0][0].elected[t], 0) << t;
        EXPECT_EQ(ed.district_stats[0][0].elected_votes[t], 0) << t;
        EXPECT_EQ(ed.district_stats[0][0].tally_total[t], 0) << t;
        for (const StatsRecord& party : ed.party_stats) {
            EXPECT_EQ(party.elected[t], 0) << t;
            EXPECT_EQ(party.tally_total[t], 0) << t;
        }
    }
    EXPECT_EQ(ed.candidate_list[1].score[4], 273);
    EXPECT_EQ(score4, 273);
    EXPECT_EQ(ed.candidate_list[1].elected[4], 1);
}

TEST(TallySingleMember, TypeTwoComputesTypesZeroToTwoOnly)
{
    Session s;
    fill_three_districts(s.ed());
    choose_type(s, 0, "2.5");
    s.win.clear_boxes();
    press_command(s, 1, 2);
    const std::vector<std::string> messages = s.win.message_texts();
    // Only three of the 295 districts have candidates, so a notice about unfilled seats comes
    // before the closing message.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_TRUE(test::is_unfilled_notice(messages[0])) << messages[0];
    EXPECT_EQ(messages[1], "集計は終了しました");
    const StatsRecord& district = s.ed().district_stats[0][0];
    // More than the 220 votes cast in the district, so under type 2 this total is not a plain sum
    // of votes.
    EXPECT_EQ(district.tally_total[2], 496);
    EXPECT_EQ(district.tally_total[3], 0);
    EXPECT_EQ(district.tally_total[4], 0);
    // This is 0 because no type 4 run came before in this session; an earlier one would have left
    // its score in place.
    EXPECT_EQ(s.ed().candidate_list[0].score[3], 0);
}

TEST(TallySingleMember, DistrictsWithoutVotesOrCandidatesHaveNoWinner)
{
    Session s;
    ElectionData& ed = s.ed();
    set_sd_district(ed, 0, 0, {{100, 0}, {80, 2}});
    // A candidate needs more than 0 votes to win, so being first among zeros or among negative
    // counts is not enough.
    set_sd_district(ed, 0, 1, {{0, 0}, {0, 2}, {0, 10}});
    set_sd_district(ed, 0, 2, {{-5, 0}, {-1, 3}}); // hand-edited negative votes
    // District (0, 3) and all others: no candidates.
    choose_type(s, 0, "2.5");
    press_command(s, 1, 4);

    for (int t = 0; t < kTallyTypes; ++t) {
        EXPECT_NE(ed.district_stats[0][0].elected[t], kNoWinner) << t;
        for (int d = 1; d <= 3; ++d) {
            EXPECT_EQ(ed.district_stats[0][d].elected[t], kNoWinner) << t << " " << d;
            EXPECT_EQ(ed.district_stats[0][d].elected_votes[t], 0) << t << " " << d;
        }
        int32_t seats = 0;
        for (const StatsRecord& party : ed.party_stats)
            seats += party.elected[t];
        EXPECT_EQ(seats, 1) << t;
        int32_t elected = 0;
        // The same single winner seen from the candidates, whose elected slots are flags of 0 or
        // 1.
        for (const CandidateRecord& r : ed.candidate_list)
            elected += r.elected[t];
        EXPECT_EQ(elected, 1) << t;
    }
    // -5 + -1: negative votes still enter the district's total, although nobody wins.
    EXPECT_EQ(ed.district_stats[0][2].tally_total[0], -6);
}

TEST(TallySingleMember, HugeVotesSaturateTheSums)
{
    Session s;
    ElectionData& ed = s.ed();
    // 3.5 billion votes here and 4 billion for party 0 over both districts exceed INT32_MAX
    // (2147483647), so the sums must stop there instead of turning negative.
    set_sd_district(ed, 0, 0, {{2'000'000'000, 0}, {1'500'000'000, 2}});
    set_sd_district(ed, 0, 1, {{2'000'000'000, 0}});
    choose_type(s, 0, "2.5");
    press_command(s, 1, 4);
    EXPECT_EQ(ed.district_stats[0][0].votes, INT32_MAX);
    EXPECT_EQ(ed.party_stats[0].votes, INT32_MAX);
    EXPECT_EQ(ed.district_stats[0][0].tally_total[0], INT32_MAX);
    EXPECT_EQ(ed.party_stats[0].tally_total[2], INT32_MAX);
    // Both winners are still found, although the totals have reached their limit.
    EXPECT_EQ(ed.party_stats[0].elected[2], 2);
    // 1073741823, less than the winner's 2000000000 loaded votes; two such figures still fit in 32
    // bits.
    EXPECT_EQ(ed.district_stats[0][0].elected_votes[2], INT32_MAX / 2);
}

} // namespace
} // namespace quorix
