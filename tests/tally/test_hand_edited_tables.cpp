// Source tables with any content (as a hand edit could leave them): every
// election type and tally stays inside its tables and keeps its records
// consistent. Run under the sanitizers this also shows that no arithmetic
// overflows.
#include <gtest/gtest.h>

#include <random>

#include "tally/multi_member.h"
#include "tally/single_member.h"
#include "tally_fixture.h"

namespace quorix {
namespace {

using test::choose_type;
using test::press_command;

// Counts are drawn apart from the candidates, and every slot is filled, so a count of 0 or below
// sits over slots that still hold votes. The same seed repeats the same tables, since braces
// evaluate their draws left to right.
void fill_randomly(ElectionData& ed, std::mt19937& rng, int max_sd_candidates)
{
    std::uniform_int_distribution<int32_t> any_votes(INT32_MIN, INT32_MAX);
    std::uniform_int_distribution<int32_t> small_votes(-10, 100000);
    // Reaches codes below 0 as well as the independents from 10 up.
    std::uniform_int_distribution<int32_t> party(-2, 13);
    std::uniform_int_distribution<int32_t> sd_count(-3, max_sd_candidates);
    std::uniform_int_distribution<int32_t> md_count(-3, 15);
    std::uniform_int_distribution<int32_t> seats(-2, 12);
    // About one vote in five comes from the whole int32 range, so sums of a few candidates can
    // leave that range.
    std::bernoulli_distribution huge(0.2);
    auto votes = [&] { return huge(rng) ? any_votes(rng) : small_votes(rng); };
    for (int k = 0; k < kPrefectures; ++k) {
        for (int d = 0; d < kSdMaxDistricts; ++d) {
            ed.sd_candidates[k][d] = sd_count(rng);
            for (SdVote& v : ed.sd_votes[k][d])
                v = SdVote{votes(), party(rng)};
        }
        for (int d = 0; d < kMdMaxDistricts; ++d) {
            ed.md_districts[k][d] = MdDistrict{seats(rng), md_count(rng)};
            for (MdVote& v : ed.md_votes[k][d])
                v = MdVote{votes(), party(rng), 0};
        }
    }
}

// Needs a conversion that succeeded, because TY indexes the totals. A failed ASSERT leaves only
// this helper; the calling test goes on.
void expect_consistent(const ElectionData& ed)
{
    const int e = ed.TY;
    ASSERT_EQ(ed.candidate_list.size(), static_cast<size_t>(ed.total_candidates[e]));
    for (size_t i = 0; i < ed.candidate_list.size(); ++i) {
        const CandidateRecord& r = ed.candidate_list[i];
        // The way back from slot to list entry: two entries naming the same slot would fail here,
        // as it holds one index.
        ASSERT_EQ(ed.work_candidates[r.prefecture][r.district][r.position].global_index,
                  static_cast<int32_t>(i));
    }
    for (int k = 0; k < kPrefectures; ++k) {
        ASSERT_EQ(static_cast<int>(ed.district_stats[k].size()), ed.district_count[e][k]);
        for (int d = 0; d < ed.district_count[e][k]; ++d) {
            ASSERT_GE(ed.work_districts[k][d].candidates, 0);
            ASSERT_LE(ed.work_districts[k][d].candidates, kWorkMaxCandidates);
        }
    }
}

TEST(HandEditedTables, EveryTypeStaysInsideItsTables)
{
    // Twelve seeds run once through all combinations of the remainders by 2, 3 and 4 that choose
    // the inputs below.
    for (unsigned seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        test::Session s;
        ElectionData& ed = s.ed();
        // Up to 3 candidates a district makes every merge fit; up to 9 makes
        // some too large for a working district.
        fill_randomly(ed, rng, seed % 2 ? 3 : 9);

        choose_type(s, 0, seed % 3 ? "2.5" : "4");
        expect_consistent(ed);
        press_command(s, 1, 4);
        for (int k = 0; k < kPrefectures; ++k) {
            for (int d = 0; d < ed.district_count[0][k]; ++d) {
                for (int t = 0; t < kTallyTypes; ++t) {
                    const int32_t w = ed.district_stats[k][d].elected[t];
                    // A winner is a position in its working district; with 0 candidates only
                    // kNoWinner passes.
                    ASSERT_TRUE(w == kNoWinner || (w >= 0 && w < ed.work_districts[k][d].candidates));
                }
            }
        }

        const char* cvs[] = {"-1", "0", "1", "99"}; // 99: the highest Cv the window takes
        // Drops the messages of the type 0 steps, so that the refusal below must be the only one.
        s.win.clear_boxes();
        choose_type(s, 1, "1.5", cvs[seed % 4]);
        int k = 0, d = 0, n = 0;
        // Also sets k, d and n, from which the expected message is built.
        ASSERT_EQ(find_oversized_merge(ed, k, d, n), seed % 2 == 0);
        if (seed % 2 == 0) {
            EXPECT_EQ(s.win.message_texts(), std::vector<std::string>{oversized_merge_message(15, k, d, n)});
            // A refused conversion leaves the earlier type in force.
            EXPECT_EQ(ed.TY, 0);
        } else {
            EXPECT_EQ(ed.TY, 1);
            EXPECT_EQ(ed.total_seats[1], 295);
            expect_consistent(ed);
        }

        // Must succeed for every seed, also right after a refused type 1. The Cv is the next in
        // the list: seed 3 takes "99" above and "-1" here.
        choose_type(s, 2, "3.25", cvs[(seed + 1) % 4]);
        EXPECT_EQ(ed.TY, 2);
        expect_consistent(ed);
    }
}

} // namespace
} // namespace quorix
