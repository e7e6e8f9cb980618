// The simulation around a poll: with both standard deviations 0 every draw
// is the projection itself; the same seed gives the same tables on any
// number of threads; a draw's poll error moves the named shares only and
// keeps them within 100; the ratings and the majority lines.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/loaded_election.h"
#include "data/log_sink.h"
#include "reports/poll_outlook.h"
#include "support/test_support.h"

namespace quorix {
namespace {

// Keeps everything a run needs together. The settings hold raw pointers to the tier, the base and
// the poll, so these members must live as long as the settings are used.
struct Projection
{
    std::shared_ptr<const ElectionData> data;
    std::shared_ptr<const PrTier> tier;
    PollBase base;
    Poll poll;
    RunSettings settings;
};

// Handed out on the heap because settings.poll points at base and poll inside the same object.
// Returned by value, the object could be copied or moved, and the pointers would still lead to the
// old place.
std::unique_ptr<Projection> projection_2026(const char* shares, SwingModel model)
{
    auto p = std::make_unique<Projection>();
    CollectingLog log;
    const ElectionLoad load =
        load_election_for_runs(std::string(QUORIX_SOURCE_DIR) + "/data/", "", 2026, 0, log);
    EXPECT_EQ(load.outcome, ElectionLoad::Outcome::Loaded) << load.error;
    p->data = load.election.data;
    p->tier = load.election.tier;
    // The base comes first: make_poll needs it to turn the named shares into a full poll.
    p->base = poll_base(*p->data, 0, p->tier.get());
    std::string error;
    PollInput input;
    input.district = *parse_poll_shares(shares, error);
    p->poll = *make_poll(input, p->base, p->data->sd_profile, error);
    p->settings = default_run_settings(*p->data, 0, 0);
    p->settings.tier = p->tier.get();
    p->settings.keep_logs = false;
    p->settings.poll = PollRun{&p->base, &p->poll, model};
    return p;
}

ParallelOptions on_threads(unsigned threads)
{
    ParallelOptions options;
    options.threads = threads;
    return options;
}

TEST(PollOutlook, WithBothDeviationsZeroEveryDrawIsTheProjection)
{
    const auto p = projection_2026("自民=30,中道=20,国民=12,参政=10", SwingModel::Transition);
    auto work = std::make_unique<ElectionData>();
    const RunResult projected = run_election(*p->data, p->settings, *work);
    ASSERT_TRUE(projected.ok());
    OutlookResult result;
    std::string error;
    // Four draws with both deviations 0 and seed 9. With no error to draw, the seed cannot matter
    // and the four draws must be alike.
    ASSERT_TRUE(
        run_poll_outlook(*p->data, p->settings, OutlookDraws{4, 0.0, 0.0, 9}, on_threads(2), result, error))
        << error;
    ASSERT_EQ(result.districts.size(), 289u);
    // Counts the districts a code wins in all four draws. As each district goes to one code every
    // time, these counts must equal the projected district seats.
    std::array<int32_t, kPollParties> favourites{};
    for (const DistrictOutlook& district : result.districts) {
        int32_t total = 0;
        for (size_t c = 0; c < kPollParties; ++c) {
            EXPECT_TRUE(district.wins[c] == 0 || district.wins[c] == 4);
            total += district.wins[c];
            if (district.wins[c] == 4)
                ++favourites[c];
        }
        // Every draw gives the district to exactly one party, so the wins add up to the number of
        // draws.
        EXPECT_EQ(total, 4);
    }
    for (size_t c = 0; c < kPollParties; ++c) {
        EXPECT_EQ(favourites[c], projected.seats.seats[0][c]) << c;
        for (const auto& house : result.house_seats)
            EXPECT_EQ(house[c], projected.houses[0].of_code(static_cast<int32_t>(c)).total) << c;
    }
    EXPECT_EQ(result.house_size, 465);
}

TEST(PollOutlook, TheSameSeedGivesTheSameTablesOnAnyNumberOfThreads)
{
    const auto p = projection_2026("自民=35,中道=22", SwingModel::Uniform);
    std::string error;
    OutlookResult one, four;
    // Both deviations are above 0 here; with zeros any scheduling of the threads would give equal
    // tables and the test would prove nothing.
    const OutlookDraws request{40, 2.0, 3.0, 12345};
    ASSERT_TRUE(run_poll_outlook(*p->data, p->settings, request, on_threads(1), one, error)) << error;
    ASSERT_TRUE(run_poll_outlook(*p->data, p->settings, request, on_threads(4), four, error)) << error;
    const ElectionProfile& profile = p->data->sd_profile;
    // The tables are compared as CSV text, so the check covers what a user gets to see, order and
    // rounding included.
    EXPECT_EQ(poll_districts_csv_text(one, profile), poll_districts_csv_text(four, profile));
    EXPECT_EQ(poll_seats_csv_text(one, profile), poll_seats_csv_text(four, profile));
    EXPECT_EQ(poll_house_csv_text(one), poll_house_csv_text(four));
    // The draws differ from each other: the errors are drawn.
    EXPECT_NE(one.ruling_house.front(), one.ruling_house.back());
}

TEST(PollOutlook, ADrawMovesTheNamedSharesOnlyAndKeepsThemWithin100)
{
    // A small base made by hand, with no election loaded: codes 0, 2 and 10 have candidates and
    // share 50, 30 and 20.
    PollBase base;
    base.district[0] = 50;
    base.district[2] = 30;
    base.district[10] = 20;
    base.has_candidates[0] = base.has_candidates[2] = base.has_candidates[10] = true;
    // The named shares add up to 99 and leave 1 for code 10. A deviation of 5 can therefore easily
    // push the sum past 100, which is the limit under test.
    std::array<std::optional<double>, kPollParties> named{};
    named[0] = 60.0;
    named[2] = 39.0;
    Poll poll;
    poll.district = fill_tier_poll(base.district, base.has_candidates, named);
    DrawRandom zero(1, 0);
    // With deviation 0 the poll must come back exactly, without even a rounding difference.
    EXPECT_EQ(drawn_poll(poll, base, 0.0, zero).district, poll.district);
    for (uint64_t i = 0; i < 50; ++i) {
        // Each draw has its own generator, made from the seed and the draw's index, so its values
        // do not depend on the draws before it.
        DrawRandom random(7, i);
        const Poll drawn = drawn_poll(poll, base, 5.0, random);
        const double named_sum = drawn.district.share[0] + drawn.district.share[2];
        // The small allowance is for rounding when shares that went past the limit are brought
        // back to 100.
        EXPECT_LE(named_sum, 100.0 + 1e-9);
        EXPECT_GE(drawn.district.share[0], 0.0);
        // Code 10 is not named and takes what the named shares leave: if they come to 93, it gets
        // 7, and at 100 it gets 0.
        EXPECT_NEAR(drawn.district.share[10], std::max(0.0, 100.0 - named_sum), 1e-9);
    }
}

TEST(PollOutlook, RatingsAndMajorityLines)
{
    // The lower limits belong to the better rating, so 0.95 and 0.9499 fall on different sides.
    // The same holds at 0.80 and 0.60.
    EXPECT_STREQ(seat_rating(0.95), "確実");
    EXPECT_STREQ(seat_rating(0.9499), "優勢");
    EXPECT_STREQ(seat_rating(0.80), "優勢");
    EXPECT_STREQ(seat_rating(0.60), "やや優勢");
    EXPECT_STREQ(seat_rating(0.5999), "接戦");
    // The majority is the first whole number above half: 465 / 2 = 232.5 gives 233. Two thirds of
    // 465 is exactly 310.
    const MajorityLines of465 = majority_lines(465);
    EXPECT_EQ(of465.majority, 233);
    EXPECT_EQ(of465.stable, 244);
    EXPECT_EQ(of465.absolute_stable, 261);
    EXPECT_EQ(of465.two_thirds, 310);
    // An even size needs one more than half, 240 + 1. The two stable lines are scaled from the
    // 465-seat House and rounded to the nearest seat, up in one case and down in the other.
    const MajorityLines of480 = majority_lines(480);
    EXPECT_EQ(of480.majority, 241);
    EXPECT_EQ(of480.stable, 252);          // 244 x 480/465 = 251.9
    EXPECT_EQ(of480.absolute_stable, 269); // 269.4
    EXPECT_EQ(of480.two_thirds, 320);
}

} // namespace
} // namespace quorix
