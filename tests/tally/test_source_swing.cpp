// The swing applied to an election record's source votes: which table each
// type swings, the shares of the two sides, the re-ordering of the
// candidates with their whole records, one swing per district in district
// order, and the loaded record left as it was.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "data/election_profile.h"
#include "tally/source_swing.h"

namespace quorix {
namespace {

using Candidates = std::vector<std::pair<int32_t, int32_t>>; // votes, party

void set_sd(ElectionData& ed, int k, int d, const Candidates& candidates)
{
    ed.sd_candidates[k][d] = static_cast<int32_t>(candidates.size());
    for (size_t c = 0; c < candidates.size(); ++c)
        ed.sd_votes[k][d][c] = SdVote{candidates[c].first, candidates[c].second};
}

Candidates sd_of(const ElectionData& ed, int k, int d)
{
    Candidates result;
    for (int c = 0; c < ed.sd_candidates[k][d]; ++c)
        result.emplace_back(ed.sd_votes[k][d][c].votes, ed.sd_votes[k][d][c].party);
    return result;
}

struct SwungDistrict
{
    const char* name;
    Candidates loaded;
    int32_t swing; // hundredths
    Candidates expected;
};

const SwungDistrict kDistricts[] = {
    // T = 1000, M = 50: 0 gives 50; 2 and 3 receive 37.5 and 12.5, the
    // leftover vote to the lower index on equal remainders.
    {"ProportionalSharesLeftoverToLowerIndex",
     {{600, 0}, {300, 2}, {100, 3}},
     500,
     {{550, 0}, {338, 2}, {112, 3}}},
    // Two ruling candidates give 20 of M = 20 in proportion (15 and 5).
    {"LosingSideSharesInProportion", {{600, 0}, {200, 1}, {200, 5}}, 200, {{585, 0}, {220, 5}, {195, 1}}},
    // The opposition overtakes: the records are re-ordered with their parties.
    {"WinnerChangesAndIsReordered", {{500, 0}, {480, 2}, {20, 10}}, 200, {{500, 2}, {480, 0}, {20, 10}}},
    // A negative swing moves votes to the ruling bloc; independents keep theirs.
    {"NegativeSwingTowardsTheRulingBloc",
     {{400, 2}, {390, 1}, {210, 10}},
     -300,
     {{420, 1}, {370, 2}, {210, 10}}},
    // No opposition candidate: nothing moves.
    {"NoGainingSideNothingMoves", {{700, 0}, {300, 10}}, 1000, {{700, 0}, {300, 10}}},
    // The losing side holds fewer votes than the swing asks: all of it moves.
    {"NeverMoreThanTheLosingSideHas", {{900, 2}, {100, 0}}, -10000, {{1000, 0}, {0, 2}}},
};

class SourceSwing : public testing::TestWithParam<SwungDistrict>
{
};

TEST_P(SourceSwing, SwingsAndReordersACopyLeavingTheLoadedRecord)
{
    const SwungDistrict& c = GetParam();
    auto loaded = std::make_unique<ElectionData>();
    set_sd(*loaded, 0, 1, c.loaded);
    auto out = std::make_unique<ElectionData>(*loaded);
    apply_uniform_source_swing(*loaded, 1, c.swing, bloc_sides_of(profile_2014()), *out);
    EXPECT_EQ(sd_of(*out, 0, 1), c.expected);
    EXPECT_EQ(sd_of(*loaded, 0, 1), c.loaded);
    int64_t before = 0, after = 0;
    for (const auto& [votes, party] : c.loaded)
        before += votes;
    for (const auto& [votes, party] : sd_of(*out, 0, 1))
        after += votes;
    EXPECT_EQ(after, before);
}

INSTANTIATE_TEST_SUITE_P(Districts, SourceSwing, testing::ValuesIn(kDistricts),
                         [](const testing::TestParamInfo<SwungDistrict>& param_info) {
                             return param_info.param.name;
                         });

TEST(SourceSwingTable, EachDistrictTakesItsOwnSwingInPrefectureThenDistrictOrder)
{
    auto loaded = std::make_unique<ElectionData>();
    const int32_t first_prefecture = profile_2014().districts[0];
    set_sd(*loaded, 0, 0, {{600, 0}, {400, 2}});
    set_sd(*loaded, 0, first_prefecture - 1, {{600, 0}, {400, 2}});
    set_sd(*loaded, 1, 0, {{600, 0}, {400, 2}});
    std::vector<int32_t> swings(static_cast<size_t>(source_district_count(*loaded, 0)), 0);
    ASSERT_EQ(swings.size(), 295u);
    swings[static_cast<size_t>(first_prefecture)] = 1000; // the first district of prefecture 1
    auto out = std::make_unique<ElectionData>(*loaded);
    apply_source_swing(*loaded, 0, swings, bloc_sides_of(profile_2014()), *out);
    EXPECT_EQ(sd_of(*out, 0, 0), (Candidates{{600, 0}, {400, 2}}));
    EXPECT_EQ(sd_of(*out, 0, first_prefecture - 1), (Candidates{{600, 0}, {400, 2}}));
    EXPECT_EQ(sd_of(*out, 1, 0), (Candidates{{500, 0}, {500, 2}}));
}

TEST(SourceSwingTable, TypeTwoSwingsTheMultiMemberVotesWithTheirWholeRecords)
{
    auto loaded = std::make_unique<ElectionData>();
    set_sd(*loaded, 0, 0, {{600, 0}, {400, 2}});
    loaded->md_districts[0][0] = MdDistrict{2, 3};
    loaded->md_votes[0][0][0] = MdVote{500, 0, 7};
    loaded->md_votes[0][0][1] = MdVote{450, 3, 8};
    loaded->md_votes[0][0][2] = MdVote{50, 10, 9};
    auto out = std::make_unique<ElectionData>(*loaded);
    apply_uniform_source_swing(*loaded, 2, 500, bloc_sides_of(profile_1993()), *out);
    EXPECT_EQ(out->md_votes[0][0][0].votes, 500);
    EXPECT_EQ(out->md_votes[0][0][0].party, 3);
    EXPECT_EQ(out->md_votes[0][0][0].spare, 8);
    EXPECT_EQ(out->md_votes[0][0][1].votes, 450);
    EXPECT_EQ(out->md_votes[0][0][1].party, 0);
    EXPECT_EQ(out->md_votes[0][0][1].spare, 7);
    EXPECT_EQ(out->md_votes[0][0][2].votes, 50);
    // The single-member votes are not what type 2 is built from.
    EXPECT_EQ(sd_of(*out, 0, 0), (Candidates{{600, 0}, {400, 2}}));
    EXPECT_EQ(source_district_count(*out, 2), 129);
}

TEST(SourceSwingTable, TheGovernmentSwingsAgainstEveryOtherParty)
{
    // 2014: 自民 and 公明 governed; 1993: 自民 alone, though the transforms
    // count 公明 (code 1) in the ruling bloc. The independents never move.
    const struct
    {
        const ElectionProfile* profile;
        int32_t last_governing;
    } cases[] = {{&profile_2014(), 1}, {&profile_1993(), 0}};
    for (const auto& c : cases) {
        const SwingSides sides = bloc_sides_of(*c.profile);
        const PartySet ruling = ruling_bloc_of(*c.profile);
        for (int32_t code = 0; code < kSwingPartyCodes; ++code) {
            const SwingSide expected = code <= c.last_governing ? SwingSide::From
                                       : code <= 9              ? SwingSide::To
                                                                : SwingSide::Neither;
            EXPECT_EQ(sides.of(code), expected) << c.profile->year << " code " << code;
            EXPECT_EQ(ruling.contains(code), code <= c.last_governing) << c.profile->year << " code " << code;
        }
    }
}

TEST(SourceSwingTable, BlocVotesCountTheTypesOwnTable)
{
    auto ed = std::make_unique<ElectionData>();
    set_sd(*ed, 0, 0, {{600, 0}, {300, 2}, {100, 10}});
    set_sd(*ed, 3, 1, {{50, 1}, {50, 4}});
    ed->md_districts[0][0] = MdDistrict{3, 1};
    ed->md_votes[0][0][0] = MdVote{999, 0, 0};
    const BlocVoteCount single = source_bloc_votes(*ed, 1, ruling_bloc_of(profile_2014()));
    EXPECT_EQ(single.bloc, 650);
    EXPECT_EQ(single.all, 1100);
    const BlocVoteCount multi = source_bloc_votes(*ed, 2, ruling_bloc_of(profile_1993()));
    EXPECT_EQ(multi.bloc, 999);
    EXPECT_EQ(multi.all, 999);
}

} // namespace
} // namespace quorix
