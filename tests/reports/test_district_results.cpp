// Districts at a glance on hand-worked districts: the winner, runner-up,
// margins and swing to flip of single-member and multi-member districts (a
// tie, a single candidate, an unopposed government), the flips of a swing
// and of a pact against the actual result and their counts, the pendulum's
// majority line, and districts.csv read back.
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "reports/district_results.h"
#include "tally/pacts.h"

namespace quorix {
namespace {

using Candidates = std::vector<std::pair<int32_t, int32_t>>; // votes, party

// The built-in 2014 election cut to the districts given, all in 北海道 in
// order; the other prefectures have none. Codes 0 and 1 govern.
std::unique_ptr<LoadedTables> single_member(const std::vector<Candidates>& districts)
{
    ElectionProfile profile = profile_2014();
    profile.districts.fill(0);
    profile.districts[0] = static_cast<int32_t>(districts.size());
    auto record = std::make_unique<ElectionData>();
    use_election(*record, profile);
    auto loaded = std::make_unique<LoadedTables>(static_cast<const LoadedTables&>(*record));
    for (size_t d = 0; d < districts.size(); ++d) {
        loaded->sd_candidates[0][static_cast<int>(d)] = static_cast<int32_t>(districts[d].size());
        for (size_t c = 0; c < districts[d].size(); ++c)
            loaded->sd_votes[0][static_cast<int>(d)][static_cast<int>(c)] =
                SdVote{districts[d][c].first, districts[d][c].second};
    }
    return loaded;
}

// The seats of a run of `type` up to `slot` with a swing, flipped against
// the actual result.
std::vector<DistrictSeat> seats_of_run(const LoadedTables& loaded, int type, int slot, int32_t swing = 0)
{
    auto work = std::make_unique<ElectionData>();
    auto scratch = std::make_unique<ElectionData>();
    RunSettings settings = default_run_settings(loaded, type, slot);
    settings.swing = swing;
    settings.keep_logs = false;
    const RunResult result = run_election(loaded, settings, *work);
    EXPECT_TRUE(result.ok()) << result.status.reason;
    std::vector<DistrictSeat> seats = district_seats(*work, slot);
    mark_flips(seats, actual_result_seats(loaded, type, *scratch));
    return seats;
}

struct SingleMemberCase
{
    const char* name;
    Candidates candidates;
    int32_t party;
    int32_t runner_up_party; // -1: nobody
    int64_t margin_votes;
    double margin_points;
    std::optional<double> swing_to_flip;
    double government_margin;
};

const SingleMemberCase kSingleMember[] = {
    {"GovernmentWins", {{600, 0}, {400, 2}}, 0, 2, 200, 20.0, 10.0, 20.0},
    // The opposition's margin over the best government loser, not the runner-up.
    {"OppositionWinsOverOpposition", {{450, 2}, {350, 5}, {200, 0}}, 2, 5, 100, 10.0, 5.0, -25.0},
    {"Tie", {{500, 2}, {500, 0}}, -1, -1, 0, 0.0, 0.0, 0.0},
    {"SingleCandidate", {{700, 0}}, 0, -1, 700, 100.0, std::nullopt, 100.0},
    // Nobody of the government stood: the opposition's seat is out of its reach.
    {"NoGovernmentCandidate", {{300, 10}, {100, 2}}, 10, 2, 200, 50.0, 25.0, -100.0},
};

TEST(DistrictSeats, SingleMemberWinnersAndMargins)
{
    std::vector<Candidates> districts;
    for (const SingleMemberCase& c : kSingleMember)
        districts.push_back(c.candidates);
    const std::vector<DistrictSeat> seats = seats_of_run(*single_member(districts), 0, 0);
    ASSERT_EQ(seats.size(), std::size(kSingleMember));
    for (size_t i = 0; i < seats.size(); ++i) {
        const SingleMemberCase& c = kSingleMember[i];
        const DistrictSeat& seat = seats[i];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(seat.prefecture, "北海道");
        EXPECT_EQ(seat.district, static_cast<int>(i) + 1);
        EXPECT_EQ(seat.seats, 1);
        if (c.party >= 0) {
            EXPECT_EQ(seat.party_code, c.party);
            EXPECT_EQ(seat.runner_up_party_code, c.runner_up_party);
            EXPECT_NEAR(seat.government_margin, c.government_margin, 1e-9);
        } else {
            // A tie: one of the two wins, the other is the runner-up.
            EXPECT_NE(seat.party_code, seat.runner_up_party_code);
            EXPECT_EQ(seat.votes, 500);
        }
        EXPECT_EQ(seat.margin_votes, c.margin_votes);
        EXPECT_NEAR(seat.margin_points, c.margin_points, 1e-9);
        ASSERT_EQ(seat.swing_to_flip.has_value(), c.swing_to_flip.has_value());
        if (c.swing_to_flip) {
            EXPECT_NEAR(*seat.swing_to_flip, *c.swing_to_flip, 1e-9);
        }
        EXPECT_FALSE(seat.flipped); // the run is the actual result
    }
    EXPECT_EQ(seats[0].winner, "1区-1");
    EXPECT_EQ(seats[0].runner_up, "1区-2");
    EXPECT_EQ(seats[3].runner_up, "");
}

TEST(DistrictCandidates, EveryCandidateOfADistrictMostVotesFirst)
{
    const auto loaded =
        single_member({{{500, 0}, {300, 2}, {200, 5}}}); // the tables keep the order of the votes
    auto work = std::make_unique<ElectionData>();
    RunSettings settings = default_run_settings(*loaded, 0, 0);
    settings.keep_logs = false;
    ASSERT_TRUE(run_election(*loaded, settings, *work).ok());
    const std::vector<DistrictCandidate> candidates = district_candidates(*work, 0, 1, 0);
    ASSERT_EQ(candidates.size(), 3u);
    const int64_t votes[] = {500, 300, 200};
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(candidates[i].votes, votes[i]);
    EXPECT_TRUE(candidates[0].won);
    EXPECT_FALSE(candidates[1].won);
    EXPECT_EQ(candidates[0].party, "自民");
    EXPECT_TRUE(district_candidates(*work, 0, 2, 0).empty()) << "北海道 has one district here";
    EXPECT_TRUE(district_candidates(*work, 0, 1, 5).empty()) << "type 0 has tallies 0..4";
}

// A swing of 3 points from the government (codes 0, 1) to the opposition
// moves 30 of a 1,000-vote district: 520-480 becomes 490-510, and the seat
// flips from 自民 to 民主; the safer seat holds.
TEST(DistrictSeats, ASwingFlipsAgainstTheActualResult)
{
    const auto loaded = single_member({{{520, 0}, {480, 2}}, {{700, 0}, {300, 2}}});
    const std::vector<DistrictSeat> seats = seats_of_run(*loaded, 0, 0, 300);
    ASSERT_EQ(seats.size(), 2u);
    EXPECT_EQ(seats[0].party_code, 2);
    EXPECT_TRUE(seats[0].flipped);
    EXPECT_EQ(seats[0].actual_party_code, 0);
    EXPECT_EQ(seats[0].margin_votes, 20);
    EXPECT_NEAR(*seats[0].swing_to_flip, 1.0, 1e-9);
    EXPECT_FALSE(seats[1].flipped);
    EXPECT_EQ(seats[1].margin_votes, 340);

    const std::vector<FlipCount> flips = count_flips(seats, profile_2014());
    ASSERT_EQ(flips.size(), 1u);
    EXPECT_EQ(flips[0].from_party_code, 0);
    EXPECT_EQ(flips[0].to_party_code, 2);
    EXPECT_EQ(flips[0].from_party, "自民");
    EXPECT_EQ(flips[0].to_party, "民主");
    EXPECT_EQ(flips[0].seats, 1);
    EXPECT_EQ(flips[0].slot_name, "0:単純集計");
}

// A pact of 民主 and 共産 (codes 2 and 4, every voter following) in tally
// type 1: 300 + 250 beat 自民's 450 and the seat flips; 250 + 150 do not
// beat 600. The plain tally (slot 0) is the actual result and flips nothing.
TEST(DistrictSeats, APactFlipsAgainstTheActualResult)
{
    const auto loaded = single_member({{{450, 0}, {300, 2}, {250, 4}}, {{600, 0}, {250, 2}, {150, 4}}});
    auto work = std::make_unique<ElectionData>();
    auto scratch = std::make_unique<ElectionData>();
    RunSettings settings = default_run_settings(*loaded, 0, 1);
    settings.keep_logs = false;
    Pact pact;
    pact.parties = {2, 4};
    settings.pacts.pacts = {pact};
    ASSERT_TRUE(run_election(*loaded, settings, *work).ok());
    std::vector<DistrictSeat> seats = district_seats(*work, 1);
    mark_flips(seats, actual_result_seats(*loaded, 0, *scratch));
    ASSERT_EQ(seats.size(), 4u); // two districts, two slots
    EXPECT_FALSE(seats[0].flipped);
    EXPECT_FALSE(seats[1].flipped);
    const DistrictSeat& pacted = seats[2];
    EXPECT_EQ(pacted.slot, 1);
    EXPECT_EQ(pacted.party_code, 2);
    EXPECT_TRUE(pacted.flipped);
    EXPECT_EQ(pacted.actual_party_code, 0);
    EXPECT_EQ(pacted.votes, 550);
    EXPECT_EQ(pacted.runner_up_party_code, 0) << "共産 handed all its votes on";
    EXPECT_EQ(pacted.margin_votes, 100);
    EXPECT_NEAR(pacted.margin_points, 10.0, 1e-9);
    EXPECT_NEAR(*pacted.swing_to_flip, 5.0, 1e-9);
    EXPECT_FALSE(seats[3].flipped);
    EXPECT_EQ(seats[3].margin_votes, 200);
}

// A 3-seat district of 1993: the three best win, each row against the first
// loser, with the last winner's margin.
TEST(DistrictSeats, MultiMemberRowsPerSeatWithTheLastWinnersMargin)
{
    ElectionProfile profile = profile_1993();
    profile.districts.fill(0);
    for (auto& seats : profile.seats)
        seats.clear();
    profile.districts[0] = 1;
    profile.seats[0] = {3};
    auto record = std::make_unique<ElectionData>();
    use_election(*record, profile);
    auto loaded = std::make_unique<LoadedTables>(static_cast<const LoadedTables&>(*record));
    const Candidates candidates = {{500, 0}, {400, 2}, {300, 0}, {250, 5}, {50, 10}};
    loaded->md_districts[0][0] = MdDistrict{3, static_cast<int32_t>(candidates.size())};
    for (size_t c = 0; c < candidates.size(); ++c)
        loaded->md_votes[0][0][static_cast<int>(c)] = MdVote{candidates[c].first, candidates[c].second, 0};
    const std::vector<DistrictSeat> seats = seats_of_run(*loaded, 2, 0);
    ASSERT_EQ(seats.size(), 3u);
    const int64_t votes[3] = {500, 400, 300};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seats[i].votes, votes[i]);
        EXPECT_EQ(seats[i].seats, 3);
        EXPECT_EQ(seats[i].runner_up, "1区-4");
        EXPECT_EQ(seats[i].runner_up_party_code, 5);
        EXPECT_EQ(seats[i].margin_votes, 50);
        EXPECT_NEAR(seats[i].margin_points, 100.0 * 50 / 1500, 1e-9);
        EXPECT_NEAR(*seats[i].swing_to_flip, 50.0 / 1500 * 50, 1e-9);
    }
    // 1993: 自民 alone governs; each seat against the best loser of the other side.
    EXPECT_NEAR(seats[0].government_margin, 100.0 * 250 / 1500, 1e-9);
    // 社会's seat: 自民 has no candidate left to take it.
    EXPECT_NEAR(seats[1].government_margin, -100.0, 1e-9);
}

DistrictSeat seat_in(int32_t district, int32_t party, int slot = 1)
{
    DistrictSeat seat;
    seat.slot = slot;
    seat.district = district;
    seat.party_code = party;
    return seat;
}

// Seats change hands by party within a district: the same parties in
// another order change nothing; a seat a district did not have comes from
// no party.
TEST(MarkFlips, ComparesEachDistrictsPartiesWithTheActualOnes)
{
    const std::vector<DistrictSeat> actual = {seat_in(1, 0, 0), seat_in(1, 0, 0), seat_in(1, 2, 0),
                                              seat_in(2, 3, 0)};
    std::vector<DistrictSeat> seats = {seat_in(1, 2), seat_in(1, 0), seat_in(1, 2), seat_in(2, 3),
                                       seat_in(2, 5)};
    mark_flips(seats, actual);
    const bool flipped[] = {false, false, true, false, true};
    const int32_t from[] = {-1, -1, 0, -1, -1};
    for (size_t i = 0; i < seats.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seats[i].flipped, flipped[i]);
        EXPECT_EQ(seats[i].actual_party_code, from[i]);
    }
}

DistrictSeat pendulum_seat(double government_margin)
{
    DistrictSeat seat;
    seat.government_margin = government_margin;
    seat.government = government_margin > 0;
    return seat;
}

struct PendulumCase
{
    const char* name;
    std::vector<double> margins;
    int32_t government_seats;
    std::optional<double> government_swing, opposition_swing;
};

const PendulumCase kPendulum[] = {
    // 3 of 5: the opposition needs the third-safest government seat (4 points → 2).
    {"GovernmentHoldsTheMajority", {30, 10, 4, -6, -20}, 3, 0.0, 2.0},
    // 2 of 5: the government needs the seat it lost by 6 points.
    {"GovernmentShortOfIt", {10, 4, -6, -20, -30}, 2, 3.0, 0.0},
    // 2 of 4 (majority 3): neither side has it; each needs one more seat.
    {"HungEvenHouse", {10, 4, -6, -20}, 2, 3.0, 2.0},
    // The seat the government needs was won unopposed by it.
    {"UnopposedOutOfReach", {100, 100, -100}, 2, 0.0, std::nullopt},
};

TEST(PendulumLine, MajorityLineAndTheSwingEachSideNeeds)
{
    for (const PendulumCase& c : kPendulum) {
        SCOPED_TRACE(c.name);
        std::vector<DistrictSeat> ordered;
        for (double m : c.margins)
            ordered.push_back(pendulum_seat(m));
        const PendulumLine line = pendulum_line(ordered, 0, "0:単純集計");
        EXPECT_EQ(line.seats, static_cast<int32_t>(c.margins.size()));
        EXPECT_EQ(line.majority, line.seats / 2 + 1);
        EXPECT_EQ(line.government_seats, c.government_seats);
        EXPECT_EQ(line.government_swing, c.government_swing);
        EXPECT_EQ(line.opposition_swing, c.opposition_swing);
    }
}

TEST(PendulumOrder, SafestGovernmentSeatFirst)
{
    std::vector<DistrictSeat> seats = {pendulum_seat(-5), pendulum_seat(20), pendulum_seat(3)};
    for (size_t i = 0; i < seats.size(); ++i)
        seats[i].district = static_cast<int32_t>(i + 1);
    const std::vector<DistrictSeat> ordered = pendulum_order(seats, 0);
    ASSERT_EQ(ordered.size(), 3u);
    EXPECT_EQ(ordered[0].district, 2);
    EXPECT_EQ(ordered[1].district, 3);
    EXPECT_EQ(ordered[2].district, 1);
}

TEST(DistrictsTable, ReadsBackWhatItWrites)
{
    const auto loaded = single_member({{{520, 0}, {480, 2}}, {{700, 0}}});
    const std::vector<DistrictSeat> seats = seats_of_run(*loaded, 0, 1, 300);
    const std::string text = "# election: x\n" + districts_csv_text(2014, 0, seats);
    DistrictsTable table;
    std::string error;
    ASSERT_TRUE(read_districts_table(text, table, error)) << error;
    EXPECT_EQ(table.year, 2014);
    EXPECT_EQ(table.type, 0);
    ASSERT_EQ(table.seats.size(), seats.size());
    for (size_t i = 0; i < seats.size(); ++i) {
        const DistrictSeat &a = seats[i], &b = table.seats[i];
        EXPECT_EQ(a.slot, b.slot);
        EXPECT_EQ(a.slot_name, b.slot_name);
        EXPECT_EQ(a.district, b.district);
        EXPECT_EQ(a.winner, b.winner);
        EXPECT_EQ(a.party_code, b.party_code);
        EXPECT_EQ(a.party, b.party);
        EXPECT_EQ(a.votes, b.votes);
        EXPECT_EQ(a.runner_up_party_code, b.runner_up_party_code);
        EXPECT_EQ(a.margin_votes, b.margin_votes);
        EXPECT_NEAR(a.margin_points, b.margin_points, 1e-4);
        EXPECT_EQ(a.flipped, b.flipped);
        EXPECT_EQ(a.swing_to_flip.has_value(), b.swing_to_flip.has_value());
    }
    EXPECT_FALSE(read_districts_table("slot,seats\n1,2\n", table, error));
    EXPECT_FALSE(read_districts_table(std::string(kDistrictsHeader) + "\n1,2\n", table, error));
}

// A row of each table with one cell changed to what the program never
// writes: each reader refuses it. An empty runner-up code is nobody.
struct BadCell
{
    const char* name;
    size_t column;
    const char* cell;
    bool read; // the reader takes it
};

const BadCell kBadDistrictsCells[] = {
    {"Written", 0, "2014", true},      {"NoRunnerUpCode", 13, "", true},    {"EmptyDistrict", 6, "", false},
    {"DistrictZero", 6, "0", false},   {"EmptyPartyCode", 9, "", false},    {"EmptySeats", 7, "", false},
    {"NoSeats", 7, "0", false},        {"FlippedNotAFlag", 16, "2", false}, {"EmptyFlipped", 16, "", false},
    {"TypeOutOfRange", 1, "3", false}, {"EmptyYear", 0, "", false},
};

const BadCell kBadPendulumCells[] = {
    {"Written", 0, "0", true},       {"GovernmentNotAFlag", 8, "2", false}, {"EmptyGovernment", 8, "", false},
    {"EmptyDistrict", 5, "", false}, {"EmptyPartyCode", 6, "", false},      {"RankZero", 2, "0", false},
};

std::string with_cell(const std::string& header, std::vector<std::string> cells, size_t column,
                      const std::string& cell)
{
    cells[column] = cell;
    std::string line;
    for (const std::string& c : cells)
        line += (line.empty() ? "" : ",") + c;
    return header + "\n" + line + "\n";
}

TEST(DistrictsTable, RefusesCellsItNeverWrites)
{
    const std::vector<std::string> row = {"2014",  "0", "0",     "0:単純集計", "0",    "北海道",
                                          "1",     "1", "1区-1", "0",          "自民", "520",
                                          "1区-2", "2", "40",    "4.0000",     "0",    "2.0000"};
    for (const BadCell& c : kBadDistrictsCells) {
        SCOPED_TRACE(c.name);
        DistrictsTable table;
        std::string error;
        EXPECT_EQ(read_districts_table(with_cell(kDistrictsHeader, row, c.column, c.cell), table, error),
                  c.read)
            << error;
    }
}

TEST(PendulumTable, RefusesCellsItNeverWrites)
{
    const std::vector<std::string> row = {"0", "0:単純集計", "1", "0",      "北海道", "1",
                                          "0", "自民",       "1", "4.0000", "2.0000"};
    for (const BadCell& c : kBadPendulumCells) {
        SCOPED_TRACE(c.name);
        std::vector<DistrictSeat> seats;
        std::string error;
        EXPECT_EQ(read_pendulum_table(with_cell(kPendulumHeader, row, c.column, c.cell), seats, error),
                  c.read)
            << error;
    }
}

} // namespace
} // namespace quorix
