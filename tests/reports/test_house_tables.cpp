// The district votes a House without list votes is measured on: each party's
// votes in the source votes the run decided on, after its swing.
#include <gtest/gtest.h>

#include <memory>

#include "reports/election_runs.h"
#include "reports/house_tables.h"
#include "support/test_support.h"
#include "tally/source_swing.h"

namespace quorix {
namespace {

// Each party code's votes in the 1993 multi-member votes of `ed`, added up
// candidate by candidate.
PartyVotes multi_member_votes_by_hand(const ElectionData& ed)
{
    PartyVotes votes{};
    const ElectionProfile& profile = profile_of_type(ed, 2);
    for (int k = 0; k < kPrefectures; ++k) {
        for (int d = 0; d < profile.districts[static_cast<size_t>(k)]; ++d) {
            for (int c = 0; c < ed.md_districts[k][d].candidates; ++c) {
                const MdVote& vote = ed.md_votes[k][d][c];
                if (vote.party >= 0 && vote.party < kParties)
                    votes[static_cast<size_t>(vote.party)] += vote.votes;
            }
        }
    }
    return votes;
}

TEST(DistrictPartyVotes, AreThePartiesVotesOfTheRunAfterItsSwing)
{
    const std::shared_ptr<const ElectionData> loaded = test::load_shipped_tables();
    ASSERT_TRUE(loaded);
    auto work = std::make_unique<ElectionData>();
    RunSettings settings = default_run_settings(*loaded, 2, 0);
    ASSERT_TRUE(run_election(*loaded, settings, *work).ok());
    const PartyVotes as_loaded = district_party_votes(*work, 2);
    EXPECT_EQ(as_loaded, multi_member_votes_by_hand(*loaded));

    // A swing of 5 points from the government (1993: 自民) to the others.
    settings.swing = 500;
    ASSERT_TRUE(run_election(*loaded, settings, *work).ok());
    const PartyVotes swung = district_party_votes(*work, 2);
    EXPECT_EQ(swung, multi_member_votes_by_hand(*work));
    EXPECT_LT(swung[0], as_loaded[0]);
    EXPECT_EQ(swung[0], source_bloc_votes(*work, 2, ruling_bloc_of(profile_of_type(*loaded, 2))).bloc);
}

} // namespace
} // namespace quorix
