// Methods 3 to 5: trial seat counts of equal priority and the two-step methods.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>

#include "alloc/methods.h"
#include "app/dialog_runs.h"
#include "data/election_data.h"
#include "support/alloc_fixture.h"

namespace quorix::test {
namespace {

// 59 districts of 1000 votes (5 seats each, 295 in all), one party. The
// district engine gives every district 5 seats; the party engine takes the
// 295 best candidates nationally: the strong sixth candidates of the S
// districts instead of the weak fifth of the W districts. The two agree on
// 280 candidates.
AllocElection agreed_on_280()
{
    const std::vector<Cand> w = {{300, 0}, {250, 0}, {240, 0}, {150, 0}, {40, 0}, {10, 0}, {10, 0}};
    const std::vector<Cand> s = {{300, 0}, {250, 0}, {200, 0}, {105, 0}, {62, 0}, {61, 0}, {22, 0}};
    const std::vector<Cand> n = {{300, 0}, {250, 0}, {200, 0}, {150, 0}, {50, 0}, {30, 0}, {20, 0}};
    AllocElection e;
    for (int i = 0; i < 15; ++i)
        e.district(0, 5, w);
    for (int i = 0; i < 15; ++i)
        e.district(1, 5, s);
    for (int i = 0; i < 29; ++i)
        e.district(i < 25 ? 2 : 3, 5, n);
    return e;
}

struct Trial
{
    int32_t seats;
    int32_t common;
};

std::vector<Trial> trials(const std::vector<std::string>& texts)
{
    std::vector<Trial> out;
    for (const std::string& t : texts) {
        Trial trial{};
        int total = 0;
        if (std::sscanf(t.c_str(), "Scn,ComOk=%d,%d/for=%d", &trial.seats, &trial.common, &total) == 3)
            out.push_back(trial);
    }
    return out;
}

TEST(EqualPriority, TrialSeatsRiseByHalfOfTheMissingCommonWinners)
{
    AllocSession s(agreed_on_280(), 3);
    run_allocation_method(*s.dlg, 3);

    int common = 0;
    for (const CandidateRecord& rec : s.ed().candidate_list)
        common += rec.elected[1] == 1 && rec.elected[2] == 1;
    ASSERT_EQ(common, 280);
    // 295 + 15/2 = 302, then + 8/2, + 4/2, + 2/2, and + 1 (at least one).
    const std::vector<Trial> seen = trials(s.texts());
    const std::vector<std::pair<int, int>> expected = {
        {302, 287}, {306, 291}, {308, 293}, {309, 294}, {310, 295}};
    ASSERT_EQ(seen.size(), expected.size());
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].seats, expected[i].first) << i;
        EXPECT_EQ(seen[i].common, expected[i].second) << i;
    }
    EXPECT_EQ(s.texts()[s.texts().size() - 2], "Scn,ComOk=310,295/for=295\n(区,党)only=(15,15)");
    EXPECT_EQ(s.texts().back(), "2:集計最終結果,共通当選/仮定数=295/310,目標当選=295");
    EXPECT_EQ(s.elected_count(3), 295);
    // The candidates that were common one short of the total are marked.
    int marked = 0;
    for (const CandidateRecord& rec : s.ed().candidate_list)
        marked += rec.common_before;
    EXPECT_EQ(marked, 294);
    // One-sided winners of the last trial: the S districts' sixth (party side)
    // and the W districts' sixth (district side).
    EXPECT_EQ(s.ed().district_stats[0][0].one_side[0], 1);
    EXPECT_EQ(s.ed().district_stats[1][0].one_side[0], 0);
    EXPECT_EQ(s.ed().party_stats[0].one_side[0], 15);
}

// Common winners at step 3: 4 of 5; trial 6: 4 again (marked), trial 7: 6.
AllocElection jumps_past_the_total()
{
    AllocElection e;
    e.district(0, 2, {{100, 0}, {95, 0}, {45, 2}, {20, 0}})
        .district(0, 2, {{60, 2}, {35, 1}, {15, 0}, {5, 0}})
        .district(1, 1, {{55, 0}, {30, 1}, {20, 1}, {15, 0}});
    return e;
}

TEST(EqualPriority, OneCommonWinnerTooManyDropsTheFirstNewOne)
{
    AllocSession s(jumps_past_the_total(), 3);
    run_allocation_method(*s.dlg, 3);
    EXPECT_EQ(s.texts(), (std::vector<std::string>{
                             "選挙区/政党(50%/50%)までの集計をします。OK?(y/n)",
                             "Step0終了",
                             "Step1終了",
                             "Step2終了,tcn=5",
                             "Scn,ComOk=6,4/for=5\n(区,党)only=(2,2)",
                             "Scn,ComOk=7,6/for=5\n(区,党)only=(1,1)",
                             "Scn,ComOk=7,5/for=5\n(区,党)only=(1,1)",
                             "2:集計最終結果,共通当選/仮定数=5/7,目標当選=5",
                         }));
    // Common at 7: 100, 95, 45, 20 | 60 | 55. The first one that was not
    // common at 6 is 45; it is dropped.
    std::vector<int> codes;
    for (const CandidateRecord& rec : s.ed().candidate_list)
        codes.push_back(rec.elected[3]);
    EXPECT_EQ(codes, (std::vector<int>{1, 1, 0, 1, 1, 3, 0, 0, 1, 2, 0, 0}));
    EXPECT_EQ(s.elected_count(3), 5);
    EXPECT_EQ(s.ed().district_stats[0][0].elected[3], 3);
}

TEST(EqualPriority, WithoutATrialOneShortTheLastShortMarkingDecides)
{
    // Step 3 already has 2 of 3 common winners; the first trial (4 seats)
    // has 4. The marking of step 3 stands in for the missing trial.
    AllocElection e;
    e.district(0, 2, {{60, 0}, {25, 0}, {15, 0}}).district(0, 1, {{50, 0}, {30, 0}, {20, 0}});
    AllocSession s(e, 3, true);
    run_allocation_method(*s.dlg, 3);
    std::vector<int> codes;
    for (const CandidateRecord& rec : s.ed().candidate_list)
        codes.push_back(rec.elected[3]);
    // 60 and 50 were common before; 25 is the first new one and is dropped.
    EXPECT_EQ(codes, (std::vector<int>{1, 0, 0, 1, 1, 0}));
    EXPECT_EQ(s.elected_count(3), 3);
    EXPECT_EQ(s.texts().back(), "Scn,ComOk=4,3/for=3\n(区,党)only=(0,0)");
}

TEST(EqualPriority, TrialThatTheCandidatesCannotFillEndsTheSearch)
{
    AllocElection e;
    e.district(0, 4, {{60, 0}, {25, 2}}).district(1, 3, {{50, 0}, {30, 5}, {20, 0}});
    AllocSession s(e, 3, true);
    run_allocation_method(*s.dlg, 3);
    const std::vector<std::string> texts = s.texts();
    // 5 candidates for 7 seats: the first trial asks for 8.
    EXPECT_NE(std::find(texts.begin(), texts.end(), "(c0,c1,WST.Scn)=(5,5,8)"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "EditCAN=NG:(Scn,GST.Scn)=(5,7)@Sta=3"), texts.end());
    EXPECT_EQ(texts.back(), "EditCAN=NG:(Scn,GST.Scn)=(5,7)@Sta=3");
    EXPECT_EQ(s.elected_count(3), 5);
    // The same run, straight on the election: the status tells what went wrong.
    AllocSession again(e, 3, true);
    RecordingLog log;
    MethodParams params;
    params.chosen_method = 3;
    params.fast_mode = true;
    const MethodStatus status = equal_priority(again.ed(), params, log);
    EXPECT_TRUE(status.trial_failed);
    EXPECT_EQ(status.count_mismatch, 4); // methods 0..3 each fill 5 of 7 seats
    // The log is what the dialog showed after its question.
    EXPECT_EQ(log.texts, std::vector<std::string>(texts.begin() + 1, texts.end()));
}

TEST(TwoStepMethods, InitialShareThenTheRest)
{
    const struct
    {
        int32_t Fdn;
        int32_t first;
    } cases[] = {{50, 147}, {100, 295}, {0, 0}};
    for (const auto& c : cases) {
        AllocSession s(agreed_on_280(), 5);
        s.ed().Fdn = c.Fdn;
        s.ed().initial_seats = c.Fdn * 295 / 100;
        run_allocation_method(*s.dlg, 5);
        const int32_t rest = 295 - c.first;

        int codes4[4] = {}, codes5[4] = {};
        for (const CandidateRecord& rec : s.ed().candidate_list) {
            ++codes4[rec.elected[4]];
            ++codes5[rec.elected[5]];
        }
        EXPECT_EQ(codes4[2], c.first) << c.Fdn; // district step first
        EXPECT_EQ(codes4[3], rest) << c.Fdn;
        EXPECT_EQ(codes5[3], c.first) << c.Fdn; // party step first
        EXPECT_EQ(codes5[2], rest) << c.Fdn;
        EXPECT_EQ(s.elected_count(4), 295) << c.Fdn;
        EXPECT_EQ(s.elected_count(5), 295) << c.Fdn;

        const std::vector<std::string> texts = s.texts();
        const auto has = [&](const std::string& t) {
            return std::find(texts.begin(), texts.end(), t) != texts.end();
        };
        char line[200];
        std::snprintf(line, sizeof line, "4:選挙区→政党：選挙区当選分/割当定員=%d/%d", c.first, c.first);
        EXPECT_TRUE(has(line)) << line;
        std::snprintf(line, sizeof line, "4:選挙区→政党：政党当選分=%d,割当定員=%d,sd=0", rest, rest);
        EXPECT_TRUE(has(line)) << line;
        std::snprintf(line, sizeof line, "5:政党→選挙区：政党当選分/割当定員=%d/%d", c.first, c.first);
        EXPECT_TRUE(has(line)) << line;
        std::snprintf(line, sizeof line, "5:政党→選挙区：選挙区当選分=%d,割当定員=%d,sd=0", rest, rest);
        EXPECT_TRUE(has(line)) << line;
        EXPECT_EQ(texts.back(), "全て完了しました") << c.Fdn;

        // One-sided counts: district side and party side of each method.
        int district4 = 0, district5 = 0;
        for (int k = 0; k < 4; ++k) {
            for (const StatsRecord& st : s.ed().district_stats[k]) {
                district4 += st.one_side[1];
                district5 += st.one_side[2];
            }
        }
        EXPECT_EQ(district4, c.first) << c.Fdn;
        EXPECT_EQ(district5, rest) << c.Fdn;
        EXPECT_EQ(s.ed().party_stats[0].one_side[1], rest) << c.Fdn;
        EXPECT_EQ(s.ed().party_stats[0].one_side[2], c.first) << c.Fdn;
        EXPECT_EQ(s.ed().party_stats[0].elected[4], 295) << c.Fdn;
    }
}

// Generated elections where engines do need more than one pass: districts
// with fewer candidates than a share gives them, and independents strong
// enough for two seats.
AllocElection generated_election(std::mt19937& random)
{
    AllocElection election;
    const int districts = 3 + static_cast<int>(random() % 12);
    for (int d = 0; d < districts; ++d) {
        const int32_t seats = 1 + static_cast<int32_t>(random() % 4);
        const int count = 1 + static_cast<int>(random() % 6);
        std::vector<Cand> candidates;
        for (int c = 0; c < count; ++c) {
            const bool independent = random() % 8 == 0;
            const int32_t votes = static_cast<int32_t>(random() % (independent ? 4000 : 1000));
            candidates.push_back({votes, independent ? kIndependent : static_cast<int32_t>(random() % 4)});
        }
        std::sort(candidates.begin(), candidates.end(),
                  [](const Cand& a, const Cand& b) { return a.votes > b.votes; });
        election.district(d % 5, seats, candidates);
    }
    return election;
}

// One generated election built twice, with a log each, for two runs to
// compare: method parameters without step logs, half the seats first in
// methods 4 and 5.
struct TwinRuns
{
    explicit TwinRuns(const AllocElection& election)
    {
        election.build(*first);
        election.build(*second);
        params.fast_mode = true;
        params.initial_seats = first->total_seats[1] / 2;
    }
    std::unique_ptr<ElectionData> first = std::make_unique<ElectionData>();
    std::unique_ptr<ElectionData> second = std::make_unique<ElectionData>();
    MethodParams params;
    RecordingLog first_log;
    RecordingLog second_log;
};

// Counting only the seats fills fewer records: every method must elect as
// it does when every count is made, with the same logs and alarms.
TEST(Methods, CountingOnlyTheSeatsElectsAsCountingEverything)
{
    std::mt19937 random(5);
    for (int round = 0; round < 300; ++round) {
        TwinRuns runs(generated_election(random));
        const ElectionData* const all = runs.first.get();
        const ElectionData* const seats = runs.second.get();
        const MethodStatus counted = party_then_district(*runs.first, runs.params, runs.first_log);
        runs.params.counts = Counts::seats;
        const MethodStatus seats_only = party_then_district(*runs.second, runs.params, runs.second_log);
        SCOPED_TRACE("round " + std::to_string(round));
        EXPECT_EQ(seats_only.engine_alarms, counted.engine_alarms);
        EXPECT_EQ(seats_only.count_mismatch, counted.count_mismatch);
        EXPECT_EQ(seats_only.trial_failed, counted.trial_failed);
        EXPECT_EQ(runs.second_log.texts, runs.first_log.texts);
        for (size_t g = 0; g < all->candidate_list.size(); ++g) {
            for (int m = 0; m < kSlots; ++m) {
                EXPECT_EQ(seats->candidate_list[g].elected[m], all->candidate_list[g].elected[m])
                    << g << " " << m;
                EXPECT_EQ(seats->candidate_list[g].score[m], all->candidate_list[g].score[m])
                    << g << " " << m;
            }
        }
        for (int q = 0; q < kParties; ++q) {
            for (int m = 0; m < kSlots; ++m)
                EXPECT_EQ(seats->party_stats[q].elected[m], all->party_stats[q].elected[m]) << q << " " << m;
        }
        if (HasFailure())
            return;
    }
}

// Followed by method 4, method 3 must elect as it does alone, on generated
// elections where trials do need more passes: districts with fewer
// candidates than a trial gives them, and independents strong enough for two
// seats.
TEST(EqualPriority, FollowedByMethod4ElectsAsItDoesAlone)
{
    std::mt19937 random(3);
    for (int round = 0; round < 300; ++round) {
        TwinRuns runs(generated_election(random));
        const ElectionData* const alone = runs.first.get();
        const ElectionData* const followed = runs.second.get();
        const std::vector<std::string>& alone_log = runs.first_log.texts;
        const std::vector<std::string>& followed_log = runs.second_log.texts;
        const MethodStatus by_itself = equal_priority(*runs.first, runs.params, runs.first_log);
        const MethodStatus with_4 = district_then_party(*runs.second, runs.params, runs.second_log);
        SCOPED_TRACE("round " + std::to_string(round));
        EXPECT_EQ(by_itself.trial_failed, with_4.trial_failed);
        EXPECT_EQ(by_itself.common_overshoot, with_4.common_overshoot);
        // What method 3 logs comes first in the longer run's log.
        ASSERT_LE(alone_log.size(), followed_log.size());
        for (size_t t = 0; t < alone_log.size(); ++t)
            EXPECT_EQ(alone_log[t], followed_log[t]);
        for (size_t g = 0; g < alone->candidate_list.size(); ++g) {
            EXPECT_EQ(alone->candidate_list[g].elected[3], followed->candidate_list[g].elected[3]) << g;
            EXPECT_EQ(alone->candidate_list[g].score[3], followed->candidate_list[g].score[3]) << g;
        }
        for (int q = 0; q < kParties; ++q) {
            const StatsRecord& a = alone->party_stats[q];
            const StatsRecord& b = followed->party_stats[q];
            EXPECT_EQ(a.elected[3], b.elected[3]) << "party " << q;
            EXPECT_EQ(a.tally_total[3], b.tally_total[3]) << "party " << q;
            EXPECT_EQ(a.one_side[0], b.one_side[0]) << "party " << q;
            EXPECT_EQ(a.one_side_capped[0], b.one_side_capped[0]) << "party " << q;
        }
        if (HasFailure())
            return;
    }
}

} // namespace
} // namespace quorix::test
