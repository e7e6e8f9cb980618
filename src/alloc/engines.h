// The two seat-allocation engines of the multi-member election types.
//
// Both fill `target_seats` seats pass by pass by largest remainders and mark
// the winners: `definitive` for candidates elected because their unit's share
// exceeded its open candidates, `provisional` for the picks of the final
// pass. A candidate is elected when provisional + definitive = 1. Candidates
// marked `excluded` take no part. The marks live in the engine tables
// (EngineTables::Marks), one array each, indexed like candidate_list: a run
// starts by clearing every pick and reads the exclusions its caller set.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "data/election_data.h"
#include "data/log_sink.h"

namespace quorix {

// The allocation step an engine runs for ("Sta" in the pass logs). The
// district engine records the districts' expected seats in district priority
// only, the party engine the parties' in party priority only.
enum class Stage : int32_t {
    actual_winners = 0,    // method 0 (no engine)
    district_priority = 1, // method 1: the district engine over all seats
    party_priority = 2,    // method 2: the party engine over all seats
    district_side = 4,     // method 3's district trials; both steps of method 4
    party_side = 5,        // method 3's party trials; both steps of method 5
};

constexpr int32_t stage_number(Stage stage)
{
    return static_cast<int32_t>(stage);
}

// Status of one engine run.
struct EngineResult
{
    int32_t passes = 0; // passes run (the last pass number "Rpc" + 1)
    int32_t alarms = 0; // candidates picked twice ("ABC" of Med1, "AGC" of Pty1)
};

// One round of largest-remainder shares: unit i gets votes[i] x seats / V of
// the seats (V the sum of the votes), its integer part first, then the seats
// left over go one each to the largest remainders (equal remainders to the
// lower index). Without votes (V <= 0) every share is 0 and no seat is handed
// out. A unit with 0 votes (closed, or all its candidates excluded) has share
// 0; it can take a left-over seat only after every unit with a remainder.
enum class LeftOver {
    seats_minus_parts,  // the seats less the sum of the integer parts (district engine)
    rounded_remainders, // the sum of the remainders, rounded half away from zero (party engine)
};
struct Shares
{
    std::vector<double> quota;     // votes x seats / V
    std::vector<int32_t> seats;    // integer part, plus 1 for a left-over seat
    std::vector<double> remainder; // quota - integer part
};
// Fills `out` for the units of `votes`; returns the number of left-over
// seats ("Tad" / "adn" of the logs).
int32_t largest_remainder(std::span<const int64_t> votes, int32_t seats, LeftOver rule, Shares& out);

// What the engines read from the election and what stays the same through
// the engine runs of one method run (only the candidates' flags change): the
// candidates of every working district and of every party (after
// prepare_party_lists), each list with those that can be ranked (votes above
// -1) first, by votes (equal votes in list order), then the others; and the
// independents. Built once, it spares every engine run the lookups and the
// orderings. Members are named by their index in candidate_list: rebuild
// after the list changes.
struct EngineTables
{
    struct Member
    {
        int32_t g; // index in candidate_list
        int32_t votes;
    };
    struct Unit
    {
        int32_t begin = 0;    // first member
        int32_t rankable = 0; // end of the ranked members
        int32_t end = 0;      // end of all members
    };
    struct District
    {
        int32_t k;
        int32_t d;
    };
    // Where the counts of results put a candidate of candidate_list: the
    // district record of its place (nullptr when none), the party record of
    // its party code and of its allocation party, and its working votes.
    struct Place
    {
        StatsRecord* district;
        StatsRecord* party;
        StatsRecord* alloc_party;
        int32_t votes;
    };
    std::vector<Member> members;
    std::vector<District> districts;
    std::vector<Unit> district_units; // of each district, in the order of districts
    Unit parties[kIndependent];
    std::vector<Member> independents; // g -1 when the index names no record
    std::vector<Place> places;

    // The engines' marks of every candidate of candidate_list, by index:
    // arrays of their own, so the walks between engine runs read and clear a
    // few bytes a candidate instead of whole records. build sizes them and
    // sets them to 0.
    struct Marks
    {
        std::vector<int32_t> provisional;
        std::vector<int32_t> definitive;
        std::vector<int32_t> excluded;

        // Every pick and exclusion back to 0.
        void clear();
        bool elected(size_t g) const { return provisional[g] + definitive[g] == 1; }
    };
    Marks marks;

    void build(ElectionData& ed);
};

// District priority: seats shared among the districts by their open votes,
// each district's share going to its candidates with the most votes. The pass
// logs go to `log` when pass_logs is set; the "ABC=" alarm always does.
EngineResult Med1(ElectionData& ed, EngineTables& tables, int32_t target_seats, Stage stage, bool pass_logs,
                  LogSink& log);

// Rebuilds the party member lists (ordered by votes) and every candidate's
// alloc_party; independents become parties of one (10 + rank by votes).
void prepare_party_lists(ElectionData& ed);

// Party priority: seats shared among the parties (and each independent) by
// their open votes, each party's share going to its members with the most
// votes. Logs as Med1 (alarm "AGC=").
EngineResult Pty1(ElectionData& ed, EngineTables& tables, int32_t target_seats, Stage stage, bool pass_logs,
                  LogSink& log);

} // namespace quorix
