// The three swing models of a poll worked by hand on one district each: a
// party without a candidate, a party with two candidates, the clamp at 0, the
// renormalisation, released votes with no gainer present; and the reading of
// the poll's text, its file and its model.
#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <vector>

#include "tally/poll.h"
#include "tally/source_swing.h"

namespace quorix {
namespace {

using Shares = std::array<double, kPollParties>;

Shares shares(std::initializer_list<std::pair<int, double>> values)
{
    Shares s{};
    for (const auto& [code, share] : values)
        s[static_cast<size_t>(code)] = share;
    return s;
}

struct ModelCase
{
    const char* name;
    std::vector<int32_t> votes;
    std::vector<int32_t> parties;
    Shares base; // E_p
    Shares poll; // P_p
    SwingModel model;
    std::vector<int32_t> expected;
};

void PrintTo(const ModelCase& c, std::ostream* os)
{
    *os << c.name;
}

// Parties: A = 0, B = 2, C = 5, D = 3 (national shares only).
const Shares kBase3 = shares({{0, 50}, {2, 30}, {3, 20}});
const Shares kPoll3 = shares({{0, 40}, {2, 30}, {3, 30}});
const Shares kBaseABC = shares({{0, 50}, {2, 30}, {5, 20}});
const Shares kPollABC = shares({{0, 40}, {2, 35}, {5, 25}});
const Shares kBaseTwo = shares({{0, 60}, {2, 40}});
const Shares kPollTwo = shares({{0, 50}, {2, 50}});

const ModelCase kModelCases[] = {
    // D gains 10 but has no candidate here. Uniform: A .6 - .1 = .5, B .4;
    // sum .9: 1000 x .5/.9 = 555.6 -> 556, 444.4 -> 444.
    {"NoCandidateUniform", {600, 400}, {0, 2}, kBase3, kPoll3, SwingModel::Uniform, {556, 444}},
    // Proportional: A .6 x 40/50 = .48, B .4; sum .88: 545.5 -> 545, 454.5 -> 455.
    {"NoCandidateProportional", {600, 400}, {0, 2}, kBase3, kPoll3, SwingModel::Proportional, {545, 455}},
    // Transition: A releases .12, but the only gainer (D) is not here: the
    // .12 stays unassigned and the renormalisation spreads it (as proportional).
    {"ReleasedWithNoGainerPresent", {600, 400}, {0, 2}, kBase3, kPoll3, SwingModel::Transition, {545, 455}},
    // A has two candidates (.5 and .1, S_A = .6) and loses 10: uniform takes
    // .1 in proportion to s: .5 - .0833 = .4167 -> 417, .1 - .0167 -> 83; B .5.
    {"TwoCandidatesUniform",
     {500, 100, 400},
     {0, 0, 2},
     kBaseTwo,
     kPollTwo,
     SwingModel::Uniform,
     {417, 83, 500}},
    // Proportional: .5 x 5/6 -> 417, .1 x 5/6 -> 83, .4 x 50/40 = .5.
    {"TwoCandidatesProportional",
     {500, 100, 400},
     {0, 0, 2},
     kBaseTwo,
     kPollTwo,
     SwingModel::Proportional,
     {417, 83, 500}},
    // A gainer with two candidates shares its gain in proportion to s: B1 .2,
    // B2 .1 (S_B = .3); A (.7) releases .7 x 1/6 = .1167, all to B:
    // B1 .2 + .0778 = .2778 -> 278, B2 .1389 -> 139, A .5833 -> 583.
    {"TwoCandidatesOfTheGainerTransition",
     {700, 200, 100},
     {0, 2, 2},
     kBaseTwo,
     kPollTwo,
     SwingModel::Transition,
     {583, 278, 139}},
    // A at .05 loses 10 points: .05 - .1 < 0 is held at 0; B .95 + .1 = 1.05,
    // renormalised to the whole district.
    {"ClampAtZero",
     {50, 950},
     {0, 2},
     shares({{0, 30}, {2, 70}}),
     shares({{0, 20}, {2, 80}}),
     SwingModel::Uniform,
     {0, 1000}},
    // Renormalisation: A .4 + .05 = .45 and B .6 (D, absent, loses the 5): sum
    // 1.05, so 1000 x .45/1.05 = 428.6 -> 429 and 571.4 -> 571: the total kept.
    {"Renormalisation",
     {400, 600},
     {0, 2},
     shares({{0, 40}, {2, 50}, {3, 10}}),
     shares({{0, 45}, {2, 50}, {3, 5}}),
     SwingModel::Uniform,
     {429, 571}},
    // Three parties, A -10, B and C +5 each. Uniform: .5, .3, .2 + ...
    // A .6 - .1 = .5, B .2 + .05 = .25, C .2 + .05 = .25.
    {"ThreePartiesUniform",
     {600, 200, 200},
     {0, 2, 5},
     kBaseABC,
     kPollABC,
     SwingModel::Uniform,
     {500, 250, 250}},
    // Proportional: A .48, B .2 x 35/30 = .2333, C .2 x 25/20 = .25; sum .9633.
    {"ThreePartiesProportional",
     {600, 200, 200},
     {0, 2, 5},
     kBaseABC,
     kPollABC,
     SwingModel::Proportional,
     {498, 242, 260}},
    // Transition: A keeps .48 and releases .12, shared by B and C by their
    // D (5 and 5): .26 each.
    {"ThreePartiesTransition",
     {600, 200, 200},
     {0, 2, 5},
     kBaseABC,
     kPollABC,
     SwingModel::Transition,
     {480, 260, 260}},
    // A party without votes in the base (E = 0, its candidate at 0) is no
    // divisor: it keeps its 0 while the others move (.6 x 5/6, .4 x 5/4).
    {"NoBaseVotesProportional",
     {600, 400, 0},
     {0, 2, 1},
     shares({{0, 60}, {2, 40}}),
     shares({{0, 50}, {2, 50}}),
     SwingModel::Proportional,
     {500, 500, 0}},
    // A party at its base share (D = 0) keeps s under transition while the
    // loser's release goes to the gainer alone: C .2, B .2 + .12 = .32.
    {"UnchangedPartyKeepsItsShare",
     {600, 200, 200},
     {0, 2, 5},
     kBaseABC,
     shares({{0, 40}, {2, 40}, {5, 20}}),
     SwingModel::Transition,
     {480, 320, 200}},
};

class PollModels : public testing::TestWithParam<ModelCase>
{
};

TEST_P(PollModels, ProjectTheDistrictAsWorkedByHand)
{
    const ModelCase& c = GetParam();
    std::vector<int32_t> out(c.votes.size());
    project_votes(c.votes, c.parties, c.base, c.poll, c.model, out);
    EXPECT_EQ(out, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Poll, PollModels, testing::ValuesIn(kModelCases),
                         [](const testing::TestParamInfo<ModelCase>& param_info) {
                             return param_info.param.name;
                         });

// A poll at the base shares gives the base votes under every model, also
// for list votes in thousandths and codes outside 0..10.
TEST(PollModels, ThePollOfTheBaseGivesTheBaseVotesUnderEveryModel)
{
    const std::vector<int32_t> votes = {123457, 98765, 4321, 777, 1};
    const std::vector<int32_t> parties = {0, 2, 2, 10, 11};
    const Shares base = shares({{0, 41.37}, {2, 33.3}, {10, 5.5}, {5, 19.83}});
    const std::vector<int64_t> list_votes = {694578943, 641127000, 12500, 3};
    const std::vector<int32_t> list_parties = {0, 9, 9, 3};
    for (SwingModel model : kSwingModels) {
        std::vector<int32_t> out(votes.size());
        project_votes(votes, parties, base, base, model, out);
        EXPECT_EQ(out, votes) << swing_model_name(model);
        std::vector<int64_t> list_out(list_votes.size());
        project_votes(list_votes, list_parties, base, base, model, list_out);
        EXPECT_EQ(list_out, list_votes) << swing_model_name(model);
    }
}

// The list tier in one bloc: lists without a code count as 諸派 (two of them
// share its gain in proportion to their votes), thousandths kept; then the
// uniform swing of the bloc sides on top.
TEST(PollModels, ListVotesOfABlocMoveWithTheListShares)
{
    PrTier tier;
    tier.blocs.push_back(PrBloc{"北海道", {0}, 8, {}});
    tier.blocs[0].lists = {PrList{"甲党", "甲", 600000, 0, {}, false, {}, 0},
                           PrList{"乙の会", "乙", 300000, kNoPartyCode, {}, false, {}, 0},
                           PrList{"丙の会", "丙", 100000, kNoPartyCode, {}, false, {}, 0}};
    PollBase base;
    base.list = shares({{0, 60}, {9, 40}});
    Poll poll;
    poll.list.share = shares({{0, 50}, {9, 50}});
    const ElectionProfile profile = profile_2014();
    PrVotes out;
    project_pr_votes(tier, profile, base, poll, SwingModel::Uniform, 0, bloc_sides_of(profile), out);
    EXPECT_EQ(out, (PrVotes{{500000, 375000, 125000}}));
    // A swing on top moves nothing here: the lists without a code side with no
    // bloc, so no list is on the gaining side.
    project_pr_votes(tier, profile, base, poll, SwingModel::Proportional, 100, bloc_sides_of(profile), out);
    EXPECT_EQ(out, (PrVotes{{500000, 375000, 125000}}));
}

TEST(PollModels, ADistrictWithoutVotesKeepsThem)
{
    for (SwingModel model : kSwingModels) {
        std::vector<int32_t> out(2, -1);
        project_votes(std::vector<int32_t>{0, 0}, std::vector<int32_t>{0, 2}, kBaseTwo, kPollTwo, model, out);
        EXPECT_EQ(out, (std::vector<int32_t>{0, 0}));
        // A lone candidate keeps the district's votes, also when his share
        // falls to 0 (nothing left to renormalise).
        project_votes(std::vector<int32_t>{10}, std::vector<int32_t>{0}, shares({{0, 60}}), shares({{0, 0}}),
                      model, out);
        EXPECT_EQ(out[0], 10);
    }
}

// The unnamed parties share the rest in proportion to their base shares.
TEST(PollShares, TheOthersShareTheRestInProportionToTheirBase)
{
    const Shares base = shares({{0, 50}, {1, 10}, {2, 30}, {10, 10}});
    std::array<bool, kPollParties> present{};
    for (int code : {0, 1, 2, 10})
        present[static_cast<size_t>(code)] = true;
    std::array<std::optional<double>, kPollParties> named{};
    named[0] = 40.0;
    const TierPoll poll = fill_tier_poll(base, present, named);
    EXPECT_DOUBLE_EQ(poll.share[0], 40.0);
    EXPECT_DOUBLE_EQ(poll.share[1], 12.0); // 60 x 10/50
    EXPECT_DOUBLE_EQ(poll.share[2], 36.0);
    EXPECT_DOUBLE_EQ(poll.share[10], 12.0);
    EXPECT_TRUE(poll.named[0]);
    EXPECT_FALSE(poll.named[2]);
    EXPECT_EQ(poll.typed[0], 4000);
}

// A poll held to an election: 自民 50, 公明 0 (a candidate, no votes), 民主
// 40 and 無所 10 of the district votes; lists of 自民 55, 公明 0, 民主 45.
PollBase poll_base_2014()
{
    PollBase base;
    base.district = shares({{0, 50}, {2, 40}, {10, 10}});
    base.list = shares({{0, 55}, {2, 45}});
    for (int code : {0, 1, 2, 10})
        base.has_candidates[static_cast<size_t>(code)] = true;
    for (int code : {0, 1, 2})
        base.has_list[static_cast<size_t>(code)] = true;
    base.list_tier = true;
    return base;
}

struct MakePollCase
{
    const char* district;
    const char* list;  // nullptr: the district's
    const char* error; // "": accepted with these shares
    Shares district_share;
    Shares list_share;
};

void PrintTo(const MakePollCase& c, std::ostream* os)
{
    *os << c.district << " / " << (c.list ? c.list : "-");
}

class MakePoll : public testing::TestWithParam<MakePollCase>
{
};

TEST_P(MakePoll, HoldsTheSharesToTheElection)
{
    const MakePollCase& c = GetParam();
    std::string error;
    PollInput input;
    input.district = *parse_poll_shares(c.district, error);
    if (c.list)
        input.list = *parse_poll_shares(c.list, error);
    const std::optional<Poll> poll = make_poll(input, poll_base_2014(), profile_2014(), error);
    if (*c.error) {
        EXPECT_FALSE(poll);
        EXPECT_EQ(error, c.error);
        return;
    }
    ASSERT_TRUE(poll) << error;
    for (size_t code = 0; code < kPollParties; ++code) {
        EXPECT_NEAR(poll->district.share[code], c.district_share[code], 1e-9) << "district " << code;
        EXPECT_NEAR(poll->list.share[code], c.list_share[code], 1e-9) << "list " << code;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Poll, MakePoll,
    testing::Values(
        // Every party named, exactly 100 (the list poll leaves out 無所 and
        // 公明, without list votes: no list is left to take 無所's 10 points,
        // so the named list shares are scaled to 100); the same party by
        // code, short name and name.
        MakePollCase{"自民=45,公明=0,民主=45,無所=10", nullptr, "", shares({{0, 45}, {2, 45}, {10, 10}}),
                     shares({{0, 50}, {2, 50}})},
        MakePollCase{"自民=30,民主=60,無所=10", nullptr, "", shares({{0, 30}, {2, 60}, {10, 10}}),
                     shares({{0, 100.0 / 3}, {2, 200.0 / 3}})},
        MakePollCase{"0=30", nullptr, "", shares({{0, 30}, {2, 56}, {10, 14}}), shares({{0, 30}, {2, 70}})},
        MakePollCase{"自民=30", nullptr, "", shares({{0, 30}, {2, 56}, {10, 14}}),
                     shares({{0, 30}, {2, 70}})},
        MakePollCase{"自由民主党=30", nullptr, "", shares({{0, 30}, {2, 56}, {10, 14}}),
                     shares({{0, 30}, {2, 70}})},
        // A party without votes at 0 is accepted; a party at 0 loses all.
        MakePollCase{"公明=0,自民=0", nullptr, "", shares({{2, 80}, {10, 20}}), shares({{2, 100}})},
        // The default list poll leaves the independents out.
        MakePollCase{"自民=30,無所=20", nullptr, "", shares({{0, 30}, {2, 50}, {10, 20}}),
                     shares({{0, 30}, {2, 70}})},
        MakePollCase{"自民=30", "民主=50", "", shares({{0, 30}, {2, 56}, {10, 14}}),
                     shares({{0, 50}, {2, 50}})},
        MakePollCase{"自民=45,公明=0,民主=45,無所=9.99",
                     nullptr,
                     "every party is named: the shares must add up to 100, not 99.99",
                     {},
                     {}},
        MakePollCase{"自民=45,民主=45,無所=9.99",
                     nullptr,
                     "every party with votes is named: the shares must add up to 100, not 99.99",
                     {},
                     {}},
        MakePollCase{"公明=5",
                     nullptr,
                     "'公明' has no district votes in the 2014 election: its share can only be 0",
                     {},
                     {}},
        MakePollCase{"自民=30",
                     "公明=0.01",
                     "list poll: '公明' has no list votes in the 2014 election: its share can only be 0",
                     {},
                     {}},
        MakePollCase{
            "自民=60,民主=40.01", nullptr, "the shares named add up to 100.01, more than 100", {}, {}},
        MakePollCase{"生活=5",
                     nullptr,
                     "'生活' has no district candidate in the 2014 election: it can have no share",
                     {},
                     {}},
        MakePollCase{"自民=30",
                     "無所=1",
                     "list poll: '無所' has no list in the 2014 election: it can have no share",
                     {},
                     {}}));

struct TextCase
{
    const char* text;
    std::vector<PollEntry> entries; // empty: refused with `error`
    const char* error;
};

void PrintTo(const TextCase& c, std::ostream* os)
{
    *os << c.text;
}

class PollText : public testing::TestWithParam<TextCase>
{
};

TEST_P(PollText, IsReadOrRefusedNamingTheValue)
{
    const TextCase& c = GetParam();
    std::string error;
    const std::optional<std::vector<PollEntry>> entries = parse_poll_shares(c.text, error);
    if (c.entries.empty()) {
        EXPECT_FALSE(entries);
        EXPECT_EQ(error, c.error);
        return;
    }
    ASSERT_TRUE(entries) << error;
    EXPECT_EQ(*entries, c.entries);
    EXPECT_EQ(format_poll_shares(*entries), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Poll, PollText,
    testing::Values(
        TextCase{"自民=30,中道=20.5,0=0.05", {{"自民", 3000}, {"中道", 2050}, {"0", 5}}, ""},
        TextCase{"国民=100", {{"国民", 10000}}, ""},
        TextCase{"自民=30.123",
                 {},
                 "a poll share is a number of points 0..100 with at most two decimals, not '30.123'"},
        TextCase{
            "自民=-1", {}, "a poll share is a number of points 0..100 with at most two decimals, not '-1'"},
        TextCase{"自民=100.01",
                 {},
                 "a poll share is a number of points 0..100 with at most two decimals, not '100.01'"},
        TextCase{"自民=", {}, "a poll share is a number of points 0..100 with at most two decimals, not ''"},
        TextCase{"自民30", {}, "a poll is PARTY=SHARE,... such as 自民=30,立憲=18, not '自民30'"},
        TextCase{"自民=30,,中道=1",
                 {},
                 "a poll is PARTY=SHARE,... such as 自民=30,立憲=18, not '自民=30,,中道=1'"},
        TextCase{"自民=30,自民=20", {}, "'自民' is named twice"}));

TEST(PollFile, ReadsTheListColumnWhenAnyRowGivesIt)
{
    std::string error;
    const std::optional<PollInput> plain = parse_poll_file("party,share\n自民,30\n中道,20\n", error);
    ASSERT_TRUE(plain) << error;
    EXPECT_EQ(plain->district, (std::vector<PollEntry>{{"自民", 3000}, {"中道", 2000}}));
    EXPECT_FALSE(plain->list);
    EXPECT_EQ(format_poll_file(*plain), "party,share\n自民,30\n中道,20\n");

    const std::optional<PollInput> both =
        parse_poll_file("\xEF\xBB\xBFparty,share,list_share\r\n自民,30,25\r\n無所属,5,\r\n", error);
    ASSERT_TRUE(both) << error;
    EXPECT_EQ(both->district, (std::vector<PollEntry>{{"自民", 3000}, {"無所属", 500}}));
    EXPECT_EQ(both->list, (std::vector<PollEntry>{{"自民", 2500}}));
    // Written back, the file reads as the same poll.
    const std::optional<PollInput> again = parse_poll_file(format_poll_file(*both), error);
    ASSERT_TRUE(again) << error;
    EXPECT_EQ(*again, *both);
}

TEST(PollFile, RefusesABadRowNamingItsLine)
{
    std::string error;
    EXPECT_FALSE(parse_poll_file("party,share\n自民,30\n中道\n", error));
    EXPECT_EQ(error, "line 3: a row is party,share[,list_share], not '中道'");
    EXPECT_FALSE(parse_poll_file("自民,30\n自民,3\n", error));
    EXPECT_EQ(error, "line 2: '自民' is named twice");
    EXPECT_FALSE(parse_poll_file("自民,30,x\n", error));
    EXPECT_EQ(error, "line 1: a poll share is a number of points 0..100 with at most two decimals, not 'x'");
    EXPECT_FALSE(parse_poll_file("party,share\n", error));
    EXPECT_EQ(error, "the poll file names no party");
}

TEST(SwingModelName, ReadsTheThreeModels)
{
    std::string error;
    for (SwingModel model : kSwingModels)
        EXPECT_EQ(parse_swing_model(swing_model_name(model), error), model);
    EXPECT_EQ(parse_swing_model("Transition", error), SwingModel::Transition);
    EXPECT_FALSE(parse_swing_model("cube", error));
    EXPECT_EQ(error, "the swing model is uniform, proportional or transition, not 'cube'");
}

} // namespace
} // namespace quorix
