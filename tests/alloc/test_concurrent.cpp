// The computations hold no state of their own: two elections computed at the
// same time in two threads give what they give one after the other.
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "alloc/methods.h"
#include "app/tally_command.h"
#include "support/alloc_fixture.h"
#include "tally/multi_member.h"
#include "tally/single_member.h"

namespace quorix::test {
namespace {

// Computes two scenarios on copies of one loaded election, first in turn and then each in its own
// thread, and compares the log texts and the numbers. compute writes a scenario's inputs into its
// copy, then runs the set-up and the allocation on it; results flattens the outcome into one
// vector, so a single comparison covers it. Each thread writes only its own copy and its own log
// slot.
struct Scenario
{
    int ty;
    double yr;
    int32_t cv;
    int32_t fdn;
};

// The election type's set-up and all six methods on ed, with no window.
std::vector<std::string> compute(ElectionData& ed, const Scenario& sc)
{
    const BordaParameters borda = derive_borda_parameters(sc.yr);
    ed.Yr[sc.ty] = sc.yr;
    ed.Cv[sc.ty] = sc.cv;
    ed.borda_Y = borda.Y;
    ed.borda_r = borda.r;
    ed.TY = sc.ty;
    RecordingLog log;
    // The set-up's messages enter the log before the allocation's, so the comparison covers both
    // and their order.
    for (const std::string& text :
         (sc.ty == 1 ? convert_to_multi_member(ed) : setup_multi_member(ed)).messages)
        log.message(text);
    MethodParams params;
    params.initial_seats = compute_initial_seats(sc.fdn, ed.total_seats[sc.ty]);
    party_then_district(ed, params, log);
    return log.texts;
}

// Everything the reports read of the results.
std::vector<int64_t> results(const ElectionData& ed)
{
    std::vector<int64_t> out;
    for (const CandidateRecord& rec : ed.candidate_list) {
        out.insert(out.end(), std::begin(rec.elected), std::end(rec.elected));
        out.insert(out.end(), std::begin(rec.score), std::end(rec.score));
        out.push_back(rec.alloc_party);
    }
    for (int k = 0; k < kPrefectures; ++k) {
        for (const StatsRecord& st : ed.district_stats[k]) {
            out.insert(out.end(), std::begin(st.elected_votes), std::end(st.elected_votes));
            // Truncated to nine decimals to fit the integer vector: 1.25 becomes 1250000000.
            out.push_back(static_cast<int64_t>(st.expected_seats * 1e9));
        }
    }
    for (const StatsRecord& st : ed.party_stats) {
        out.insert(out.end(), std::begin(st.elected), std::end(st.elected));
        out.insert(out.end(), std::begin(st.one_side), std::end(st.one_side));
        out.push_back(static_cast<int64_t>(st.expected_seats * 1e9));
    }
    return out;
}

TEST(Concurrent, TwoElectionsAtOnceGiveWhatTheyGiveInTurn)
{
    ASSERT_TRUE(require_shipped_tables());
    Session s;
    ASSERT_EQ(s.open(shipped_tables_dir()), 0);
    // ty 1 takes the convert_to_multi_member branch of compute and ty 2 the setup_multi_member
    // one, so the threads overlap on different set-ups.
    const Scenario scenarios[2] = {{1, 2.5, 1, 50}, {2, 1.5, 0, 30}};

    std::vector<std::string> logs_in_turn[2];
    std::vector<int64_t> in_turn[2];
    for (int i = 0; i < 2; ++i) {
        // A new copy each time, since compute writes into it and the next scenario must start from
        // the election as loaded.
        auto ed = std::make_unique<ElectionData>(s.ed());
        logs_in_turn[i] = compute(*ed, scenarios[i]);
        in_turn[i] = results(*ed);
    }

    std::unique_ptr<ElectionData> eds[2] = {std::make_unique<ElectionData>(s.ed()),
                                            std::make_unique<ElectionData>(s.ed())};
    std::vector<std::string> logs_at_once[2];
    {
        std::vector<std::thread> threads;
        // i is captured by value because the loop changes it while the threads run.
        for (int i = 0; i < 2; ++i)
            threads.emplace_back([&, i] { logs_at_once[i] = compute(*eds[i], scenarios[i]); });
        // Joining must come before the results are read, and before the vector goes: destroying a
        // joinable std::thread ends the program.
        for (std::thread& t : threads)
            t.join();
    }
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(logs_at_once[i], logs_in_turn[i]) << i;
        EXPECT_EQ(results(*eds[i]), in_turn[i]) << i;
        // Two empty vectors would compare equal and prove nothing.
        EXPECT_FALSE(in_turn[i].empty()) << i;
    }
    // Were both scenarios to give the same numbers, a mix-up between the threads would go
    // unnoticed.
    EXPECT_NE(in_turn[0], in_turn[1]);
}

} // namespace
} // namespace quorix::test
