// A poll on the shipped elections: held to the election (each refusal
// naming the value), a poll at the base shares giving the plain run exactly
// under every model (district votes, seats and the House), and a poll that
// moves seats the way its shares say.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "app/loaded_election.h"
#include "data/log_sink.h"
#include "reports/election_runs.h"
#include "support/test_support.h"
#include "tally/poll.h"

namespace quorix {
namespace {

// Runs shipped elections with and without a poll, and compares the votes and seats that come out.
// A test loads an election, derives the run settings and the base shares from it, makes a poll
// from those shares or from typed ones, and hands both to run_election through the settings.
// run_election fills a work record and returns the seats and Houses. Settings and polls hold plain
// pointers into the loaded election, the base and the poll, so these must outlive each run.
struct Shipped
{
    std::shared_ptr<const ElectionData> data;
    std::shared_ptr<const PrTier> tier;
};

Shipped load_shipped(int32_t year, int type)
{
    CollectingLog log;
    const ElectionLoad load =
        load_election_for_runs(std::string(QUORIX_SOURCE_DIR) + "/data/", "", year, type, log);
    // EXPECT rather than ASSERT, because a fatal gtest assertion can only stand in a function
    // returning void. A failed load is recorded with its reason and the function still returns.
    EXPECT_EQ(load.outcome, ElectionLoad::Outcome::Loaded) << load.error;
    return Shipped{load.election.data, load.election.tier};
}

RunSettings settings_of(const Shipped& e, int type, int slot)
{
    RunSettings settings = default_run_settings(*e.data, type, slot);
    // The settings borrow the tier and do not own it, so the Shipped passed in must live as long
    // as they are used. Type 2 runs with no tier, whatever was loaded.
    settings.tier = type != 2 ? e.tier.get() : nullptr;
    settings.keep_logs = false;
    return settings;
}

// Copies the votes out in cell order, so two lists are equal only when each cell holds the same
// votes, and a list stays valid after the work record is reused. Type 2 keeps its votes in
// md_votes, the other types in sd_votes.
std::vector<int32_t> source_votes(const ElectionData& work, int type)
{
    std::vector<int32_t> votes;
    if (type == 2) {
        for (const MdVote& v : work.md_votes.cells())
            votes.push_back(v.votes);
    } else {
        for (const SdVote& v : work.sd_votes.cells())
            votes.push_back(v.votes);
    }
    return votes;
}

// Seats per slot and party.
std::vector<std::vector<int32_t>> seat_rows(const SeatSummary& seats)
{
    std::vector<std::vector<int32_t>> rows;
    // Only the slots in use are copied, so a difference in slot_count also shows when two results
    // are compared.
    for (int s = 0; s < seats.slot_count; ++s)
        rows.emplace_back(std::begin(seats.seats[s]), std::end(seats.seats[s]));
    return rows;
}

struct BaseCase
{
    int32_t year;
    int type;
    // The last slot to run: slots 0 up to this one are counted, so 4 gives five of them.
    int slot;
};

// gtest finds this by argument-dependent lookup when it prints a parameter, so it must stay in the
// namespace of BaseCase.
void PrintTo(const BaseCase& c, std::ostream* os)
{
    *os << c.year << " type " << c.type;
}

class PollAtTheBase : public testing::TestWithParam<BaseCase>
{
};

TEST_P(PollAtTheBase, GivesThePlainRunUnderEveryModel)
{
    const BaseCase& c = GetParam();
    const Shipped e = load_shipped(c.year, c.type);
    const RunSettings plain = settings_of(e, c.type, c.slot);
    auto work = std::make_unique<ElectionData>();
    const RunResult expected = run_election(*e.data, plain, *work);
    ASSERT_TRUE(expected.ok());
    // Taken before the loop, since every polled run below writes over the same work record.
    const std::vector<int32_t> expected_votes = source_votes(*work, c.type);
    // The base comes from the loaded election, not from the work record, and with the same tier as
    // the run it is compared with.
    const PollBase base = poll_base(*e.data, c.type, plain.tier);
    const Poll poll = base_poll(base);
    for (SwingModel model : kSwingModels) {
        // A fresh copy of the plain settings for each model, so the poll is the only difference
        // between the two runs.
        RunSettings polled = plain;
        polled.poll = PollRun{&base, &poll, model};
        const RunResult result = run_election(*e.data, polled, *work);
        ASSERT_TRUE(result.ok()) << swing_model_name(model);
        EXPECT_EQ(source_votes(*work, c.type), expected_votes) << swing_model_name(model);
        EXPECT_EQ(seat_rows(result.seats), seat_rows(expected.seats)) << swing_model_name(model);
        // Fatal, because the loop below indexes both lists by the same s.
        ASSERT_EQ(result.houses.size(), expected.houses.size());
        for (size_t s = 0; s < result.houses.size(); ++s)
            EXPECT_EQ(result.houses[s].parties, expected.houses[s].parties) << swing_model_name(model);
    }
}

// The cases cover types 0, 1 and 2; the 1993 one alone takes the md_votes branch and runs without
// a tier.
INSTANTIATE_TEST_SUITE_P(Poll, PollAtTheBase,
                         testing::Values(BaseCase{2026, 0, 4}, BaseCase{2021, 1, 5}, BaseCase{2003, 0, 0},
                                         BaseCase{1993, 2, 5}));

// A swing on top of a poll at the base shares is the swing alone: the
// projection changes nothing, then the district and list votes swing.
TEST(PollAtTheBase, ASwingOnTopIsTheSwingAlone)
{
    const Shipped e = load_shipped(2024, 0);
    RunSettings swung = settings_of(e, 0, 4);
    // In hundredths of a point, so 350 is a swing of 3.5 points.
    swung.swing = 350;
    auto work = std::make_unique<ElectionData>();
    const RunResult expected = run_election(*e.data, swung, *work);
    ASSERT_TRUE(expected.ok());
    const std::vector<int32_t> expected_votes = source_votes(*work, 0);
    const PollBase base = poll_base(*e.data, 0, swung.tier);
    const Poll poll = base_poll(base);
    for (SwingModel model : kSwingModels) {
        // The copy keeps the swing, so poll and swing act in the same run.
        RunSettings polled = swung;
        polled.poll = PollRun{&base, &poll, model};
        const RunResult result = run_election(*e.data, polled, *work);
        ASSERT_TRUE(result.ok());
        EXPECT_EQ(source_votes(*work, 0), expected_votes) << swing_model_name(model);
        EXPECT_EQ(result.pr_votes, expected.pr_votes) << swing_model_name(model);
        EXPECT_EQ(seat_rows(result.seats), seat_rows(expected.seats)) << swing_model_name(model);
    }
}

// The same through the typed form: every party of 2026 named at its base
// share would need more than two decimals, so the poll names none and the
// unnamed parties share the 100 points in proportion to their base.
TEST(PollAtTheBase, AnEmptyPollGivesTheBaseSharesBack)
{
    const Shipped e = load_shipped(2026, 0);
    const PollBase base = poll_base(*e.data, 0, e.tier.get());
    std::string error;
    const std::optional<Poll> poll = make_poll(PollInput{}, base, e.data->sd_profile, error);
    ASSERT_TRUE(poll) << error;
    for (size_t c = 0; c < kPollParties; ++c) {
        // The shares are floating-point results, so they are held to a tolerance instead of exact
        // equality.
        EXPECT_NEAR(poll->district.share[c], base.district[c], 1e-9);
        EXPECT_NEAR(poll->list.share[c], base.list[c], 1e-9);
    }
}

struct RefusedPoll
{
    const char* district;
    const char* list; // "" = the district's
    const char* error;
};

void PrintTo(const RefusedPoll& c, std::ostream* os)
{
    *os << c.district << " / " << c.list;
}

class PollOf2026 : public testing::TestWithParam<RefusedPoll>
{
};

TEST_P(PollOf2026, IsRefusedNamingTheValue)
{
    const RefusedPoll& c = GetParam();
    const Shipped e = load_shipped(2026, 0);
    const PollBase base = poll_base(*e.data, 0, e.tier.get());
    std::string error;
    PollInput input;
    // Dereferenced unchecked, so each text in the table must be well formed. Parsing is not given
    // the election, so unknown or repeated parties are left for make_poll to refuse.
    input.district = *parse_poll_shares(c.district, error);
    // With an empty text input.list stays unset, and make_poll works out the list poll from the
    // district shares.
    if (*c.list)
        input.list = *parse_poll_shares(c.list, error);
    EXPECT_FALSE(make_poll(input, base, e.data->sd_profile, error));
    EXPECT_EQ(error, c.error);
}

// Each message is compared whole. In the fourth case 自民 and code 0 are the same party, hence named
// twice; in the last all eleven codes are given, and 40+10+10+10+10+5+1+3+1+1+4 is 95, with no
// unnamed party left to take the other 5.
INSTANTIATE_TEST_SUITE_P(
    Poll, PollOf2026,
    testing::Values(
        RefusedPoll{"自民=60,中道=40.01", "", "the shares named add up to 100.01, more than 100"},
        RefusedPoll{
            "立憲=20", "",
            "no party '立憲' in the 2026 election (自民, 維新, 中道, 国民, 参政, 共産, 減ゆ, れいわ, みらい, "
            "諸派, 無所属)"},
        RefusedPoll{"自民=30", "無所属=2",
                    "list poll: '無所属' has no list in the 2026 election: it can have no share"},
        RefusedPoll{"自民=30,0=20", "", "'0' is named twice"},
        RefusedPoll{"0=40,1=10,2=10,3=10,4=10,5=5,6=1,7=3,8=1,9=1,10=4", "",
                    "every party is named: the shares must add up to 100, not 95"}));

TEST(PollOf2026, TakesCodesShortAndFullNamesAndLeavesTheIndependentsOffTheList)
{
    const Shipped e = load_shipped(2026, 0);
    const PollBase base = poll_base(*e.data, 0, e.tier.get());
    std::string error;
    PollInput input;
    input.district = *parse_poll_shares("0=30,中道改革連合=20,無所属=3", error);
    const std::optional<Poll> poll = make_poll(input, base, e.data->sd_profile, error);
    ASSERT_TRUE(poll) << error;
    EXPECT_DOUBLE_EQ(poll->district.share[0], 30.0);
    EXPECT_DOUBLE_EQ(poll->district.share[2], 20.0);
    EXPECT_DOUBLE_EQ(poll->district.share[10], 3.0);
    // Independents named for the districts are dropped from a list poll derived from them, whereas
    // naming them in a list poll of its own is refused.
    EXPECT_FALSE(poll->list.named[10]);
    EXPECT_EQ(poll->list.share[10], 0.0);
    EXPECT_DOUBLE_EQ(poll->list.share[0], 30.0);
    double list_sum = 0.0;
    for (double share : poll->list.share)
        list_sum += share;
    // Without the independents' 3 points the named list shares are 30 and 20, so the other parties
    // must share 50 here, against 47 in the districts.
    EXPECT_NEAR(list_sum, 100.0, 1e-9);
}

// A poll that halves the largest party's share takes district seats from it
// under every model, and the House follows with the list seats.
TEST(PollOf2026, MovesSeatsTheWayTheSharesSay)
{
    const Shipped e = load_shipped(2026, 0);
    const RunSettings plain = settings_of(e, 0, 0);
    auto work = std::make_unique<ElectionData>();
    const RunResult before = run_election(*e.data, plain, *work);
    ASSERT_TRUE(before.ok());
    const PollBase base = poll_base(*e.data, 0, plain.tier);
    std::string error;
    PollInput input;
    // The two named shares make 60, which leaves 40 points for the unnamed parties in proportion
    // to their base.
    input.district = *parse_poll_shares("自民=25,中道=35", error);
    const std::optional<Poll> poll = make_poll(input, base, e.data->sd_profile, error);
    ASSERT_TRUE(poll) << error;
    for (SwingModel model : kSwingModels) {
        RunSettings polled = plain;
        // Points at the Poll inside the optional, which must stay alive and unchanged through the
        // run.
        polled.poll = PollRun{&base, &*poll, model};
        const RunResult after = run_election(*e.data, polled, *work);
        ASSERT_TRUE(after.ok());
        EXPECT_LT(after.seats.seats[0][0], before.seats.seats[0][0]) << swing_model_name(model);
        EXPECT_GT(after.seats.seats[0][2], before.seats.seats[0][2]) << swing_model_name(model);
        // Only slot 0 is run, so there is one House to read.
        ASSERT_EQ(after.houses.size(), 1u);
        EXPECT_LT(after.houses[0].of_code(0).pr_seats, before.houses[0].of_code(0).pr_seats);
        EXPECT_GT(after.houses[0].of_code(2).pr_seats, before.houses[0].of_code(2).pr_seats);
        // The poll moves seats between parties but must leave the size of the House as it is.
        EXPECT_EQ(after.houses[0].size, 465);
    }
}

} // namespace
} // namespace quorix
