// quorix-batch's district tables on the shipped elections: a row per seat and
// slot, no flips in the actual result, districts worked by hand from the
// source tables (a Borda tally's points, a pact, a multi-member district),
// the flips of a swing counted in flips.csv as districts.csv marks them,
// those of the 2017 pact, the pendulum's majority line of 2024, and
// quorix-chart drawing the map and the pendulum from the tables.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "support/batch_support.h"
#include "support/test_support.h"

namespace quorix::test {
namespace {

const char* const kHeader = "year,type,slot,slot_name,pref_index,prefecture,district,seats,winner,party_code,"
                            "party,votes,runner_up,runner_up_party_code,margin_votes,margin_points,flipped,"
                            "swing_to_flip";

std::string header_of(const std::string& bytes)
{
    const auto rows = csv_rows(bytes);
    std::string header;
    for (const std::string& cell : rows.front())
        header += (header.empty() ? "" : ",") + cell;
    return header;
}

struct DistrictRun
{
    const char* arguments;
    size_t seats_per_slot;
    int slots;
};

// Every run writes a row per seat of each slot it fills, and the actual
// result (slot 0 without a swing) flips nothing.
TEST(Districts, ARowPerSeatAndSlotOfEveryType)
{
    const DistrictRun runs[] = {
        {"--election 2024 --type 0 --tally 4", 289, 5},
        {"--election 2024 --type 1 --method 0", 289, 1},
        {"--type 2 --method 5", 511, 6},
    };
    for (const DistrictRun& run : runs) {
        SCOPED_TRACE(run.arguments);
        TempDir dir;
        const std::string out = dir.path() + "o/";
        ASSERT_EQ(run_batch(std::string(run.arguments) + " --out '" + out + "'"), 0);
        const std::string bytes = read_bytes(out + "districts.csv");
        EXPECT_EQ(bytes.rfind("# election: ", 0), 0u) << "opens with the run record";
        EXPECT_EQ(header_of(bytes), kHeader);
        const auto rows = csv_rows(bytes);
        std::map<std::string, size_t> per_slot;
        for (size_t r = 1; r < rows.size(); ++r) {
            ASSERT_EQ(rows[r].size(), 18u);
            ++per_slot[rows[r][2]];
            if (rows[r][2] == "0") {
                EXPECT_EQ(rows[r][16], "0") << "the actual result flips nothing";
            }
        }
        EXPECT_EQ(per_slot.size(), static_cast<size_t>(run.slots));
        for (const auto& [slot, count] : per_slot)
            EXPECT_EQ(count, run.seats_per_slot) << "slot " << slot;
    }
}

// 2024 as it was: 自民 132 and 公明 4 of the 289 districts, 9 short of a
// majority; 0.70 points of swing to them would have given it.
TEST(Districts, PendulumOf2024)
{
    TempDir dir;
    const std::string out = dir.path() + "o/";
    ASSERT_EQ(run_batch("--election 2024 --type 0 --tally 0 --out '" + out + "'"), 0);
    const auto summary = csv_rows(read_bytes(out + "pendulum_summary.csv"));
    ASSERT_EQ(summary.size(), 2u);
    EXPECT_EQ(summary[1],
              (std::vector<std::string>{"0", "0:単純集計", "289", "145", "136", "0.7019", "0.0000"}));
    const auto pendulum = csv_rows(read_bytes(out + "pendulum.csv"));
    ASSERT_EQ(pendulum.size(), 290u);
    double previous = 1000.0;
    for (size_t r = 1; r < pendulum.size(); ++r) {
        const double margin = std::stod(pendulum[r][9]);
        EXPECT_LE(margin, previous) << "row " << r;
        previous = margin;
    }
    EXPECT_EQ(csv_rows(read_bytes(out + "flips.csv")).size(), 1u) << "no flips: the header alone";
}

// A swing of 3 points to the opposition: flips.csv counts exactly the seats
// districts.csv marks, by the party that lost and the one that took them.
TEST(Districts, FlipsOfASwingAreCountedByParty)
{
    TempDir dir;
    const std::string out = dir.path() + "o/";
    ASSERT_EQ(run_batch("--election 2024 --type 0 --tally 0 --swing 3 --out '" + out + "'"), 0);
    std::map<std::string, int> gained;
    for (const auto& row : csv_rows(read_bytes(out + "districts.csv"))) {
        if (row.size() == 18 && row[16] == "1")
            ++gained[row[10]];
    }
    std::map<std::string, int> counted;
    int from_government = 0;
    for (const auto& row : csv_rows(read_bytes(out + "flips.csv"))) {
        if (row[0] == "slot")
            continue;
        counted[row[5]] += std::stoi(row[6]);
        if (row[3] == "自民" || row[3] == "公明")
            from_government += std::stoi(row[6]);
    }
    EXPECT_EQ(counted, gained);
    EXPECT_GT(gained["立憲"], 0);
    int total = 0;
    for (const auto& [party, seats] : gained)
        total += seats;
    EXPECT_EQ(from_government, total) << "a swing away from the government takes seats only from it";
}

// The pact 希望・共産・立憲・社民 of 2017 in tally type 1: its 60 districts,
// all from 自民 (the README of pacts), flipped against the plain tally.
TEST(Districts, FlipsOfThe2017Pact)
{
    TempDir dir;
    const std::string out = dir.path() + "o/";
    ASSERT_EQ(run_batch("--election 2017 --type 0 --tally 1 --pact 2,3,4,6 --out '" + out + "'"), 0);
    EXPECT_NE(read_bytes(out + "districts.csv").find("# pacts: 2,3,4,6\n"), std::string::npos);
    const auto flips = csv_rows(read_bytes(out + "flips.csv"));
    const std::vector<std::vector<std::string>> expected = {
        {"slot", "slot_name", "from_party_code", "from_party", "to_party_code", "to_party", "seats"},
        {"1", "1:野党協力集計", "0", "自民", "2", "希望", "39"},
        {"1", "1:野党協力集計", "0", "自民", "3", "共産", "3"},
        {"1", "1:野党協力集計", "0", "自民", "4", "立憲", "18"},
    };
    EXPECT_EQ(flips, expected);
}

// A district's rows worked by hand from the source tables: the run, the
// slot, the prefecture and the district, and cells 8.. (winner to
// swing_to_flip) of each of its rows.
struct HandWorkedDistrict
{
    const char* name;
    const char* arguments;
    const char* slot;
    const char* pref_index;
    const char* district;
    std::vector<std::vector<std::string>> rows;
};

const std::vector<std::string> kSixSeatsOf1993 = {"1区-7", "5", "7169", "0.6055", "0", "0.3028"};

std::vector<std::string> seat_of_1993(const char* winner, const char* code, const char* party,
                                      const char* votes)
{
    std::vector<std::string> row = {winner, code, party, votes};
    row.insert(row.end(), kSixSeatsOf1993.begin(), kSixSeatsOf1993.end());
    return row;
}

const HandWorkedDistrict kHandWorked[] = {
    // 北海道1区 2024: 108394, 80133, 21451, 20097, 20000 (250075 in all).
    {"Plurality",
     "--election 2024 --type 0 --tally 2",
     "0",
     "0",
     "1",
     {{"1区-1", "2", "立憲", "108394", "1区-2", "0", "28261", "11.3010", "0", "5.6505"}}},
    // The Borda tally counts points: 239115 against 160266 of 585121 points
    // in all (over the votes, 78849 would be 31.53 points).
    {"BordaPoints",
     "--election 2024 --type 0 --tally 2",
     "2",
     "0",
     "1",
     {{"1区-1", "2", "立憲", "239115", "1区-2", "0", "78849", "13.4757", "0", "6.7378"}}},
    // 栃木3区 2024, the closest: 45546 against 45368 of 121827.
    {"Close",
     "--election 2024 --type 0 --tally 0",
     "0",
     "4",
     "3",
     {{"3区-1", "0", "自民", "45546", "3区-2", "10", "178", "0.1461", "0", "0.0731"}}},
    // 北海道2区 2017 under the pact: 希望 74425 + 共産 52626 beat 自民's
    // 104824 (維新 21643 keeps its votes); the seat flips.
    {"PactFlips",
     "--election 2017 --type 0 --tally 1 --pact 2,3,4,6",
     "1",
     "0",
     "2",
     {{"2区-2", "2", "希望", "127051", "2区-1", "0", "22227", "8.7674", "1", "4.3837"}}},
    // 北海道5区 2017: 諸派 is outside the pact and keeps its 7632, so 立憲's
    // 135948 stays behind 自民's 142687 (the plain cooperation tally of every
    // opposition candidate flips it).
    {"PactHolds",
     "--election 2017 --type 0 --tally 1 --pact 2,3,4,6",
     "1",
     "0",
     "5",
     {{"5区-1", "0", "自民", "142687", "5区-2", "4", "6739", "2.3541", "0", "1.1770"}}},
    // 北海道1区 1993, six seats: each against 共産's 125643, the last
    // winner's 132812 ahead by 7169 of 1183949.
    {"MultiMember",
     "--type 2 --method 0",
     "0",
     "0",
     "1",
     {seat_of_1993("1区-1", "0", "自民", "186192"), seat_of_1993("1区-2", "1", "公明", "171089"),
      seat_of_1993("1区-3", "2", "社会", "160619"), seat_of_1993("1区-4", "4", "日新", "137014"),
      seat_of_1993("1区-5", "0", "自民", "133465"), seat_of_1993("1区-6", "2", "社会", "132812")}},
};

TEST(Districts, HandWorkedDistrictsOfTheShippedElections)
{
    for (const HandWorkedDistrict& c : kHandWorked) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string out = dir.path() + "o/";
        ASSERT_EQ(run_batch(std::string(c.arguments) + " --out '" + out + "'"), 0);
        std::vector<std::vector<std::string>> rows;
        for (const auto& row : csv_rows(read_bytes(out + "districts.csv"))) {
            if (row.size() == 18 && row[2] == c.slot && row[4] == c.pref_index && row[6] == c.district)
                rows.emplace_back(row.begin() + 8, row.end());
        }
        EXPECT_EQ(rows, c.rows);
    }
}

TEST(Districts, QuorixChartDrawsTheMapAndThePendulum)
{
    if (!build_has_chart())
        return; // a build without the Qt window has no quorix-chart
    TempDir dir;
    const std::string out = dir.path() + "o/";
    ASSERT_EQ(run_batch("--election 2024 --type 0 --tally 1 --swing 2 --out '" + out + "'"), 0);
    for (const char* table : {"districts", "pendulum"}) {
        SCOPED_TRACE(table);
        const std::string chart = dir.path() + table;
        const std::string command = "'" + chart_binary() + "' --table '" + out + table +
                                    ".csv' --slot 0 --chart '" + chart + "' >/dev/null 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0);
        EXPECT_TRUE(file_exists(chart + ".svg"));
        EXPECT_TRUE(file_exists(chart + ".png"));
        const std::string svg = read_bytes(chart + ".svg");
        EXPECT_NE(svg.find("2024"), std::string::npos) << "the title names the election";
        const std::string bad = "'" + chart_binary() + "' --table '" + out + table +
                                ".csv' --slot 2 --chart '" + chart + "-bad.svg' >/dev/null 2>&1";
        EXPECT_EQ(WEXITSTATUS(std::system(bad.c_str())), 2) << "the run filled slots 0 and 1 only";
    }
}

} // namespace
} // namespace quorix::test
