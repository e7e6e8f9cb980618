// The whole House of a run: a hand-worked fixture, the majority and two
// thirds of a House, and the official Houses of the shipped elections.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <numeric>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "alloc/house.h"
#include "data/election_data.h"
#include "data/election_import.h"
#include "data/log_sink.h"
#include "support/pr_support.h"
#include "support/test_support.h"
#include "tally/pr_swing.h"
#include "tally/source_swing.h"

namespace quorix {
namespace {

TEST(HouseSize, MajorityIsMoreThanHalfAndTwoThirdsRoundUp)
{
    const struct
    {
        int32_t size, majority, two_thirds;
    } cases[] = {{465, 233, 310}, {475, 238, 317}, {480, 241, 320}, {500, 251, 334}, {3, 2, 2}, {4, 3, 3}};
    for (const auto& c : cases) {
        EXPECT_EQ(majority_of(c.size), c.majority) << c.size;
        EXPECT_EQ(two_thirds_of(c.size), c.two_thirds) << c.size;
    }
}

// One bloc of 10 seats; 自民 500, 公明 100, 民主 300, a list siding with the
// ruling bloc 100, one siding with nobody 50. Quotients: 自民 500 250 167 125
// 100, 民主 300 150 100, 公明 100, X 100: the four lists at 100 take seats 7
// to 10, so no tie decides anything.
TEST(HouseOf, AddsTheTiersByParty)
{
    PrTier tier;
    tier.year = 2014;
    PrBloc bloc{"全国", {}, 10, {}};
    for (int32_t k = 0; k < ElectionProfile::kPrefectures; ++k)
        bloc.prefectures.push_back(k);
    bloc.lists = {
        PrList{"自由民主党", "自民", 500000, 0, std::nullopt, false, std::nullopt, 0},
        PrList{"公明党", "公明", 100000, 1, std::nullopt, false, std::nullopt, 0},
        PrList{"民主党", "民主", 300000, 2, std::nullopt, false, std::nullopt, 0},
        PrList{"X党", "X", 100000, kNoPartyCode, std::nullopt, false, Bloc::Ruling, 0},
        PrList{"Y党", "Y", 50000, kNoPartyCode, std::nullopt, false, std::nullopt, 0},
    };
    tier.blocs = {bloc};
    const std::array<int32_t, 11> districts = {150, 10, 60, 0, 0, 0, 0, 0, 0, 0, 5};
    CollectingLog log;
    const House house = house_of(profile_2014(), tier, districts, {}, nullptr, log);
    EXPECT_TRUE(log.messages.empty());
    EXPECT_FALSE(house.official_pr);
    ASSERT_EQ(house.parties.size(), 12u) << "11 codes and X; Y won nothing";
    EXPECT_EQ(house.of_code(0), (HouseParty{0, "自民", true, 150, 5, 155, 100.0 * 155 / 235}));
    EXPECT_EQ(house.of_code(1), (HouseParty{1, "公明", true, 10, 1, 11, 100.0 * 11 / 235}));
    EXPECT_EQ(house.of_code(2), (HouseParty{2, "民主", false, 60, 3, 63, 100.0 * 63 / 235}));
    EXPECT_EQ(house.of_code(10), (HouseParty{10, "無所", false, 5, 0, 5, 100.0 * 5 / 235}));
    EXPECT_EQ(house.parties[11], (HouseParty{kNoPartyCode, "X", true, 0, 1, 1, 100.0 / 235}));
    EXPECT_EQ(house.district_seats, 225);
    EXPECT_EQ(house.pr_seats, 10);
    EXPECT_EQ(house.size, 235);
    EXPECT_EQ(house.ruling_total, 167);
    EXPECT_EQ(house.majority, 118);
    EXPECT_EQ(house.two_thirds, 157);
    EXPECT_TRUE(house.holds_majority);
    EXPECT_TRUE(house.holds_two_thirds);
    ASSERT_EQ(house.bloc_count(), 1u);
    EXPECT_EQ(house.bloc(0).seats, (std::vector<int32_t>{5, 1, 3, 1, 0}));

    // 民主 at 700: 民主 700 350 233 175 140 117, 自民 500 250 167 125: the
    // ruling bloc falls to 150 + 4 + 10 = 164, still above 157; X has no seat.
    const PrVotes votes = {{500000, 100000, 700000, 100000, 50000}};
    const House swung = house_of(profile_2014(), tier, districts, {}, &votes, log);
    EXPECT_EQ(swung.bloc(0).seats, (std::vector<int32_t>{4, 0, 6, 0, 0}));
    EXPECT_EQ(swung.parties.size(), 11u);
    EXPECT_EQ(swung.ruling_total, 164);
    EXPECT_TRUE(swung.holds_two_thirds);
    EXPECT_EQ(swung.of_code(2).total, 66);

    // A tie that decides a seat is logged.
    tier.blocs[0].seats = 2;
    tier.blocs[0].lists[2].votes_milli = 250000;
    const House tied = house_of(profile_2014(), tier, districts, {}, nullptr, log);
    EXPECT_EQ(tied.bloc(0).seats, (std::vector<int32_t>{2, 0, 0, 0, 0}));
    EXPECT_EQ(log.messages,
              std::vector<std::string>{
                  "比例代表 全国ブロック 第2議席: 自由民主党と民主党の商が等しく、順位が上の自由民主党に"});
}

// ---------------------------------------------------------------------------
// The Houses of the slots of one run.

// Bloc 北, 7 seats: 甲 500 (3 candidates, dual candidates 0 and 1), 乙 300 (3,
// dual 2), 丙 200 (length unknown, dual 4), 丁 100 (1, dual 3). Quotients 甲
// 500 250 167, 乙 300 150 100, 丙 200 100, 丁 100: 甲 乙 甲 丙 甲 乙, and the
// seventh at 100 to 乙 over 丙 and 丁 (both ties). Bloc 南, 3 seats: 甲 alone,
// 2 candidates (dual 5), one seat vacant.
PrTier slot_tier()
{
    PrTier tier;
    tier.year = 2030;
    PrBloc north{"北", {0}, 7, {}};
    north.lists = {
        PrList{"甲党", "甲", 500000, 0, 3, false, std::nullopt, 0},
        PrList{"乙党", "乙", 300000, 2, 3, false, std::nullopt, 0},
        PrList{"丙党", "丙", 200000, 3, std::nullopt, false, std::nullopt, 0},
        PrList{"丁党", "丁", 100000, kNoPartyCode, 1, false, std::nullopt, 0},
    };
    PrBloc south{"南", {1}, 3, {PrList{"甲党", "甲", 400000, 0, 2, false, std::nullopt, 0}}};
    tier.blocs = {north, south};
    const auto dual = [](int32_t bloc, int32_t list) { return DualCandidate{bloc, 0, 1, bloc, list, ""}; };
    tier.duals = {dual(0, 0), dual(0, 0), dual(0, 1), dual(0, 3), dual(0, 2), dual(1, 0)};
    return tier;
}

struct SlotCase
{
    const char* name;
    // The dual candidates' statuses of each slot, one letter each: W won his
    // district, B under one tenth, X both, . neither. Empty: no statuses.
    std::vector<std::string> slots;
};

const SlotCase kSlotCases[] = {
    {"nobody off a list", {"......", "......", "......"}},
    // 甲 with 2 usable candidates in slot 1 only: its third seat goes to 丙.
    {"a list runs short in one slot", {"......", "W.....", "......"}},
    {"a list runs short in the last slot", {"......", "......", ".W...."}},
    // Dual 0 off in every slot; 乙 short as well in slot 2.
    {"off the list in every slot", {"B.....", "W.....", "X.W..."}},
    {"the same limits two slots running", {"..W...", "..B...", "......"}},
    // 丁 cannot take a seat: the same seats, without the tie with 丁.
    {"a tie with a list that is full", {"...W..", "......", "...B.."}},
    {"the other bloc", {".....W", ".....B", "......"}},
    {"two off one list", {"WB....", "W.....", ".B...."}},
    {"a list without a known length", {"....W.", "....W.", "....B."}},
    {"one slot", {"W....."}},
    {"no statuses", {}},
};

void PrintTo(const SlotCase& c, std::ostream* os)
{
    *os << c.name;
}

// Every field of two Houses, the bloc outcomes by value.
void expect_same_house(const House& got, const House& expected, const std::string& where)
{
    EXPECT_EQ(got.parties, expected.parties) << where;
    ASSERT_EQ(got.bloc_count(), expected.bloc_count()) << where;
    for (size_t b = 0; b < got.bloc_count(); ++b)
        EXPECT_EQ(got.bloc(b), expected.bloc(b)) << where << " bloc " << b;
    EXPECT_EQ(got.official_pr, expected.official_pr) << where;
    EXPECT_EQ(got.district_seats, expected.district_seats) << where;
    EXPECT_EQ(got.pr_seats, expected.pr_seats) << where;
    EXPECT_EQ(got.size, expected.size) << where;
    EXPECT_EQ(got.ruling_total, expected.ruling_total) << where;
    EXPECT_EQ(got.majority, expected.majority) << where;
    EXPECT_EQ(got.two_thirds, expected.two_thirds) << where;
    EXPECT_EQ(got.holds_majority, expected.holds_majority) << where;
    EXPECT_EQ(got.holds_two_thirds, expected.holds_two_thirds) << where;
}

class HousesOfSlots : public testing::TestWithParam<SlotCase>
{
};

// Each slot's House, taken over from the run's outcome or the slot before
// where it can be, is the one worked out afresh for that slot alone, with the
// same tie messages in the same order.
TEST_P(HousesOfSlots, AreTheHousesOfEachSlotAlone)
{
    const SlotCase& c = GetParam();
    const PrTier tier = slot_tier();
    const size_t slots = c.slots.empty() ? 3 : c.slots.size();
    std::vector<DualStatus> statuses;
    for (const std::string& slot : c.slots) {
        ASSERT_EQ(slot.size(), tier.duals.size());
        for (const char letter : slot)
            statuses.push_back(DualStatus{letter == 'W' || letter == 'X', letter == 'B' || letter == 'X'});
    }
    std::vector<std::array<int32_t, 11>> districts(slots);
    for (size_t s = 0; s < slots; ++s)
        districts[s] = {static_cast<int32_t>(10 + s), 2, static_cast<int32_t>(8 - s), 1, 0, 0, 0, 0, 0, 0, 1};
    // The loaded votes, and votes of a run in which 丙 ties 乙 for a seat.
    const PrVotes swung = {{500000, 300000, 300000, 100000}, {400000}};
    for (const PrVotes* votes : {static_cast<const PrVotes*>(nullptr), &swung}) {
        CollectingLog log;
        const std::vector<House> houses =
            houses_of_slots(profile_2014(), tier, districts, statuses, votes, log);
        ASSERT_EQ(houses.size(), slots);
        CollectingLog alone_log;
        for (size_t s = 0; s < slots; ++s) {
            const std::span<const DualStatus> of_slot =
                statuses.empty()
                    ? std::span<const DualStatus>()
                    : std::span<const DualStatus>(statuses).subspan(s * tier.duals.size(), tier.duals.size());
            const House alone = house_of(profile_2014(), tier, districts[s], of_slot, votes, alone_log);
            expect_same_house(houses[s], alone,
                              std::string(votes ? "swung" : "loaded") + " slot " + std::to_string(s));
        }
        EXPECT_EQ(log.messages, alone_log.messages);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, HousesOfSlots, testing::ValuesIn(kSlotCases),
                         [](const testing::TestParamInfo<SlotCase>& case_info) {
                             std::string name = case_info.param.name;
                             for (char& c : name)
                                 if (c == ' ')
                                     c = '_';
                             return name;
                         });

// The outcomes the fixture is there for, and the slots sharing theirs.
TEST(HousesOfSlots, ShareWhatTheyHaveInCommon)
{
    const PrTier tier = slot_tier();
    const std::vector<std::array<int32_t, 11>> districts(3, std::array<int32_t, 11>{});
    std::vector<DualStatus> statuses(3 * tier.duals.size());
    statuses[1 * tier.duals.size() + 0].won_district = true; // 甲 short in 北 in slot 1
    statuses[2 * tier.duals.size() + 3].below_tenth = true;  // 丁 full in slot 2
    statuses[1 * tier.duals.size() + 5].won_district = true; // 南 in slots 1 and 2
    statuses[2 * tier.duals.size() + 5].won_district = true;
    CollectingLog log;
    const std::vector<House> houses =
        houses_of_slots(profile_2014(), tier, districts, statuses, nullptr, log);
    ASSERT_EQ(houses.size(), 3u);
    const PrBlocSeats& north = houses[0].bloc(0);
    EXPECT_EQ(north.seats, (std::vector<int32_t>{3, 3, 1, 0}));
    EXPECT_EQ(north.ties, (std::vector<DhondtTie>{{7, 1, 2}, {7, 1, 3}}));
    // 甲 with two: 丙 takes 甲's third seat at 100 before 丁.
    EXPECT_EQ(houses[1].bloc(0).seats, (std::vector<int32_t>{2, 3, 2, 0}));
    EXPECT_EQ(houses[2].bloc(0).seats, north.seats);
    EXPECT_EQ(houses[2].bloc(0).ties, (std::vector<DhondtTie>{{7, 1, 2}}));
    EXPECT_EQ(houses[0].bloc(1).vacant, 1);
    EXPECT_EQ(houses[1].bloc(1).vacant, 2);
    // 南: slot 2 takes over slot 1's outcome; 北 differs in every slot.
    EXPECT_EQ(&houses[1].bloc(1), &houses[2].bloc(1));
    EXPECT_NE(&houses[0].bloc(0), &houses[2].bloc(0));
    // Nobody off a list: one outcome for every slot.
    const std::vector<House> plain = houses_of_slots(profile_2014(), tier, districts, {}, nullptr, log);
    EXPECT_EQ(&plain[0].bloc(0), &plain[2].bloc(0));
    EXPECT_EQ(&plain[0].bloc(1), &plain[1].bloc(1));
    EXPECT_EQ(plain[0].blocs, plain[2].blocs);
}

// ---------------------------------------------------------------------------
// The official Houses.

struct Seats
{
    int32_t district, pr;
};

// The House of the official outcome: the profile's district seats, the dual
// candidates' statuses of the shipped source tables.
House official_house(int32_t year, const ElectionProfile& profile, const PrTier& tier,
                     const PrVotes* votes = nullptr)
{
    std::array<int32_t, 11> districts{};
    for (size_t code = 0; code < districts.size(); ++code)
        districts[code] = profile.parties[code].official_seats;
    std::vector<DualStatus> statuses;
    if (!tier.duals.empty()) {
        auto ed = std::make_unique<ElectionData>();
        CollectingLog log;
        EXPECT_TRUE(load_election(test::pr_election(year), *ed, log).ok()) << year;
        statuses = official_dual_statuses(tier, *ed);
    }
    CollectingLog log;
    House house = house_of(profile, tier, districts, statuses, votes, log);
    EXPECT_TRUE(log.messages.empty()) << year;
    return house;
}

void expect_parties(const House& house, const std::array<Seats, 11>& expected, int32_t year)
{
    for (int32_t code = 0; code < 11; ++code) {
        const HouseParty& party = house.of_code(code);
        const Seats& seats = expected[static_cast<size_t>(code)];
        EXPECT_EQ(party.district_seats, seats.district) << year << " code " << code;
        EXPECT_EQ(party.pr_seats, seats.pr) << year << " code " << code;
        EXPECT_EQ(party.total, seats.district + seats.pr) << year << " code " << code;
    }
}

// 2024: 自民 191 (132 + 59), 立憲 148 (104 + 44), 維新 38, 国民 28, 公明 24,
// れいわ 9, 共産 8, 参政 3, 諸派 3 (1 + 日本保守党's 2), 社民 1, 無所属 12:
// the ruling bloc 215 of 465, no majority.
TEST(OfficialHouse, Of2024)
{
    const ElectionFolder election = test::pr_election(2024);
    const House house = official_house(2024, election.profile, test::shipped_pr_tier(2024));
    expect_parties(house,
                   {{{132, 59},
                     {4, 20},
                     {104, 44},
                     {23, 15},
                     {1, 7},
                     {11, 17},
                     {0, 3},
                     {0, 9},
                     {1, 0},
                     {1, 2},
                     {12, 0}}},
                   2024);
    EXPECT_EQ(house.parties.size(), 11u) << "no list without a code won a seat";
    EXPECT_EQ(house.of_code(0).short_name, "自民");
    EXPECT_EQ(house.size, 465);
    EXPECT_EQ(house.district_seats, 289);
    EXPECT_EQ(house.pr_seats, 176);
    EXPECT_EQ(house.ruling_total, 215);
    EXPECT_EQ(house.majority, 233);
    EXPECT_FALSE(house.holds_majority);
    EXPECT_FALSE(house.holds_two_thirds);
    EXPECT_DOUBLE_EQ(house.of_code(0).share, 100.0 * 191 / 465);
}

// 2026: 自民 315 (248 + 67); the ruling bloc (自民 + 維新) 351, above two thirds (310).
TEST(OfficialHouse, Of2026)
{
    const ElectionFolder election = test::pr_election(2026);
    const House house = official_house(2026, election.profile, test::shipped_pr_tier(2026));
    EXPECT_EQ(house.of_code(0).district_seats, 248);
    EXPECT_EQ(house.of_code(0).pr_seats, 67);
    EXPECT_EQ(house.of_code(0).total, 315);
    EXPECT_EQ(house.of_code(1).total, 36);
    EXPECT_EQ(house.size, 465);
    EXPECT_EQ(house.ruling_total, 351);
    EXPECT_EQ(house.two_thirds, 310);
    EXPECT_TRUE(house.holds_majority);
    EXPECT_TRUE(house.holds_two_thirds);
}

// 2014 (475 seats) and 2017, whose lists keep the lengths of the official outcome.
TEST(OfficialHouse, Of2014And2017)
{
    const House of_2014 = official_house(2014, profile_2014(), test::shipped_pr_tier(2014));
    EXPECT_EQ(of_2014.size, 475);
    EXPECT_EQ(of_2014.majority, 238);
    // 自民 222 + 68, 公明 9 + 26 (national PR seats, en-Wikipedia and Kyodo).
    EXPECT_EQ(of_2014.of_code(0).total, 290);
    EXPECT_EQ(of_2014.of_code(1).total, 35);
    EXPECT_EQ(of_2014.ruling_total, 325);
    EXPECT_TRUE(of_2014.holds_two_thirds);

    const ElectionFolder election = test::pr_election(2017);
    const House of_2017 = official_house(2017, election.profile, test::shipped_pr_tier(2017));
    EXPECT_EQ(of_2017.size, 465);
    // 自民 215 + 66, 立憲 (code 4) 17 + 37, as filed.
    EXPECT_EQ(of_2017.of_code(0).total, 281);
    EXPECT_EQ(of_2017.of_code(4).total, 54);
}

// 1996 to 2003: the official PR seats as they were.
TEST(OfficialHouse, Of1996To2003FromTheNationalSeats)
{
    const struct
    {
        int32_t year;
        int32_t size, ruling;
        std::array<Seats, 11> seats;
    } cases[] = {
        // 自民 239, 社民 15, さきがけ 2 (ruling); 新進 156, 共産 26, 民主 52, 民改連 1; 無所属 9.
        {1996,
         500,
         256,
         {{{169, 70}, {4, 11}, {2, 0}, {96, 60}, {2, 24}, {17, 35}, {1, 0}, {}, {}, {}, {9, 0}}}},
        // 自民 233, 公明 31, 保守 7; 民主 127, 共産 20, 社民 19, 自由 22, 自連 1, 無会 5; 無所属 15.
        {2000,
         480,
         271,
         {{{177, 56}, {7, 24}, {7, 0}, {80, 47}, {0, 20}, {4, 15}, {4, 18}, {1, 0}, {5, 0}, {}, {15, 0}}}},
        // 自民 237, 公明 34, 保守新 4; 民主 177, 共産 9, 社民 6, 無会 1, 自連 1; 無所属 11.
        {2003,
         480,
         275,
         {{{168, 69}, {9, 25}, {4, 0}, {105, 72}, {0, 9}, {1, 5}, {1, 0}, {1, 0}, {}, {}, {11, 0}}}},
    };
    for (const auto& c : cases) {
        // The parties of the year, as the converter reads them.
        const std::string path =
            std::string(QUORIX_SOURCE_DIR) + "/data/raw/parties_" + std::to_string(c.year) + ".csv";
        const auto parties = import_parties(test::read_bytes(path));
        ASSERT_TRUE(parties.value) << path << parties.error;
        ElectionProfile profile;
        profile.year = c.year;
        profile.parties = *parties.value;
        const House house = official_house(c.year, profile, test::shipped_pr_tier(c.year));
        EXPECT_TRUE(house.official_pr) << c.year;
        EXPECT_EQ(house.bloc_count(), 0u) << c.year;
        expect_parties(house, c.seats, c.year);
        EXPECT_EQ(house.size, c.size) << c.year;
        EXPECT_EQ(house.ruling_total, c.ruling) << c.year;
        EXPECT_TRUE(house.holds_majority) << c.year;
    }
}

// A swing moves both tiers: 2024 with 5 points to the ruling bloc.
TEST(OfficialHouse, ASwingMovesTheProportionalTier)
{
    const ElectionFolder election = test::pr_election(2024);
    const PrTier tier = test::shipped_pr_tier(2024);
    const PrVotes toward = apply_pr_swing(tier, election.profile, -500, bloc_sides_of(election.profile));
    const PrVotes away = apply_pr_swing(tier, election.profile, 500, bloc_sides_of(election.profile));
    const House official = official_house(2024, election.profile, tier);
    const House gaining = official_house(2024, election.profile, tier, &toward);
    const House losing = official_house(2024, election.profile, tier, &away);
    EXPECT_GT(gaining.of_code(0).pr_seats, official.of_code(0).pr_seats);
    EXPECT_LT(losing.of_code(0).pr_seats, official.of_code(0).pr_seats);
    EXPECT_GT(gaining.ruling_total, official.ruling_total);
    EXPECT_EQ(gaining.pr_seats, 176);
    EXPECT_EQ(losing.pr_seats, 176);
}

// ---------------------------------------------------------------------------
// The dual candidates of a run.

// Two districts of 北海道 in the tables of a run, as a swing left them.
// 1区 was loaded A 400, B 350, C 200, D 50 and is now B 450, A 300, C 180,
// D 70 (1000 votes: D keeps under a tenth); 2区 was loaded E 500, F 95,
// G 405 and is now ordered E 500, G 405, F 95 (F under a tenth). `origins`
// gives the loaded place of each swung cell.
struct SwungRun
{
    std::unique_ptr<ElectionData> work = std::make_unique<ElectionData>();
    std::vector<int32_t> origins;
    PrTier tier;
};

SwungRun swung_run()
{
    SwungRun run;
    ElectionData& work = *run.work;
    run.origins.assign(work.sd_votes.cells().size(), 0);
    const auto district = [&](int d, std::vector<SdVote> votes, std::vector<int32_t> from) {
        work.sd_candidates[0][d] = static_cast<int32_t>(votes.size());
        for (size_t c = 0; c < votes.size(); ++c) {
            work.sd_votes[0][d][static_cast<int>(c)] = votes[c];
            run.origins[(static_cast<size_t>(d) * static_cast<size_t>(work.sd_votes.candidates())) + c] =
                from[c];
        }
    };
    district(0, {{450, 2}, {300, 0}, {180, 5}, {70, 9}}, {1, 0, 2, 3});
    district(1, {{500, 0}, {405, 2}, {95, 5}}, {0, 2, 1});
    run.tier.year = 2014;
    run.tier.blocs = {PrBloc{"北海道", {0}, 8, {}}};
    // A, B, D of 1区 and F, G of 2区 by their loaded places; one at a place
    // 1区 does not have, one in a district 青森県 does not have.
    const auto dual = [](int32_t k, int32_t d, int32_t position, const char* name) {
        return DualCandidate{k, d, position, 0, 0, name};
    };
    run.tier.duals = {dual(0, 0, 0, "A"), dual(0, 0, 1, "B"), dual(0, 0, 3, "D"), dual(0, 1, 1, "F"),
                      dual(0, 1, 2, "G"), dual(0, 0, 5, "X"), dual(1, 9, 0, "Y")};
    return run;
}

CandidateRecord record(int32_t prefecture, int32_t district, int32_t position,
                       std::initializer_list<int32_t> elected)
{
    CandidateRecord r;
    r.prefecture = prefecture;
    r.district = district;
    r.position = position;
    int slot = 0;
    for (const int32_t e : elected)
        r.elected[slot++] = e;
    return r;
}

const DualStatus kWon{true, false};
const DualStatus kBelow{false, true};
const DualStatus kNeither{false, false};

// The statuses of slots 0 and 1, dual candidate by dual candidate.
std::vector<DualStatus> by_slot(std::vector<DualStatus> first, const std::vector<DualStatus>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// Type 0: the records are at the swung places. Slot 0 elects B in 1区, slot
// 1 elects A there; E wins 2区 in both.
TEST(DualStatusesOfRun, FindEachCandidateAtHisSwungPlace)
{
    SwungRun run = swung_run();
    run.work->candidate_list = {record(0, 0, 0, {1, 0}), record(0, 0, 1, {0, 1}), record(0, 1, 0, {1, 1}),
                                record(0, 1, 1, {0, 0}), record(0, 1, 2, {0, 0})};
    //                   A         B         D       F       G         X         Y
    EXPECT_EQ(dual_statuses_of_run(*run.work, run.tier, 0, run.origins, 2),
              by_slot({kNeither, kWon, kBelow, kBelow, kNeither, kNeither, kNeither},
                      {kWon, kNeither, kBelow, kBelow, kNeither, kNeither, kNeither}));
    // Without origins the tables count as unswung: A is at place 0, whose
    // record won slot 0, and G at place 2 keeps 95 of 1000.
    EXPECT_EQ(dual_statuses_of_run(*run.work, run.tier, 0, {}, 1),
              (std::vector<DualStatus>{kWon, kNeither, kBelow, kNeither, kBelow, kNeither, kNeither}));
    run.tier.duals.clear();
    EXPECT_TRUE(dual_statuses_of_run(*run.work, run.tier, 0, run.origins, 2).empty());
}

// Type 1: the two districts merged into one working district, whose
// candidates lead back to their source places. Slot 0 elects B and E, slot 1
// A and G.
TEST(DualStatusesOfRun, FollowTheSourcesOfMergedDistricts)
{
    SwungRun run = swung_run();
    ElectionData& work = *run.work;
    const CandidateSource sources[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}}; // B, E, G, A
    for (int c = 0; c < 4; ++c)
        work.work_sources[0][0][c] = sources[c];
    work.candidate_list = {record(0, 0, 0, {1, 0}), record(0, 0, 1, {1, 0}), record(0, 0, 2, {0, 1}),
                           record(0, 0, 3, {0, 1})};
    EXPECT_EQ(dual_statuses_of_run(work, run.tier, 1, run.origins, 2),
              by_slot({kNeither, kWon, kBelow, kBelow, kNeither, kNeither, kNeither},
                      {kWon, kNeither, kBelow, kBelow, kWon, kNeither, kNeither}));
}

// The dual candidates of 2024 after a swing of the source tables by
// apply_source_swing, with a record at every swung place and the first of
// each district elected: a candidate won when the swing's rule puts him
// first, and is under a tenth by the votes it gives him.
TEST(DualStatusesOfRun, FollowTheSwingOf2024)
{
    const ElectionFolder election = test::pr_election(2024);
    const PrTier tier = test::shipped_pr_tier(2024);
    auto loaded = std::make_unique<ElectionData>();
    CollectingLog log;
    ASSERT_TRUE(load_election(election, *loaded, log).ok());
    const SwingSides sides = bloc_sides_of(election.profile);
    const auto statuses_after = [&](std::span<const int32_t> swings) {
        auto work = std::make_unique<ElectionData>(*loaded);
        std::vector<int32_t> origins(loaded->sd_votes.cells().size());
        apply_source_swing(*loaded, 0, swings, sides, *work, origins);
        for (int k = 0; k < kPrefectures; ++k)
            for (int d = 0; d < work->sd_profile.districts[static_cast<size_t>(k)]; ++d)
                for (int c = 0; c < work->sd_candidates[k][d]; ++c)
                    work->candidate_list.push_back(record(k, d, c, {c == 0 ? 1 : 0}));
        return dual_statuses_of_run(*work, tier, 0, origins, 1);
    };

    const std::vector<int32_t> swings(static_cast<size_t>(source_district_count(*loaded, 0)), 800);
    const std::vector<DualStatus> statuses = statuses_after(swings);
    ASSERT_EQ(statuses.size(), tier.duals.size());
    int32_t won = 0, below = 0;
    for (size_t i = 0; i < tier.duals.size(); ++i) {
        const DualCandidate& dual = tier.duals[i];
        const int k = dual.prefecture, d = dual.district;
        std::vector<int32_t> votes, parties;
        for (int32_t c = 0; c < loaded->sd_candidates[k][d]; ++c) {
            votes.push_back(loaded->sd_votes[k][d][c].votes);
            parties.push_back(loaded->sd_votes[k][d][c].party);
        }
        const std::vector<int32_t> after = apply_swing(votes, parties, 800, sides);
        const int64_t total = std::accumulate(after.begin(), after.end(), int64_t{0});
        const auto his = static_cast<size_t>(dual.position);
        EXPECT_EQ(statuses[i].won_district, stable_vote_order(after)[0] == dual.position) << dual.name;
        EXPECT_EQ(statuses[i].below_tenth, after[his] * int64_t{10} < total) << dual.name;
        won += statuses[i].won_district ? 1 : 0;
        below += statuses[i].below_tenth ? 1 : 0;
    }
    EXPECT_GT(won, 0);
    EXPECT_GT(below, 0);

    // 10 points to the ruling bloc in 北海道1区 alone (the first district):
    // 加藤貴弘 (自民) passes 道下大樹 (立憲), who won it as loaded.
    ASSERT_EQ(tier.duals[0].name, "道下大樹");
    ASSERT_EQ(tier.duals[1].name, "加藤貴弘");
    const std::vector<DualStatus> unswung = statuses_after({});
    EXPECT_TRUE(unswung[0].won_district);
    EXPECT_FALSE(unswung[1].won_district);
    const std::vector<int32_t> first_only = {-1000};
    const std::vector<DualStatus> one = statuses_after(first_only);
    EXPECT_FALSE(one[0].won_district);
    EXPECT_TRUE(one[1].won_district);
    for (size_t i = 2; i < tier.duals.size(); ++i)
        EXPECT_EQ(one[i], unswung[i]) << tier.duals[i].name;
}

} // namespace
} // namespace quorix
