// The two steps of a run hold every parameter to its range themselves,
// whatever the caller checked: a Yr, Cv or Fdn outside it is refused as
// RunStep::Parameters, with its message logged and nothing changed.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "alloc/election_run.h"
#include "data/election_data.h"

namespace quorix {
namespace {

// Calls set_up_election and tally_election directly with chosen parameters, on data into which no
// election was loaded. Every call gets a new ElectionData and a new log, so no case sees what an
// earlier one left. A refusal is checked in three places: the returned status, the collected
// messages and the fields of the data, which must still hold their starting values.
struct SetUpCase
{
    int type;
    RunParameters params;
    const char* refusal; // nullptr: the parameters pass this check
};

TEST(SetUpElection, RefusesAParameterOutsideItsRangeBeforeAnythingChanges)
{
    // 2147483647 is the largest 32-bit int, so a check that added to Cv before comparing it would
    // overflow.
    const SetUpCase cases[] = {
        {0, {4.5, 1, 50}, kBordaRateRefused},
        {1, {2.5, 100, 50}, kConsolidationRangeRefused},
        {1, {2.5, -2, 50}, kConsolidationRangeRefused},
        {2, {0.0, 2147483647, 50}, kConsolidationRangeRefused},
        {2, {-0.5, 100, 50}, kBordaRateRefused}, // Yr is checked first
    };
    for (const SetUpCase& c : cases) {
        auto ed = std::make_unique<ElectionData>();
        CollectingLog log;
        const StepStatus status = set_up_election(*ed, c.type, c.params, log);
        EXPECT_EQ(status.failed, RunStep::Parameters) << c.type << " " << c.params.cv;
        EXPECT_EQ(status.reason, c.refusal);
        // The whole log is compared, so a second message after the refusal fails the test too.
        EXPECT_EQ(log.messages, std::vector<std::string>{c.refusal});
        EXPECT_EQ(ed->TY, -1);
        EXPECT_EQ(ed->Cv[c.type], default_parameters(c.type).cv);
        EXPECT_EQ(ed->Yr[c.type], default_parameters(c.type).yr);
    }
}

TEST(SetUpElection, TheSingleMemberTypeDoesNotReadCv)
{
    auto ed = std::make_unique<ElectionData>();
    CollectingLog log;
    const StepStatus status = set_up_election(*ed, 0, RunParameters{2.5, 1000, 50}, log);
    // With no election loaded the step may still stop for another reason, so only a parameter
    // refusal is ruled out.
    EXPECT_NE(status.failed, RunStep::Parameters) << status.reason;
    EXPECT_EQ(std::count(log.messages.begin(), log.messages.end(), kConsolidationRangeRefused), 0);
}

TEST(TallyElection, MethodsFourAndFiveRefuseAShareOutsideZeroToHundred)
{
    // -1 and 101 are the nearest whole shares outside the range.
    for (const int32_t fdn : {-1, 101, 2778}) {
        for (const int method : {4, 5}) {
            auto ed = std::make_unique<ElectionData>();
            ed->TY = 1;
            // Read before the call, so the test needs no fixed starting value.
            const int32_t initial_seats = ed->initial_seats;
            TallySettings settings;
            settings.slot = method;
            settings.fdn = fdn;
            CollectingLog log;
            const StepStatus status = tally_election(*ed, settings, log);
            EXPECT_EQ(status.failed, RunStep::Parameters) << fdn;
            EXPECT_EQ(status.reason, kInitialShareRefused);
            EXPECT_EQ(log.messages, std::vector<std::string>{kInitialShareRefused});
            // The refused share was put in the settings only, so the data keep their starting 50.
            EXPECT_EQ(ed->Fdn, 50) << fdn;
            EXPECT_EQ(ed->initial_seats, initial_seats) << fdn;
        }
    }
}

} // namespace
} // namespace quorix
