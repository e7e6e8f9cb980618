// Electoral pacts in whole runs of the shipped single-member elections: one
// pact of the election's opposition at 100 % is the cooperation of the
// opposition, in every tally type, district, candidate and House seat; and
// the pacts of a run reach the swing sweep's runs and name themselves in
// the run record.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/election_series.h"
#include "app/loaded_election.h"
#include "app/scenario_record.h"
#include "app/sweep_scenario.h"
#include "data/log_sink.h"
#include "reports/election_runs.h"
#include "reports/run_record.h"
#include "tally/pacts.h"
#include "tally/single_member.h"
#include "tally/source_swing.h"

namespace quorix {
namespace {

// Callers must keep the returned election in a local while they use its tier through a raw
// pointer. A failed load is only recorded here, so the tests check the data pointer before using
// it.
LoadedElection load_type0(int32_t year)
{
    CollectingLog log;
    const ElectionLoad load =
        load_election_for_runs(std::string(QUORIX_SOURCE_DIR) + "/data/", "", year, 0, log);
    EXPECT_EQ(load.outcome, ElectionLoad::Outcome::Loaded) << year << ": " << load.error;
    return load.election;
}

// The opposition of the election's profile as one pact at 100 %: its codes
// 0..9 with candidates.
Pacts opposition_pact(const ElectionProfile& profile)
{
    // Only the party list is filled in; the rate and the other fields keep their defaults, which
    // give the full transfer.
    Pact pact;
    for (int32_t p = 0; p < kPactCodes; ++p) {
        const PartyProfile& party = profile.parties[static_cast<size_t>(p)];
        // A code of the opposition bloc without a name has no candidates in this election and is
        // left out of the pact.
        if (party.bloc == Bloc::Opposition && !party.name.empty())
            pact.parties.push_back(p);
    }
    return Pacts{{pact}};
}

// Compares two finished runs value by value, with no tolerance. Sizes are asserted before anything
// is indexed. A failed ASSERT ends only this helper, so the caller goes on to compare the House
// seats even then.
void expect_same_work(const ElectionData& a, const ElectionData& b, int32_t year)
{
    ASSERT_EQ(a.candidate_list.size(), b.candidate_list.size()) << year;
    for (size_t i = 0; i < a.candidate_list.size(); ++i) {
        for (int t = 0; t < kTallyTypes; ++t) {
            // ASSERT stops at the first differing candidate; one wrong transfer could otherwise
            // print a failure for a great many of them.
            ASSERT_EQ(a.candidate_list[i].score[t], b.candidate_list[i].score[t])
                << year << " candidate " << i;
            ASSERT_EQ(a.candidate_list[i].elected[t], b.candidate_list[i].elected[t])
                << year << " candidate " << i;
        }
    }
    // The per-district figures are checked as well as the candidates, since two runs could agree
    // on scores and still add them up differently.
    for (int k = 0; k < kPrefectures; ++k) {
        ASSERT_EQ(a.district_stats[k].size(), b.district_stats[k].size());
        for (size_t d = 0; d < a.district_stats[k].size(); ++d) {
            for (int t = 0; t < kTallyTypes; ++t) {
                EXPECT_EQ(a.district_stats[k][d].elected[t], b.district_stats[k][d].elected[t]) << year;
                EXPECT_EQ(a.district_stats[k][d].elected_votes[t], b.district_stats[k][d].elected_votes[t])
                    << year;
                EXPECT_EQ(a.district_stats[k][d].tally_total[t], b.district_stats[k][d].tally_total[t])
                    << year;
            }
        }
    }
    for (int p = 0; p < kParties; ++p) {
        for (int t = 0; t < kTallyTypes; ++t) {
            EXPECT_EQ(a.party_stats[p].elected[t], b.party_stats[p].elected[t]) << year << " party " << p;
            EXPECT_EQ(a.party_stats[p].elected_votes[t], b.party_stats[p].elected_votes[t]) << year;
            EXPECT_EQ(a.party_stats[p].tally_total[t], b.party_stats[p].tally_total[t]) << year;
        }
    }
}

TEST(PactRuns, OneOppositionPactAtFullRateIsTheCooperationOnEveryShippedElection)
{
    // The wide range is meant to take in the whole series of single-member elections. The minimum
    // of 11 keeps the test from passing on an empty or shortened list.
    const std::vector<int32_t> years = single_member_years({1900, 2100});
    ASSERT_GE(years.size(), 11u);
    for (const int32_t year : years) {
        const LoadedElection election = load_type0(year);
        ASSERT_TRUE(election.data) << year;
        const ElectionData& loaded = *election.data;
        RunSettings plain = default_run_settings(loaded, 0, 4);
        // Borrowed from the election held in this loop turn, and set before the copy below so that
        // both runs use the same tier.
        plain.tier = election.tier.get();
        RunSettings pacted = plain;
        // The one difference between the two settings. Without pacts the run uses the cooperation
        // of the whole opposition, which is what the pact has to reproduce.
        pacted.pacts = opposition_pact(profile_of_type(loaded, 0));
        std::string error;
        ASSERT_TRUE(check_pacts(pacted.pacts, profile_of_type(loaded, 0), error)) << year << ": " << error;
        // Each run gets its own work area, because the comparison needs both results at the same
        // time; the loaded election is const and is the common starting point.
        auto a = std::make_unique<ElectionData>();
        auto b = std::make_unique<ElectionData>();
        const RunResult without = run_election(loaded, plain, *a);
        const RunResult with = run_election(loaded, pacted, *b);
        ASSERT_TRUE(without.ok() && with.ok()) << year;
        expect_same_work(*a, *b, year);
        // Checked before the loop, which indexes both lists by the same slot.
        ASSERT_EQ(without.houses.size(), with.houses.size()) << year;
        for (size_t slot = 0; slot < with.houses.size(); ++slot)
            EXPECT_EQ(without.houses[slot].parties, with.houses[slot].parties) << year << " slot " << slot;
    }
}

// 2017 with 希望・共産・立憲・社民 unified: fewer parties pool than in the
// cooperation of the whole opposition (維新 and 諸派 stand on their own),
// and the sweep's runs and the record carry the pact.
TEST(PactRuns, TheUnifiedOppositionOf2017ReachesTheSweepAndTheRecord)
{
    const LoadedElection election = load_type0(2017);
    ASSERT_TRUE(election.data);
    ScenarioSetup setup;
    setup.loaded = election.data;
    setup.settings = default_run_settings(*setup.loaded, 0, 1);
    setup.ruling = ruling_bloc_of(profile_of_type(*setup.loaded, 0));
    std::string error;
    // Party names are looked up in this election's profile, so the same text could give other
    // codes for another year. Here the four names become codes 2, 3, 4 and 6, and the record
    // writes the codes, not the names.
    const std::optional<Pacts> pacts =
        resolve_pacts(PactTexts{{"希望,共産,立憲,社民"}, {}}, profile_of_type(*setup.loaded, 0), error);
    ASSERT_TRUE(pacts) << error;
    EXPECT_EQ(pacts_record_text(*pacts), "2,3,4,6");
    setup.settings.pacts = *pacts;

    auto work = std::make_unique<ElectionData>();
    const RunResult direct = run_election(*setup.loaded, setup.settings, *work);
    ASSERT_TRUE(direct.ok());
    // The same settings with the pacts emptied, which brings back the cooperation of the whole
    // opposition. This run reuses the work area of the direct run, so the comparisons below read
    // the returned results and not the work.
    RunSettings cooperation = setup.settings;
    cooperation.pacts = Pacts{};
    const RunResult opposition = run_election(*setup.loaded, cooperation, *work);
    ASSERT_TRUE(opposition.ok());
    // The pact moves seats, and the plain tally stays as it was.
    EXPECT_NE(direct.seats.seats[1][0], opposition.seats.seats[1][0]);
    // Index 0 is the plain tally, which pacts must not touch; index 1 is the cooperation tally,
    // where they apply. Both lines look at party code 0.
    EXPECT_EQ(direct.seats.seats[0][0], opposition.seats.seats[0][0]);

    SwingSweepResult sweep;
    ParallelOptions one;
    one.threads = 1;
    // A sweep over the single swing 0 must give the direct run again. Had the sweep dropped the
    // pacts from its settings, it would show the seats of the whole opposition's cooperation.
    ASSERT_TRUE(run_swing_sweep(setup, {0}, one, sweep, error)) << error;
    ASSERT_FALSE(sweep.runs.empty());
    for (int p = 0; p < kParties; ++p)
        EXPECT_EQ(sweep.runs.front().seats.seats[1][p], direct.seats.seats[1][p]) << p;

    const std::string header = run_record_header(scenario_record(setup, std::nullopt));
    // The newlines on both sides make sure that the pacts stand on a line of their own, with
    // nothing added after the codes.
    EXPECT_NE(header.find("\n# pacts: 2,3,4,6\n"), std::string::npos) << header;
    setup.settings.pacts = Pacts{};
    // Without pacts the line is left out altogether, not written with an empty value.
    EXPECT_EQ(run_record_header(scenario_record(setup, std::nullopt)).find("pacts"), std::string::npos);
}

TEST(PactRuns, AMultiMemberTypeRefusesPacts)
{
    const LoadedElection election = load_type0(2017);
    ASSERT_TRUE(election.data);
    // The middle argument is the election type; 1 is a multi-member type, though the data were
    // loaded for type 0.
    RunSettings settings = default_run_settings(*election.data, 1, 1);
    settings.pacts = Pacts{{Pact{{2, 3}, kFullTransfer, {}, {}}}};
    auto work = std::make_unique<ElectionData>();
    const RunResult result = run_election(*election.data, settings, *work);
    // The refusal must come at the parameter step, and with its own reason, so that another
    // parameter error cannot pass for it.
    EXPECT_EQ(result.status.failed, RunStep::Parameters);
    EXPECT_EQ(result.status.reason, kPactsRefused);
}

} // namespace
} // namespace quorix
