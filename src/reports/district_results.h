// Districts at a glance: every seat of a worked election with its winner,
// its runner-up and its margin in each slot (tally type or allocation
// method), which seats change hands against the actual result, and the
// pendulum of the government's margins. The batch runner writes them as
// districts.csv, flips.csv, pendulum.csv and pendulum_summary.csv; the
// window and quorix-chart draw the district map and the pendulum from the
// same values.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/election_data.h"
#include "reports/election_runs.h"

namespace quorix {

// One seat of one slot. A single-member district has one; a multi-member
// district one per seat, its winners in order of their votes.
struct DistrictSeat
{
    int32_t slot = 0;
    std::string slot_name;  // "0:単純集計"
    int32_t pref_index = 0; // 0 北海道 .. 46 沖縄
    std::string prefecture;
    int32_t district = 0; // within the prefecture, from 1 (1 for 北海道1区)
    int32_t seats = 1;    // of the district
    std::string winner;   // the candidate: source district and its place there ("3区-1")
    int32_t party_code = -1;
    std::string party;
    int64_t votes = 0;     // the winner's votes (or points) in the slot
    std::string runner_up; // "" when nobody lost
    int32_t runner_up_party_code = -1;
    // The winner's votes over the runner-up's; in a multi-member district the
    // last winner's over the first loser's, the same for each of its seats.
    // Negative when a method elected a candidate with fewer votes than a
    // loser. Without a runner-up: the winner's votes.
    int64_t margin_votes = 0;
    double margin_points = 0.0;     // 100 × margin_votes / the district's total
    bool flipped = false;           // its party is not the one that holds it in the actual result
    int32_t actual_party_code = -1; // the party that lost it, when flipped
    // The points of a uniform swing from the winner to the runner-up that
    // ties them (margin_points / 2); none without a runner-up.
    std::optional<double> swing_to_flip;
    // The points between the seat's winner and the best-placed candidate of
    // the other side (government or not) who lost: positive when the
    // government holds the seat. ±100 when the other side stood nobody.
    double government_margin = 0.0;
    bool government = false; // the winner's party governs (ElectionProfile::governs)
};

// The seats of slots 0..last_slot of a worked election (its type set up and
// run), prefecture by prefecture and district by district within each slot.
// None is flipped: mark_flips compares them with the actual result.
std::vector<DistrictSeat> district_seats(const ElectionData& worked, int last_slot);

// A candidate of a district as one slot counts it, for the window's hover:
// the label of districts.csv's winner column, the party, the votes (or
// points) of the slot and whether the slot elected it.
struct DistrictCandidate
{
    std::string label;
    int32_t party_code = -1;
    std::string party;
    int64_t votes = 0;
    bool won = false;
};

// The candidates of district `district` (from 1, as DistrictSeat counts) of
// prefecture `pref_index` in `slot` of a worked election, most votes first;
// empty for a district it does not have. Candidates who handed all their
// votes on are left out.
std::vector<DistrictCandidate> district_candidates(const ElectionData& worked, int pref_index, int district,
                                                   int slot);

// Marks the seats that change hands against `actual`: the seats of slot 0
// of the same type run with its default settings (no swing). In each
// district and slot a seat is flipped when its party holds more of the
// district's seats than in the actual result; it is then taken from a party
// that holds fewer (actual_party_code), in the order of the actual winners.
void mark_flips(std::vector<DistrictSeat>& seats, const std::vector<DistrictSeat>& actual);

// The actual result of election type `type`: the seats of slot 0 of the
// type run with its default settings (default_run_settings: no swing and
// whatever else a run may add to the votes), worked in `scratch`. Empty when
// that run fails.
std::vector<DistrictSeat> actual_result_seats(const LoadedTables& loaded, int type, ElectionData& scratch);

// The seats that changed hands in one slot, from one party to another.
struct FlipCount
{
    int32_t slot = 0;
    std::string slot_name;
    int32_t from_party_code = -1;
    std::string from_party;
    int32_t to_party_code = -1;
    std::string to_party;
    int32_t seats = 0;
};

// The flipped seats counted by slot and (from, to) party, in that order.
std::vector<FlipCount> count_flips(const std::vector<DistrictSeat>& seats, const ElectionProfile& profile);

// The majority line of one slot's pendulum: the seats the government holds
// against the majority of the district seats, and the uniform swing each
// side needs to reach it (0 when it already has it). A side that cannot
// reach it by any swing (the other side's seats unopposed) needs none:
// std::nullopt.
struct PendulumLine
{
    int32_t slot = 0;
    std::string slot_name;
    int32_t seats = 0;
    int32_t majority = 0; // more than half of `seats`
    int32_t government_seats = 0;
    std::optional<double> government_swing; // points towards the government
    std::optional<double> opposition_swing; // points towards the opposition
};

// The seats of one slot ordered by the government's margin, safest
// government seat first (ties: prefecture, district, seat order).
std::vector<DistrictSeat> pendulum_order(const std::vector<DistrictSeat>& seats, int slot);
// The majority line of one slot's seats in pendulum order.
PendulumLine pendulum_line(const std::vector<DistrictSeat>& ordered, int slot, const std::string& slot_name);

// The tables as UTF-8 text with "\n" line ends (the caller adds the run
// record). districts.csv:
// year,type,slot,slot_name,pref_index,prefecture,district,seats,winner,party_code,party,votes,
// runner_up,runner_up_party_code,margin_votes,margin_points,flipped,swing_to_flip
std::string districts_csv_text(int year, int type, const std::vector<DistrictSeat>& seats);
// flips.csv: slot,slot_name,from_party_code,from_party,to_party_code,to_party,seats
std::string flips_csv_text(const std::vector<FlipCount>& flips);
// pendulum.csv: per slot its seats in pendulum order:
// slot,slot_name,rank,pref_index,prefecture,district,party_code,party,government,government_margin,swing_to_flip
std::string pendulum_csv_text(const std::vector<DistrictSeat>& seats, int last_slot);
// pendulum_summary.csv:
// slot,slot_name,seats,majority,government_seats,government_swing,opposition_swing
std::string pendulum_summary_csv_text(const std::vector<DistrictSeat>& seats, int last_slot);

// districts.csv read back (comment lines skipped): the columns it writes,
// plus government_margin and government left at their defaults. False with
// `error` set when the text is no districts table.
struct DistrictsTable
{
    int32_t year = 0;
    int32_t type = 0;
    std::vector<DistrictSeat> seats;
};
bool read_districts_table(const std::string& text, DistrictsTable& table, std::string& error);
// pendulum.csv read back: the seats in pendulum order (party, government,
// government_margin, swing_to_flip, the district) of every slot.
bool read_pendulum_table(const std::string& text, std::vector<DistrictSeat>& seats, std::string& error);

// The header lines the two readers know their tables by.
extern const char* const kDistrictsHeader;
extern const char* const kPendulumHeader;

} // namespace quorix
