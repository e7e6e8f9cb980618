// The check alarms of the allocation methods on generated multi-member
// elections whose districts may have fewer candidates than seats: the run
// completes, each alarm it logs is kept in its status with its numbers, and
// the seats it elected stand.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "alloc/election_run.h"
#include "data/election_data.h"
#include "data/text_format.h"
#include "reports/seat_summary.h"
#include "support/alloc_fixture.h"

namespace quorix::test {
namespace {

// A generated election of type `ty`: 12 districts of 2..5 seats in 4
// prefectures, with 1..7 candidates of parties 0..4 and independents. With
// `short_districts` some districts have fewer candidates than seats;
// without, every district has at least as many.
AllocElection generated(int ty, unsigned seed, bool short_districts)
{
    std::mt19937 random(seed);
    AllocElection e(ty);
    for (int i = 0; i < 12; ++i) {
        const int32_t seats = 2 + static_cast<int32_t>(random() % 4);
        const int fewest = short_districts ? 1 : seats;
        const int n = fewest + static_cast<int>(random() % static_cast<unsigned>(seats + 3 - fewest));
        std::vector<Cand> candidates;
        for (int c = 0; c < n; ++c) {
            const int32_t party = random() % 6 == 0 ? 10 : static_cast<int32_t>(random() % 5);
            candidates.push_back(Cand{1000 + static_cast<int32_t>(random() % 90000), party});
        }
        e.district(i % 4, seats, candidates);
    }
    return e;
}

// The message each alarm's check logs where it arises.
std::string logged_text(const CheckAlarm& alarm)
{
    switch (alarm.check) {
    case Check::district_engine_twice:
        return string_printf("ABC=%d", alarm.found);
    case Check::party_engine_twice:
        return string_printf("AGC=%d", alarm.found);
    case Check::winner_count:
        return string_printf("EditCAN=NG:(Scn,GST.Scn)=(%d,%d)@Sta=%d", alarm.found, alarm.expected,
                             alarm.slot);
    case Check::trial_short:
        return string_printf("(c0,c1,WST.Scn)=(%d,%d,%d)", alarm.found, alarm.other, alarm.expected);
    case Check::common_overshoot:
        return "異常結果：最終結果>目標当選+1";
    case Check::unfilled_seats:
        break;
    }
    return "";
}

bool is_alarm_message(const std::string& text)
{
    for (const char* start : {"ABC=", "AGC=", "EditCAN=NG", "(c0,c1,WST.Scn)", "異常結果"})
        if (text.rfind(start, 0) == 0)
            return true;
    return false;
}

struct MethodRun
{
    std::unique_ptr<ElectionData> ed = std::make_unique<ElectionData>();
    StepStatus status;
    std::vector<std::string> alarm_messages;
};

MethodRun run_method(const AllocElection& election, int method)
{
    MethodRun run;
    election.build(*run.ed);
    TallySettings settings;
    settings.slot = method;
    settings.fdn = 50;
    settings.chosen_method = method;
    RecordingLog log;
    run.status = tally_election(*run.ed, settings, log);
    for (const std::string& text : log.texts)
        if (is_alarm_message(text))
            run.alarm_messages.push_back(text);
    return run;
}

int32_t candidates_up_to_seats(const ElectionData& ed)
{
    int32_t sum = 0;
    for (int k = 0; k < kPrefectures; ++k)
        for (int d = 0; d < ed.district_count[ed.TY][k]; ++d)
            sum += std::min(ed.work_districts[k][d].seats, ed.work_districts[k][d].candidates);
    return sum;
}

TEST(CheckAlarms, ARunWithFewerCandidatesThanSeatsCompletesAndKeepsEachAlarmWithItsNumbers)
{
    std::vector<Check> raised;
    for (const int ty : {1, 2}) {
        for (unsigned seed = 1; seed <= 6; ++seed) {
            const AllocElection election = generated(ty, seed, true);
            for (int method = 0; method < kMethods; ++method) {
                const MethodRun run = run_method(election, method);
                const std::string where = string_printf("type %d seed %u method %d", ty, seed, method);
                ASSERT_TRUE(run.status.ok()) << where << ": " << run.status.reason;
                // The alarms are those the log shows, in order, with the same numbers.
                std::vector<std::string> from_alarms;
                for (const CheckAlarm& alarm : run.status.alarms)
                    from_alarms.push_back(logged_text(alarm));
                EXPECT_EQ(from_alarms, run.alarm_messages) << where;
                for (const CheckAlarm& alarm : run.status.alarms)
                    raised.push_back(alarm.check);
                // Method 0 elects every candidate of a short district: its
                // count falls short of the seats by what those districts lack.
                const ElectionData& ed = *run.ed;
                const int32_t seats = ed.total_seats[ed.TY];
                const int32_t electable = candidates_up_to_seats(ed);
                ASSERT_LT(electable, seats) << where;
                EXPECT_EQ(run.status.alarms.front(),
                          (CheckAlarm{Check::winner_count, 0, electable, seats, 0}))
                    << where;
                // The seats of every slot stand: each count of winners that
                // differs from the seats is the slot's seat total.
                const SeatSummary summary = collect_seats(ed, method);
                for (int slot = 0; slot <= method; ++slot) {
                    int32_t counted = seats;
                    for (const CheckAlarm& alarm : run.status.alarms)
                        if (alarm.check == Check::winner_count && alarm.slot == slot)
                            counted = alarm.found;
                    EXPECT_EQ(summary.slot_total(slot), counted) << where << " slot " << slot;
                    EXPECT_EQ(elected_count(ed, slot), counted) << where << " slot " << slot;
                }
            }
        }
    }
    // Method 3's trials cannot fill more seats than there are candidates.
    EXPECT_NE(std::find(raised.begin(), raised.end(), Check::trial_short), raised.end());
}

TEST(CheckAlarms, ARunWithEnoughCandidatesRaisesNone)
{
    for (const int ty : {1, 2}) {
        for (unsigned seed = 1; seed <= 6; ++seed) {
            const AllocElection election = generated(ty, seed, false);
            for (int method = 0; method < kMethods; ++method) {
                const MethodRun run = run_method(election, method);
                EXPECT_TRUE(run.status.clean()) << ty << " " << seed << " " << method;
                EXPECT_TRUE(run.alarm_messages.empty()) << ty << " " << seed << " " << method;
            }
        }
    }
}

TEST(CheckAlarms, EachAlarmIsNamedWithItsCheckAndNumbers)
{
    const struct
    {
        CheckAlarm alarm;
        const char* text;
    } cases[] = {
        {{Check::winner_count, 0, 450, 463, 0}, "method 0: 450 winners counted for 463 seats (EditCAN=NG)"},
        {{Check::district_engine_twice, 1, 2, 0, 0},
         "method 1: the district engine picked 2 candidates twice (ABC=)"},
        {{Check::party_engine_twice, 5, 1, 0, 0},
         "method 5: the party engine picked 1 candidates twice (AGC=)"},
        {{Check::trial_short, 3, 5, 8, 6},
         "method 3: a trial of 8 seats elected 5 on the district side and 6 on the party side "
         "((c0,c1,WST.Scn))"},
        {{Check::common_overshoot, 3, 514, 512, 0}, "method 3: 514 common winners for 512 seats (異常結果)"},
        {{Check::unfilled_seats, 1, 294, 295, 0},
         "tally type 1: 294 of 295 seats filled (districts without a winner)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(check_alarm_text(c.alarm), c.text);
}

} // namespace
} // namespace quorix::test
