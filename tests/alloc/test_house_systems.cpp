// The four ways to fill the House on fixtures worked by hand: D'Hondt with
// its quotient tables, the overhang of the compensatory system, the district
// winners of codes 9 and 10 outside its list seats, the bloc system without
// per-bloc votes, and the least-squares index and effective number of
// parties of every House.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "alloc/dhondt.h"
#include "alloc/house_systems.h"

namespace quorix {
namespace {

constexpr int64_t k2to61 = int64_t{1} << 61;

struct DhondtCase
{
    const char* name;
    std::vector<int64_t> votes;
    int32_t seats;
    std::vector<int32_t> expected;
};

TEST(Dhondt, LargestQuotientTakesEachSeat)
{
    const DhondtCase cases[] = {
        // Quotients 600 300 200 150 | 400 200 133 | 100 50: the six largest are
        // 600 400 300 200(A) 200(B) 150 (equal 200s, A first: both within).
        {"three lists", {600, 400, 100}, 6, {4, 2, 0}},
        // 7th seat: 133.3 (B) against 120 (A, 600/5) and 100 (C).
        {"one seat more", {600, 400, 100}, 7, {4, 3, 0}},
        // 200, then 100 (A, 200/2) against 100 (B): equal, the lower index.
        {"equal quotients to the lower index", {200, 100}, 2, {2, 0}},
        // 200 (B), then 100 (A) against 100 (B, 200/2): A has the lower index.
        {"lower index, not the larger list", {100, 200}, 2, {1, 1}},
        {"equal lists", {100, 100, 100}, 2, {1, 1, 0}},
        // A list without votes takes nothing even when seats are left over.
        {"a list without votes", {5, 0}, 3, {3, 0}},
        {"no votes: no seat", {0, 0}, 3, {0, 0}},
        {"no seats", {70, 30}, 0, {0, 0}},
        {"no lists", {}, 4, {}},
        // B's third quotient (3 * 2^61 + 1) / 3 = 2^61 + 1/3 beats A's 2^61 by
        // a third of a vote, which a double cannot hold (it would see a tie and
        // give the seat to A).
        {"exact beyond a double", {k2to61, 3 * k2to61 + 1}, 3, {0, 3}},
    };
    for (const DhondtCase& c : cases)
        EXPECT_EQ(dhondt(c.votes, c.seats, {}, nullptr), c.expected) << c.name;
}

TEST(Disproportionality, LeastSquaresIndexOfKnownShares)
{
    struct Case
    {
        std::vector<double> votes, seats;
        double lsq;
    };
    const Case cases[] = {
        // Differences 10, 0, -10: sqrt((100 + 0 + 100) / 2) = 10.
        {{50, 30, 20}, {60, 30, 10}, 10.0},
        {{40, 60}, {40, 60}, 0.0},
        // Differences 3, -4: sqrt((9 + 16) / 2) = sqrt(12.5).
        {{53, 47}, {50, 51}, std::sqrt(12.5)},
        // A party with votes and no seat entry counts with seat share 0:
        // differences 0, 0, 2 -> sqrt(2).
        {{49, 49, 2}, {49, 49}, std::sqrt(2.0)},
        {{}, {}, 0.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(gallagher_lsq(c.votes, c.seats), c.lsq, 1e-12) << testing::PrintToString(c.votes);
}

TEST(Disproportionality, EffectiveNumberOfPartiesOfKnownShares)
{
    struct Case
    {
        std::vector<double> shares;
        double enp;
    };
    const Case cases[] = {
        {{0.5, 0.5}, 2.0},
        {{0.25, 0.25, 0.25, 0.25}, 4.0},
        // 1 / (0.36 + 0.09 + 0.01) = 1 / 0.46.
        {{0.6, 0.3, 0.1}, 1.0 / 0.46},
        {{1.0, 0.0}, 1.0},
        {{}, 0.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(effective_parties(c.shares), c.enp, 1e-12) << testing::PrintToString(c.shares);
}

TEST(HouseSystemNames, NamesAndAliasesChooseTheSystem)
{
    EXPECT_STREQ(system_name(HouseSystem::Parallel), "並立制");
    EXPECT_STREQ(system_name(HouseSystem::Compensatory), "併用制");
    EXPECT_STREQ(system_name(HouseSystem::NationalList), "全国比例");
    EXPECT_STREQ(system_name(HouseSystem::BlocList), "ブロック比例");
    struct Case
    {
        const char* text;
        HouseSystem system;
    };
    const Case cases[] = {
        {"並立制", HouseSystem::Parallel},       {"parallel", HouseSystem::Parallel},
        {"併用制", HouseSystem::Compensatory},   {"mmp", HouseSystem::Compensatory},
        {"MMP", HouseSystem::Compensatory},      {"全国比例", HouseSystem::NationalList},
        {"national", HouseSystem::NationalList}, {"ブロック比例", HouseSystem::BlocList},
        {"Bloc", HouseSystem::BlocList},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(parse_house_system(c.text, error), c.system) << c.text;
        EXPECT_EQ(error, "") << c.text;
    }
    for (const char* text : {"", "pr", "mmp ", "並立", "併用制度", "blocs"}) {
        std::string error;
        EXPECT_EQ(parse_house_system(text, error), std::nullopt) << text;
        EXPECT_NE(error.find("\"" + std::string(text) + "\""), std::string::npos) << error;
    }
}

ListVotes list(const char* name, const char* short_name, int32_t code, int64_t votes)
{
    return ListVotes{name, short_name, code, votes * 1000};
}

TEST(NationalLists, ListsOfOneNameAreSummedOverTheBlocs)
{
    std::vector<BlocInput> blocs(2);
    blocs[0].lists = {list("甲党", "甲", 0, 10), list("乙党", "乙", 9, 5)};
    blocs[1].lists = {list("丙党", "丙", 9, 7), list("甲党", "甲", 0, 3), list("丁の会", "丁", -1, 2)};
    const std::vector<ListVotes> national = national_lists(blocs);
    ASSERT_EQ(national.size(), 4u);
    // In the order the names first appear; two lists of code 9 stay two lists.
    const char* names[] = {"甲党", "乙党", "丙党", "丁の会"};
    const int64_t votes[] = {13000, 5000, 7000, 2000};
    const int32_t codes[] = {0, 9, 9, -1};
    for (size_t i = 0; i < national.size(); ++i) {
        EXPECT_EQ(national[i].name, names[i]);
        EXPECT_EQ(national[i].votes_milli, votes[i]) << names[i];
        EXPECT_EQ(national[i].code, codes[i]) << names[i];
    }
}

// What a system's outcome should be; seats per row of the roster (codes 0..10,
// then the parties without a code).
struct Expected
{
    HouseSystem system;
    std::vector<int32_t> seats;
    int32_t house, overhang, ruling, majority;
    bool holds;
    double lsq, enp;
};

void expect_outcomes(const std::vector<SystemOutcome>& outcomes, const std::vector<Expected>& expected)
{
    ASSERT_EQ(outcomes.size(), 4u);
    for (size_t i = 0; i < outcomes.size(); ++i)
        EXPECT_EQ(outcomes[i].system, kHouseSystems[i]);
    for (const Expected& e : expected) {
        const SystemOutcome& o = outcomes[static_cast<size_t>(e.system)];
        const std::string name = system_name(e.system);
        ASSERT_TRUE(o.available) << name << ": " << o.unavailable_reason;
        std::vector<int32_t> seats;
        int32_t total = 0;
        for (const PartySeats& party : o.seats) {
            seats.push_back(party.seats);
            total += party.seats;
        }
        EXPECT_EQ(seats, e.seats) << name;
        EXPECT_EQ(total, o.house_size) << name;
        EXPECT_EQ(o.house_size, e.house) << name;
        EXPECT_EQ(o.overhang, e.overhang) << name;
        EXPECT_EQ(o.ruling_seats, e.ruling) << name;
        EXPECT_EQ(o.majority, e.majority) << name;
        EXPECT_EQ(o.holds_majority, e.holds) << name;
        EXPECT_NEAR(o.lsq, e.lsq, 1e-9) << name;
        EXPECT_NEAR(o.enp, e.enp, 1e-9) << name;
    }
}

// A House of 12: 9 districts (自民 8, 立憲 1) and 3 list seats in two blocs,
// east (1 list seat, 5 districts) and west (2 list seats, 4 districts). The
// ruling bloc is 自民 and 公明; チームみらい has no district candidates.
//
//           east  west  national  share
// 自民       300   140   440       44 %
// 公明        48    72   120       12 %
// 立憲       170   110   280       28 %
// みらい      70    90   160       16 %
HouseSystemsInput overhang_fixture()
{
    HouseSystemsInput in;
    in.house_size = 12;
    in.party_names = {"自民", "公明", "立憲", "維新", "共産",  "国民",
                      "参政", "れ新", "社民", "諸派", "無所属"};
    in.ruling[0] = in.ruling[1] = true;
    in.district_seats[0] = 8;
    in.district_seats[2] = 1;
    in.per_bloc_votes = true;
    in.blocs.resize(2);
    in.blocs[0] = {"東",
                   1,
                   5,
                   {list("自由民主党", "自民", 0, 300), list("公明党", "公明", 1, 48),
                    list("立憲民主党", "立憲", 2, 170), list("チームみらい", "みらい", -1, 70)}};
    // Another order in the west: the national lists are matched by name.
    in.blocs[1] = {"西",
                   2,
                   4,
                   {list("立憲民主党", "立憲", 2, 110), list("自由民主党", "自民", 0, 140),
                    list("チームみらい", "みらい", -1, 90), list("公明党", "公明", 1, 72)}};
    in.national = national_lists(in.blocs);
    // Today's list seats: one each to 自民, 立憲 and みらい.
    in.parallel_pr = {{0, "自民", 1}, {2, "立憲", 1}, {-1, "みらい", 1}};
    return in;
}

TEST(HouseSystems, CompensatorySeatsWithAnOverhang)
{
    // 並立制: 自民 8 + 1, 立憲 1 + 1, みらい 1 = 12. Seat shares 75, 0, 50/3,
    // 25/3 against votes 44, 12, 28, 16: differences -31, 12, 34/3, 23/3;
    // squares 961 + 144 + 1156/9 + 529/9 = 11630/9; LSq = sqrt(5815/9).
    // ENP = 144 / (81 + 0 + 4 + 1) = 72/43.
    //
    // 併用制: S' = 12 (no district seats of codes 9 and 10). Quotients:
    //   自民 440 220 146.7 110 88 73.3 | 62.9
    //   公明 120 | 60
    //   立憲 280 140 93.3 | 70
    //   みらい 160 80 | 53.3
    // The 12 largest (440 .. 73.3; next 70) entitle 自民 6, 公明 1, 立憲 3,
    // みらい 2. 自民 won 8 districts: max(6, 8) = 8, overhang 2; 立憲
    // max(3, 1) = 3. House 14, majority 8, ruling 9. Seat shares 400/7,
    // 50/7, 150/7, 100/7: differences -92/7, 34/7, 46/7, 12/7; squares
    // (8464 + 1156 + 2116 + 144) / 49 = 11880/49; LSq = sqrt(5940/49).
    // ENP = 196 / (64 + 1 + 9 + 4) = 98/39.
    //
    // 全国比例: the same 12 seats without districts: 自民 6, 公明 1, 立憲 3,
    // みらい 2; ruling 7 of 12 (majority 7). Shares 50, 25/3, 25, 50/3:
    // differences -6, 11/3, 3, -2/3; squares 36 + 121/9 + 9 + 4/9 = 530/9;
    // LSq = sqrt(265/9). ENP = 144 / (36 + 1 + 9 + 4) = 2.88.
    //
    // ブロック比例: east fills 1 + 5 = 6 seats, west 2 + 4 = 6.
    //   east: 自民 300 150 100 75 | 60; 公明 48; 立憲 170 85 | 56.7; みらい 70
    //     6 largest 300 170 150 100 85 75 (next 70): 自民 4, 立憲 2.
    //   west: 自民 140 70 | 46.7; 公明 72 | 36; 立憲 110 55 | 36.7; みらい 90 | 45
    //     6 largest 140 110 90 72 70 55: 自民 2, 公明 1, 立憲 2, みらい 1.
    // 自民 6, 公明 1, 立憲 4, みらい 1. Shares 50, 25/3, 100/3, 25/3:
    // differences -6, 11/3, -16/3, 23/3; squares 36 + (121 + 256 + 529)/9 =
    // 1230/9; LSq = sqrt(615/9). ENP = 144 / (36 + 1 + 16 + 1) = 8/3.
    const std::vector<SystemOutcome> outcomes = fill_house_systems(overhang_fixture());
    expect_outcomes(outcomes, {
                                  {HouseSystem::Parallel,
                                   {9, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 1},
                                   12,
                                   0,
                                   9,
                                   7,
                                   true,
                                   std::sqrt(5815.0 / 9),
                                   72.0 / 43},
                                  {HouseSystem::Compensatory,
                                   {8, 1, 3, 0, 0, 0, 0, 0, 0, 0, 0, 2},
                                   14,
                                   2,
                                   9,
                                   8,
                                   true,
                                   std::sqrt(5940.0 / 49),
                                   98.0 / 39},
                                  {HouseSystem::NationalList,
                                   {6, 1, 3, 0, 0, 0, 0, 0, 0, 0, 0, 2},
                                   12,
                                   0,
                                   7,
                                   7,
                                   true,
                                   std::sqrt(265.0 / 9),
                                   2.88},
                                  {HouseSystem::BlocList,
                                   {6, 1, 4, 0, 0, 0, 0, 0, 0, 0, 0, 1},
                                   12,
                                   0,
                                   7,
                                   7,
                                   true,
                                   std::sqrt(615.0 / 9),
                                   8.0 / 3},
                              });
}

TEST(HouseSystems, PartiesWithoutACodeAreShownByShortName)
{
    const std::vector<SystemOutcome> outcomes = fill_house_systems(overhang_fixture());
    for (const SystemOutcome& o : outcomes) {
        ASSERT_EQ(o.seats.size(), 12u) << system_name(o.system);
        for (int32_t c = 0; c < 11; ++c)
            EXPECT_EQ(o.seats[static_cast<size_t>(c)].code, c);
        EXPECT_EQ(o.seats[0].name, "自民");
        EXPECT_EQ(o.seats[10].name, "無所属");
        EXPECT_EQ(o.seats[11].code, -1);
        EXPECT_EQ(o.seats[11].name, "みらい");
    }
}

// A House of 10 as in 1996-2003: national list votes only. 7 districts:
// 自民 3, 新進 1, one winner of code 9 (諸派) and two independents (code 10);
// 3 list seats. Two lists carry code 9.
//
// 自由民主党 (0) 490, 新進党 (2) 310, 諸派A (9) 120, 諸派B (9) 80: shares
// by party 49, 31, 20 (code 9), 0 (code 10).
HouseSystemsInput district_only_fixture()
{
    HouseSystemsInput in;
    in.house_size = 10;
    in.party_names = {"自民", "社民", "新進", "民主", "共産", "", "", "", "", "諸派", "無所属"};
    in.ruling[0] = in.ruling[1] = true;
    in.district_seats[0] = 3;
    in.district_seats[2] = 1;
    in.district_seats[9] = 1;
    in.district_seats[10] = 2;
    in.national = {list("自由民主党", "自民", 0, 490), list("新進党", "新進", 2, 310),
                   list("諸派A", "諸A", 9, 120), list("諸派B", "諸B", 9, 80)};
    in.per_bloc_votes = false;
    in.parallel_pr = {{0, "自民", 2}, {2, "新進", 1}};
    return in;
}

TEST(HouseSystems, DistrictWinnersOfCodes9And10ShrinkTheListSeats)
{
    // 並立制: 自民 3 + 2, 新進 1 + 1, 諸派 1, 無所属 2 = 10; ruling 5 < 6.
    // Shares 50, 20, 10, 20: differences -1, 11, 10, -20; squares 1 + 121 +
    // 100 + 400 = 622; LSq = sqrt(311). ENP = 1 / (.25 + .04 + .01 + .04) = 50/17.
    //
    // 併用制: S' = 10 - 1 (code 9) - 2 (code 10) = 7. Quotients:
    //   自民 490 245 163.3 122.5 | 98 81.7
    //   新進 310 155 | 103.3
    //   諸派A 120 | 60
    //   諸派B 80
    // The 7 largest (490 .. 120; next 103.3) entitle 自民 4, 新進 2, 諸派A 1.
    // 自民 max(4, 3) = 4, 新進 max(2, 1) = 2, code 9: 1 from its list + 1
    // district winner = 2, code 10: its 2 district winners. House 10, no
    // overhang; ruling 4 < 6. Shares 40, 20, 20, 20: differences 9, 11, 0,
    // -20; squares 81 + 121 + 0 + 400 = 602; LSq = sqrt(301).
    // ENP = 1 / (.16 + .04 + .04 + .04) = 25/7.
    // (Over all 10 seats 自民 would be entitled to 6 and hold a majority.)
    //
    // 全国比例 over 10: the 7 above, then 103.3 (新進), 98 (自民), 81.7 (自民,
    // against 80 of 諸派B): 自民 6, 新進 3, 諸派 1; ruling 6 of 10, majority 6.
    // Shares 60, 30, 10, 0: differences -11, 1, 10, 0; squares 222; LSq =
    // sqrt(111). ENP = 1 / (.36 + .09 + .01) = 50/23.
    const std::vector<SystemOutcome> outcomes = fill_house_systems(district_only_fixture());
    expect_outcomes(outcomes, {
                                  {HouseSystem::Parallel,
                                   {5, 0, 2, 0, 0, 0, 0, 0, 0, 1, 2},
                                   10,
                                   0,
                                   5,
                                   6,
                                   false,
                                   std::sqrt(311.0),
                                   50.0 / 17},
                                  {HouseSystem::Compensatory,
                                   {4, 0, 2, 0, 0, 0, 0, 0, 0, 2, 2},
                                   10,
                                   0,
                                   4,
                                   6,
                                   false,
                                   std::sqrt(301.0),
                                   25.0 / 7},
                                  {HouseSystem::NationalList,
                                   {6, 0, 3, 0, 0, 0, 0, 0, 0, 1, 0},
                                   10,
                                   0,
                                   6,
                                   6,
                                   true,
                                   std::sqrt(111.0),
                                   50.0 / 23},
                              });
    // Two lists of code 9 are one party: no row of their own.
    EXPECT_EQ(outcomes[1].seats.size(), 11u);
}

TEST(HouseSystems, BlocSystemNeedsTheVotesOfEveryBloc)
{
    const std::vector<SystemOutcome> outcomes = fill_house_systems(district_only_fixture());
    const SystemOutcome& bloc = outcomes[3];
    EXPECT_EQ(bloc.system, HouseSystem::BlocList);
    EXPECT_FALSE(bloc.available);
    EXPECT_EQ(bloc.unavailable_reason, "ブロック別の比例得票が無いため計算できません");
    EXPECT_TRUE(bloc.seats.empty());
    EXPECT_EQ(bloc.house_size, 0);

    // Blocs given but flagged as lacking votes: still not available.
    HouseSystemsInput flagged = overhang_fixture();
    flagged.per_bloc_votes = false;
    EXPECT_FALSE(fill_house_systems(flagged)[3].available);
}

TEST(HouseSystems, ListSystemsNeedListVotes)
{
    HouseSystemsInput in = district_only_fixture();
    in.national.clear();
    in.parallel_pr.clear();
    in.house_size = 7;
    const std::vector<SystemOutcome> outcomes = fill_house_systems(in);
    // Today's House is still the districts.
    EXPECT_TRUE(outcomes[0].available);
    EXPECT_EQ(outcomes[0].house_size, 7);
    for (const size_t i : {1u, 2u, 3u}) {
        EXPECT_FALSE(outcomes[i].available) << system_name(outcomes[i].system);
        EXPECT_FALSE(outcomes[i].unavailable_reason.empty());
        EXPECT_TRUE(outcomes[i].seats.empty());
    }
    EXPECT_EQ(outcomes[1].unavailable_reason, "比例代表の得票が無いため計算できません");
}

// A House without list votes (a multi-member election's districts alone) is
// measured on the parties' district votes; with list votes those decide and
// the district votes are not read.
TEST(HouseSystems, AHouseWithoutListVotesIsMeasuredOnItsDistrictVotes)
{
    HouseSystemsInput in = district_only_fixture();
    in.national.clear();
    in.parallel_pr.clear();
    in.house_size = 7;
    // Seats 3, 0, 1, 0, 0, ..., 1, 2 of 7; votes 40, 10, 20, 10, 0, ..., 5, 15 of 100.
    in.district_votes = {40, 10, 20, 10, 0, 0, 0, 0, 0, 5, 15};
    const std::vector<double> seat_shares = {300.0 / 7, 0, 100.0 / 7, 0, 0, 0, 0, 0, 0, 100.0 / 7, 200.0 / 7};
    const std::vector<double> vote_shares = {40, 10, 20, 10, 0, 0, 0, 0, 0, 5, 15};
    const SystemOutcome outcome = fill_house_systems(in)[0];
    ASSERT_TRUE(outcome.available);
    EXPECT_NEAR(outcome.lsq, gallagher_lsq(vote_shares, seat_shares), 1e-9);
    // Without any votes at all the seats are measured against nothing, as before.
    in.district_votes = {};
    EXPECT_NEAR(fill_house_systems(in)[0].lsq, gallagher_lsq({}, seat_shares), 1e-9);
    // List votes, where there are some, are what the seats are measured on.
    HouseSystemsInput listed = district_only_fixture();
    const double with_lists = fill_house_systems(listed)[0].lsq;
    listed.district_votes = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    EXPECT_EQ(fill_house_systems(listed)[0].lsq, with_lists);
}

TEST(HouseSystemNames, TheMultiMemberTypesHouseIsItsDistrictsSystem)
{
    for (const int type : {0, 1, 2}) {
        for (const HouseSystem system : kHouseSystems) {
            const bool districts_alone = type == 2 && system == HouseSystem::Parallel;
            EXPECT_STREQ(system_label(system, type), districts_alone ? "中選挙区制" : system_name(system))
                << type << " " << system_name(system);
        }
    }
}

TEST(HouseSystems, MajorityIsMoreThanHalfOfTheSystemsHouse)
{
    // 自民 wins all 3 districts of a House of 4 but only 1 of 2 list votes:
    // 併用制 entitles 自民 2 and 立憲 2 (quotients 100 50 | 100 50, equal
    // ones to the lower index), 自民 keeps 3: House 5, majority 3, held.
    HouseSystemsInput in;
    in.house_size = 4;
    in.party_names[0] = "自民";
    in.party_names[2] = "立憲";
    in.ruling[0] = true;
    in.district_seats[0] = 3;
    in.national = {list("自由民主党", "自民", 0, 100), list("立憲民主党", "立憲", 2, 100)};
    in.parallel_pr = {{2, "立憲", 1}};
    const std::vector<SystemOutcome> outcomes = fill_house_systems(in);
    EXPECT_EQ(outcomes[1].house_size, 5);
    EXPECT_EQ(outcomes[1].overhang, 1);
    EXPECT_EQ(outcomes[1].majority, 3);
    EXPECT_TRUE(outcomes[1].holds_majority);
    // 全国比例: 2 of 4 is only half.
    EXPECT_EQ(outcomes[2].ruling_seats, 2);
    EXPECT_EQ(outcomes[2].majority, 3);
    EXPECT_FALSE(outcomes[2].holds_majority);
}

} // namespace
} // namespace quorix
