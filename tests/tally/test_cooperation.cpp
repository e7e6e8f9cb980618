// Opposition cooperation: pooling on the strongest opposition candidate.
#include <gtest/gtest.h>

#include <vector>

#include "tally/blocs.h"
#include "tally/single_member.h"
#include "tally_fixture.h"

namespace quorix {
namespace {

struct CooperationCase
{
    const char* name;
    std::vector<int32_t> votes;
    std::vector<int32_t> parties;
    std::vector<int32_t> expected;
};

TEST(OppositionCooperation, PoolsOppositionVotes)
{
    // The blocs of 2014: codes 0 and 1 ruling, 2..9 opposition.
    const PartyBlocs blocs(profile_2014());
    const CooperationCase cases[] = {
        {"worked district", {100, 80, 30, 10}, {0, 2, 5, 10}, {100, 110, 0, 10}},
        {"equal top votes pool on the lower position", {50, 40, 40, 5}, {0, 3, 2, 6}, {50, 85, 0, 0}},
        {"only opposition candidate without votes", {70, 0, 20}, {0, 2, 10}, {70, 0, 20}},
        {"opposition with no votes at all", {70, 0, 0}, {1, 2, 9}, {70, 0, 0}},
        {"no opposition", {70, 20}, {0, 10}, {70, 20}},
        {"sums beyond int32 saturate", {2'000'000'000, 2'000'000'000}, {2, 4}, {INT32_MAX, 0}},
    };
    for (const CooperationCase& c : cases) {
        const int n = static_cast<int>(c.votes.size());
        std::vector<int32_t> out(c.votes.size(), -99);
        opposition_cooperation(blocs, c.votes.data(), c.parties.data(), out.data(), n);
        EXPECT_EQ(out, c.expected) << c.name;
    }
}

TEST(OppositionCooperation, TiedTopResultsElectTheLowerPosition)
{
    // Two opposition candidates with equal votes: the first one collects, and
    // in tally type 1 it beats the ruling candidate.
    test::Session s;
    test::set_sd_district(s.ed(), 0, 0, {{60, 0}, {40, 2}, {40, 3}});
    test::choose_type(s, 0, "0");
    test::press_command(s, 1, 1);
    const StatsRecord& district = s.ed().district_stats[0][0];
    EXPECT_EQ(district.elected[1], 1);
    EXPECT_EQ(s.ed().candidate_list[1].score[1], 80);
    EXPECT_EQ(s.ed().party_stats[2].elected[1], 1);
    EXPECT_EQ(s.ed().party_stats[3].elected[1], 0);

    // Equal results between different blocs: the lower position wins too.
    test::set_sd_district(s.ed(), 0, 0, {{80, 0}, {40, 2}, {40, 3}});
    test::choose_type(s, 0, "0");
    test::press_command(s, 1, 1);
    EXPECT_EQ(s.ed().district_stats[0][0].elected[1], 0);
}

} // namespace
} // namespace quorix
