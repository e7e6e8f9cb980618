/*
 * Builds one row per district seat from a worked election, compares the rows with the actual
 * result, orders them as a pendulum, and writes or reads them as CSV. district_seats produces the
 * rows from the election data, and the flip, pendulum and CSV functions work from those rows
 * without going back to it. Rows leave district_seats unflipped, so mark_flips has to run before
 * count_flips or the flipped column can report a change. Its grouping relies on the row order that
 * district_seats produces. The two table readers depend on the column order of the writers,
 * through header constants that both sides share.
 */
#include "reports/district_results.h"

#include <algorithm>
#include <map>
#include <tuple>

#include "data/arith.h"
#include "data/election_import.h"
#include "data/text_format.h"
#include "data/whole_number.h"
#include "reports/report_common.h"
#include "reports/seat_summary.h"
#include "reports/tidy_csv.h"

namespace quorix {

// Writer and reader share this line, and the reader compares it whole. A change of columns also
// has to reach districts_csv_text, the indexes in read_districts_row and the count of 18 in
// read_districts_table.
const char* const kDistrictsHeader =
    "year,type,slot,slot_name,pref_index,prefecture,district,seats,winner,party_code,party,votes,"
    "runner_up,runner_up_party_code,margin_votes,margin_points,flipped,swing_to_flip";
// Tied in the same way to pendulum_csv_text, the indexes in read_pendulum_row and the count of 11
// in read_pendulum_table.
const char* const kPendulumHeader = "slot,slot_name,rank,pref_index,prefecture,district,party_code,party,"
                                    "government,government_margin,swing_to_flip";

namespace {

// A candidate of a working district as one slot counts it.
struct Entry
{
    int64_t votes = 0;
    int32_t party = -1;
    bool won = false;
    std::string label;
};

bool more_votes(const Entry& a, const Entry& b)
{
    // Strictly greater, as a sort comparison must be. Equal votes compare as equivalent, so the
    // stable sorts leave tied candidates in their order in the district.
    return a.votes > b.votes;
}

// "3区-1": the source district and the candidate's place in it, from 1, as
// the source tables count them.
std::string candidate_label(int32_t district, int32_t position)
{
    // Both arguments count from 0: district 2 and position 0 give "3区-1".
    return format_int(district + 1) + "区-" + format_int(position + 1);
}

// The candidates of working district (k, d) in slot `slot`: type 0 by the
// tally's points and its winner, types 1 and 2 by the votes the methods
// share the seats by and each method's winners (methods 4 and 5 mark theirs
// with the side that elected them, 2 or 3).
std::vector<Entry> district_entries(const ElectionData& ed, int k, int d, int slot)
{
    std::vector<Entry> entries;
    const WorkDistrict& work = ed.work_districts[k][d];
    // The stored count is clamped to the width of the candidate table, since it bounds the indexes
    // used in the loop.
    const int left = clamp_count(work.candidates, ed.work_candidates.candidates());
    const StatsRecord& district = report::district_record(ed, k, d);
    for (int c = 0; c < left; ++c) {
        const WorkCandidate& candidate = ed.work_candidates[k][d][c];
        // The record may be null. Such a candidate then counts 0 points in type 0 and has no
        // winning mark in the other types.
        const CandidateRecord* record = report::candidate_at(ed, candidate.global_index);
        Entry entry;
        entry.party = candidate.party;
        if (ed.TY == 0) {
            entry.votes = record ? record->score[slot] : 0;
            // In type 0 the district's record holds the index of the winner, so at most one entry
            // can win. In the other types the mark sits on the candidate's own record, which
            // allows several winners.
            entry.won = district.elected[slot] == c;
            entry.label = candidate_label(d, c);
        } else {
            entry.votes = candidate.votes;
            const int32_t mark = record ? record->elected[slot] : 0;
            // Slots 0 to 3 need a mark of exactly 1, later slots one of 2 or more. A mark of 1 in
            // slot 4 is therefore no win, and neither is a mark of 2 in slot 3.
            entry.won = slot <= 3 ? mark == 1 : mark >= 2;
            // The label follows the candidate's source district, not d, so entries of one working
            // district can carry different district numbers.
            const CandidateSource& source = ed.work_sources[k][d][c];
            entry.label = candidate_label(source.source_district, source.source_position);
        }
        entries.push_back(entry);
    }
    return entries;
}

double points_of(int64_t votes, int64_t total)
{
    // A district without votes gives 0 points instead of a division by zero. With votes, 1500 of
    // 40000 gives 3.75.
    return total > 0 ? 100.0 * static_cast<double>(votes) / static_cast<double>(total) : 0.0;
}

// The winner's points over the best-placed loser of the other side, signed
// for the government.
double government_margin(const ElectionProfile& profile, const Entry& winner,
                         const std::vector<Entry>& losers, int64_t total)
{
    // The losers must arrive sorted by votes, most first, because the search stops at the first
    // one from the other side. With a governing winner on 500, losers on 450 (same side) and 300
    // (other side) and a total of 1250, the result is 200 / 1250, or +16 points. If the sides were
    // swapped it would be -16.
    const bool governs = profile.governs(winner.party);
    // Stands when no loser belongs to the other side, which pendulum_line later recognises as a
    // seat that no swing can move.
    double margin = 100.0;
    for (const Entry& loser : losers) {
        if (profile.governs(loser.party) != governs) {
            margin = points_of(winner.votes - loser.votes, total);
            break;
        }
    }
    return governs ? margin : -margin;
}

// The seats of district (k, d) in one slot: its winners by votes, each
// against the district's first loser.
void add_district_seats(const ElectionData& ed, int k, int d, int slot, const std::string& slot_name,
                        std::vector<DistrictSeat>& seats)
{
    std::vector<Entry> entries = district_entries(ed, k, d, slot);
    // The total takes in every entry, including those dropped from the losers below, so points are
    // shares of the whole district.
    int64_t total = 0;
    for (const Entry& entry : entries)
        total += entry.votes;
    // Winners and losers are split from the sorted list and keep its order. That makes
    // winners.back() the weakest winner and losers.front() the strongest loser.
    std::stable_sort(entries.begin(), entries.end(), more_votes);
    std::vector<Entry> winners, losers;
    for (const Entry& entry : entries) {
        if (entry.won)
            winners.push_back(entry);
        else if (entry.votes > 0) // a candidate who handed all its votes on stands for nothing
            losers.push_back(entry);
    }
    // A district in which the slot elected nobody adds no row.
    if (winners.empty())
        return;
    const ElectionProfile& profile = report::report_profile(ed);
    const Entry* runner_up = losers.empty() ? nullptr : &losers.front();
    // Winners on 900 and 400 against a first loser on 450 give -50, and both seats carry that
    // margin. Without a loser it would be 400.
    const int64_t margin = winners.back().votes - (runner_up ? runner_up->votes : 0);
    for (const Entry& winner : winners) {
        DistrictSeat seat;
        seat.slot = slot;
        seat.slot_name = slot_name;
        seat.pref_index = k;
        seat.prefecture = short_name(prefecture_names[static_cast<size_t>(k)]);
        seat.district = d + 1;
        // The number of winners found in this slot, not a seat count stored with the district.
        seat.seats = static_cast<int32_t>(winners.size());
        seat.winner = winner.label;
        seat.party_code = winner.party;
        seat.party = report::party_short(ed, winner.party);
        seat.votes = winner.votes;
        // Without a runner-up the label stays empty and the code stays -1, which the CSV writes as
        // empty cells.
        if (runner_up) {
            seat.runner_up = runner_up->label;
            seat.runner_up_party_code = runner_up->party;
        }
        seat.margin_votes = margin;
        seat.margin_points = points_of(margin, total);
        // Each point that moves from winner to runner-up closes the gap by two, so a margin of
        // 3.75 points is tied at 1.875.
        if (runner_up)
            seat.swing_to_flip = seat.margin_points / 2.0;
        seat.government = profile.governs(winner.party);
        // Measured from this winner's own votes, so the seats of one multi-member district can
        // differ here although they share margin_points.
        seat.government_margin = government_margin(profile, winner, losers, total);
        seats.push_back(std::move(seat));
    }
}

std::string optional_cell(const std::optional<double>& value)
{
    // An empty cell means no value and stays distinct from "0.0000". Four decimals are kept, so a
    // value read back may be rounded.
    return value ? format_fixed(*value, 4) : std::string();
}

std::string code_cell(int32_t code)
{
    // The counterpart of read_optional_code, which turns the empty cell back into -1.
    return code >= 0 ? format_int(code) : std::string();
}

// "" for no party (a seat the district did not have in the actual result).
std::string party_name(const ElectionProfile& profile, int32_t code)
{
    if (code < 0)
        return std::string();
    // A code beyond the profile's table is shown as its number, because it cannot index parties.
    if (code >= ElectionProfile::kPartyCodes)
        return format_int(code);
    return profile.parties[static_cast<size_t>(code)].short_name;
}

std::string slot_name_of(const std::vector<DistrictSeat>& seats, int slot)
{
    // The first match is enough, since add_district_seats gives the seats of a slot the same name.
    for (const DistrictSeat& seat : seats) {
        if (seat.slot == slot)
            return seat.slot_name;
    }
    return std::string();
}

} // namespace

std::vector<DistrictSeat> district_seats(const ElectionData& worked, int last_slot)
{
    std::vector<DistrictSeat> seats;
    // TY indexes district_count below, so a type out of range yields no seats.
    if (worked.TY < 0 || worked.TY >= kTypes)
        return seats;
    // last_slot is inclusive, hence the + 1. Asking for more slots than the type has gives those
    // it has.
    const int slots = std::min(last_slot + 1, slot_count_of_type(worked.TY));
    // The nesting puts the seats of one district in one slot next to each other. mark_flips finds
    // its groups by that, so the loops cannot be reordered freely.
    for (int slot = 0; slot < slots; ++slot) {
        const std::string name = slot_label(worked.TY, slot, worked.Fdn);
        for (int k = 0; k < kPrefectures; ++k) {
            const int districts =
                clamp_count(worked.district_count[worked.TY][k], worked.work_districts.districts());
            for (int d = 0; d < districts; ++d)
                add_district_seats(worked, k, d, slot, name, seats);
        }
    }
    return seats;
}

void mark_flips(std::vector<DistrictSeat>& seats, const std::vector<DistrictSeat>& actual)
{
    // Holds one code per seat, so a party with two seats in a district is listed twice and can
    // match two seats.
    std::map<std::pair<int32_t, int32_t>, std::vector<int32_t>> holders; // by (prefecture, district)
    for (const DistrictSeat& seat : actual) {
        // Only slot 0 counts as the actual result, even when the caller passes seats of further
        // slots.
        if (seat.slot == 0)
            holders[{seat.pref_index, seat.district}].push_back(seat.party_code);
    }
    size_t begin = 0;
    while (begin < seats.size()) {
        // The seats of one district in one slot are consecutive.
        size_t end = begin;
        while (end < seats.size() && seats[end].slot == seats[begin].slot &&
               seats[end].pref_index == seats[begin].pref_index &&
               seats[end].district == seats[begin].district)
            ++end;
        const auto found = holders.find({seats[begin].pref_index, seats[begin].district});
        // A copy, because the same district comes up again in each slot and has to be matched
        // against its full list of holders there.
        std::vector<int32_t> left = found != holders.end() ? found->second : std::vector<int32_t>{};
        // The first pass pairs each seat with a holder of the same party and uses that holder up.
        // With actual holders 1, 1, 2 and seats for 1, 3, 3, the first seat is kept, both seats of
        // 3 are flipped, and 1 and 2 remain.
        for (size_t i = begin; i < end; ++i) {
            const auto held = std::find(left.begin(), left.end(), seats[i].party_code);
            // A district that is missing from the actual result has nothing to compare with, so
            // its seats stay unflipped.
            seats[i].flipped = held == left.end() && found != holders.end();
            // Clears the code an earlier call may have left.
            seats[i].actual_party_code = -1;
            if (held != left.end())
                left.erase(held);
        }
        // Needs its own pass, since the parties that lost a seat are known only once every seat of
        // the group has been matched. In the example the two seats of 3 are taken from 1 and then
        // 2. If the slot has more flipped seats than holders left, the extra ones keep -1.
        size_t next_loser = 0;
        for (size_t i = begin; i < end; ++i) {
            if (seats[i].flipped && next_loser < left.size())
                seats[i].actual_party_code = left[next_loser++];
        }
        begin = end;
    }
}

std::vector<DistrictCandidate> district_candidates(const ElectionData& worked, int pref_index, int district,
                                                   int slot)
{
    std::vector<DistrictCandidate> candidates;
    if (worked.TY < 0 || worked.TY >= kTypes || pref_index < 0 || pref_index >= kPrefectures || slot < 0 ||
        slot >= slot_count_of_type(worked.TY))
        return candidates;
    // Callers count districts from 1, the tables from 0. District 0 becomes -1 and is refused
    // below.
    const int d = district - 1;
    if (d < 0 ||
        d >= clamp_count(worked.district_count[worked.TY][pref_index], worked.work_districts.districts()))
        return candidates;
    std::vector<Entry> entries = district_entries(worked, pref_index, d, slot);
    std::stable_sort(entries.begin(), entries.end(), more_votes);
    for (const Entry& entry : entries) {
        // A winner is listed even with no votes, matching add_district_seats, which drops only
        // losers without votes.
        if (entry.won || entry.votes > 0)
            candidates.push_back(
                {entry.label, entry.party, report::party_short(worked, entry.party), entry.votes, entry.won});
    }
    return candidates;
}

std::vector<DistrictSeat> actual_result_seats(const LoadedTables& loaded, int type, ElectionData& scratch)
{
    RunSettings settings = default_run_settings(loaded, type, 0);
    settings.keep_logs = false;
    // After a failed run the empty list gives mark_flips no district to compare, so it flips no
    // seat.
    if (!run_election(loaded, settings, scratch).ok())
        return {};
    return district_seats(scratch, 0);
}

std::vector<FlipCount> count_flips(const std::vector<DistrictSeat>& seats, const ElectionProfile& profile)
{
    // The ordered map sorts by slot, then losing party, then gaining party, which becomes the
    // order of the result. Seats without a known loser have -1 as the losing party and come first
    // within their slot.
    std::map<std::tuple<int32_t, int32_t, int32_t>, int32_t> counts;
    for (const DistrictSeat& seat : seats) {
        if (seat.flipped)
            ++counts[{seat.slot, seat.actual_party_code, seat.party_code}];
    }
    std::vector<FlipCount> flips;
    for (const auto& [key, count] : counts) {
        const auto [slot, from, to] = key;
        flips.push_back({slot, slot_name_of(seats, slot), from, party_name(profile, from), to,
                         party_name(profile, to), count});
    }
    return flips;
}

std::vector<DistrictSeat> pendulum_order(const std::vector<DistrictSeat>& seats, int slot)
{
    std::vector<DistrictSeat> ordered;
    for (const DistrictSeat& seat : seats) {
        if (seat.slot == slot)
            ordered.push_back(seat);
    }
    // Stable, so equal margins keep the order of the input.
    std::stable_sort(ordered.begin(), ordered.end(), [](const DistrictSeat& a, const DistrictSeat& b) {
        return a.government_margin > b.government_margin;
    });
    return ordered;
}

PendulumLine pendulum_line(const std::vector<DistrictSeat>& ordered, int slot, const std::string& slot_name)
{
    PendulumLine line;
    line.slot = slot;
    line.slot_name = slot_name;
    line.seats = static_cast<int32_t>(ordered.size());
    // Half the seats is not enough: 10 seats need 6, and 11 seats also need 6.
    line.majority = line.seats / 2 + 1;
    if (ordered.empty())
        return line;
    for (const DistrictSeat& seat : ordered)
        line.government_seats += seat.government ? 1 : 0;
    // With margins 20, 8, -3, -6, -30 the majority is 3 and the government holds 2. Its third seat
    // is the one at -3, so it needs 1.5 points. The opposition already holds 3 and needs 0.
    const int32_t opposition_seats = line.seats - line.government_seats;
    // A uniform swing of s points moves every margin by 2s: the seat that
    // would give a side its majority-th seat falls at half its margin.
    if (line.government_seats >= line.majority)
        line.government_swing = 0.0;
    else if (const double m = ordered[static_cast<size_t>(line.majority - 1)].government_margin; m > -100.0)
        line.government_swing = -m / 2.0;
    // The opposition counts from the far end of the order. With 4 seats and a majority of 3, its
    // third seat from the end is index 1, and a margin of 6 there falls at a swing of 3.
    if (opposition_seats >= line.majority)
        line.opposition_swing = 0.0;
    else if (const double m = ordered[static_cast<size_t>(line.seats - line.majority)].government_margin;
             m < 100.0)
        line.opposition_swing = m / 2.0;
    return line;
}

std::string districts_csv_text(int year, int type, const std::vector<DistrictSeat>& seats)
{
    std::string text = std::string(kDistrictsHeader) + "\n";
    // Year and type are the same for the whole table, so their cells are built once.
    const std::string head = format_int(year) + "," + format_int(type) + ",";
    for (const DistrictSeat& s : seats) {
        // The cells must follow kDistrictsHeader exactly, since the reader finds them by position.
        text += head + format_int(s.slot) + "," + tidy_csv_cell(s.slot_name) + "," +
                format_int(s.pref_index) + "," + tidy_csv_cell(s.prefecture) + "," + format_int(s.district) +
                "," + format_int(s.seats) + "," + tidy_csv_cell(s.winner) + "," + format_int(s.party_code) +
                "," + tidy_csv_cell(s.party) + "," + std::to_string(s.votes) + "," +
                tidy_csv_cell(s.runner_up) + "," + code_cell(s.runner_up_party_code) + "," +
                std::to_string(s.margin_votes) + "," + format_fixed(s.margin_points, 4) + "," +
                (s.flipped ? "1" : "0") + "," + optional_cell(s.swing_to_flip) + "\n";
    }
    return text;
}

std::string flips_csv_text(const std::vector<FlipCount>& flips)
{
    std::string text = "slot,slot_name,from_party_code,from_party,to_party_code,to_party,seats\n";
    // A flip without a known loser has empty cells for the losing party's code and name.
    for (const FlipCount& f : flips)
        text += format_int(f.slot) + "," + tidy_csv_cell(f.slot_name) + "," + code_cell(f.from_party_code) +
                "," + tidy_csv_cell(f.from_party) + "," + format_int(f.to_party_code) + "," +
                tidy_csv_cell(f.to_party) + "," + format_int(f.seats) + "\n";
    return text;
}

std::string pendulum_csv_text(const std::vector<DistrictSeat>& seats, int last_slot)
{
    std::string text = std::string(kPendulumHeader) + "\n";
    // The rank starts again at 1 in each slot, and a slot without seats adds no rows.
    for (int slot = 0; slot <= last_slot; ++slot) {
        int rank = 0;
        for (const DistrictSeat& s : pendulum_order(seats, slot))
            text += format_int(slot) + "," + tidy_csv_cell(s.slot_name) + "," + format_int(++rank) + "," +
                    format_int(s.pref_index) + "," + tidy_csv_cell(s.prefecture) + "," +
                    format_int(s.district) + "," + format_int(s.party_code) + "," + tidy_csv_cell(s.party) +
                    "," + (s.government ? "1" : "0") + "," + format_fixed(s.government_margin, 4) + "," +
                    optional_cell(s.swing_to_flip) + "\n";
    }
    return text;
}

std::string pendulum_summary_csv_text(const std::vector<DistrictSeat>& seats, int last_slot)
{
    std::string text = "slot,slot_name,seats,majority,government_seats,government_swing,opposition_swing\n";
    for (int slot = 0; slot <= last_slot; ++slot) {
        const std::vector<DistrictSeat> ordered = pendulum_order(seats, slot);
        // Leaves out a slot without seats, and keeps ordered.front() below from being called on an
        // empty list.
        if (ordered.empty())
            continue;
        const PendulumLine line = pendulum_line(ordered, slot, ordered.front().slot_name);
        text += format_int(slot) + "," + tidy_csv_cell(line.slot_name) + "," + format_int(line.seats) + "," +
                format_int(line.majority) + "," + format_int(line.government_seats) + "," +
                optional_cell(line.government_swing) + "," + optional_cell(line.opposition_swing) + "\n";
    }
    return text;
}

namespace {

// A whole-number cell of the program's own tables, read strictly.
std::optional<int64_t> int_cell(const std::string& cell)
{
    return whole_number(cell);
}

// The cells of a data line of a table with `columns` columns; false with
// `error` naming the line when it has another count.
bool row_cells(const std::string& line, size_t number, size_t columns, std::vector<std::string>& cells,
               std::string& error)
{
    cells = split_csv_line(line);
    // The exact count is what lets the row readers index cells without checking bounds.
    if (cells.size() == columns)
        return true;
    error = "line " + std::to_string(number) + ": " + std::to_string(cells.size()) + " cells, not " +
            std::to_string(columns);
    return false;
}

// Reads the whole numbers of `cells` at `at` into `out`; false when one is
// empty or no number.
bool read_ints(const std::vector<std::string>& cells, std::initializer_list<std::pair<size_t, int64_t*>> at)
{
    // Stops at the first bad cell, with the numbers before it already stored. The table readers
    // drop the row in that case.
    for (const auto& [column, out] : at) {
        const std::optional<int64_t> value = int_cell(cells[column]);
        if (!value)
            return false;
        *out = *value;
    }
    return true;
}

// A party code that may be missing: an empty cell is -1 (nobody).
bool read_optional_code(const std::string& cell, int64_t& out)
{
    if (cell.empty()) {
        out = -1;
        return true;
    }
    // Text that is no number fails, unlike an empty cell, so a damaged code is not taken for a
    // missing one.
    const std::optional<int64_t> value = int_cell(cell);
    if (value)
        out = *value;
    return value.has_value();
}

// 0 or 1.
bool is_flag(int64_t value)
{
    return value == 0 || value == 1;
}

// The swing_to_flip cell: empty (no runner-up) or a decimal number.
bool read_swing_to_flip(const std::string& cell, DistrictSeat& s)
{
    if (cell.empty())
        return true;
    // A bad number also leaves the optional empty, so the return value is what tells it from a
    // missing runner-up.
    s.swing_to_flip = decimal_number(cell);
    return s.swing_to_flip.has_value();
}

bool read_districts_row(const std::vector<std::string>& c, DistrictsTable& table, DistrictSeat& s)
{
    // These start without values. The || chain returns before the range checks unless every one of
    // them has been read.
    int64_t year, type, slot, pref, district, seats, party, runner, flipped;
    if (!read_ints(c, {{0, &year},
                       {1, &type},
                       {2, &slot},
                       {4, &pref},
                       {6, &district},
                       {7, &seats},
                       {9, &party},
                       {16, &flipped}}) ||
        !read_optional_code(c[13], runner) || !read_ints(c, {{11, &s.votes}, {14, &s.margin_votes}}))
        return false;
    const std::optional<double> margin = decimal_number(c[15]);
    // Type, prefecture and slot are checked while still 64 bits wide, so a huge number cannot wrap
    // into range in the casts below.
    if (!margin || type < 0 || type >= kTypes || pref < 0 || pref >= kPrefectures || slot < 0 ||
        slot >= kSlots || district < 1 || seats < 1 || party < 0 || !is_flag(flipped))
        return false;
    // Every row sets the table's year and type, so the last row decides them. A table with only a
    // header leaves both at 0.
    table.year = static_cast<int32_t>(year);
    table.type = static_cast<int32_t>(type);
    s.slot = static_cast<int32_t>(slot);
    s.slot_name = c[3];
    s.pref_index = static_cast<int32_t>(pref);
    s.prefecture = c[5];
    s.district = static_cast<int32_t>(district);
    s.seats = static_cast<int32_t>(seats);
    s.winner = c[8];
    s.party_code = static_cast<int32_t>(party);
    s.party = c[10];
    s.runner_up = c[12];
    s.runner_up_party_code = static_cast<int32_t>(runner);
    s.margin_points = *margin;
    s.flipped = flipped == 1;
    return read_swing_to_flip(c[17], s);
}

bool read_pendulum_row(const std::vector<std::string>& c, DistrictSeat& s)
{
    int64_t slot, rank, pref, district, party, government;
    // The rank is checked but not stored, as the order of the rows already carries it.
    if (!read_ints(c, {{0, &slot}, {2, &rank}, {3, &pref}, {5, &district}, {6, &party}, {8, &government}}))
        return false;
    const std::optional<double> margin = decimal_number(c[9]);
    if (!margin || pref < 0 || pref >= kPrefectures || slot < 0 || slot >= kSlots || rank < 1 ||
        district < 1 || party < 0 || !is_flag(government))
        return false;
    // Fields the pendulum table has no column for, such as votes, winner and runner-up, keep their
    // defaults.
    s.slot = static_cast<int32_t>(slot);
    s.slot_name = c[1];
    s.pref_index = static_cast<int32_t>(pref);
    s.prefecture = c[4];
    s.district = static_cast<int32_t>(district);
    s.party_code = static_cast<int32_t>(party);
    s.party = c[7];
    s.government = government == 1;
    s.government_margin = *margin;
    return read_swing_to_flip(c[10], s);
}

} // namespace

bool read_districts_table(const std::string& text, DistrictsTable& table, std::string& error)
{
    const std::vector<std::string> lines = tidy_csv_lines(text);
    if (lines.empty() || lines.front() != kDistrictsHeader) {
        error = "not a districts.csv table";
        return false;
    }
    // Reset after the header check, so a text of another kind leaves the caller's table as it was.
    // A bad row further down leaves the rows read before it, so the contents count only when the
    // result is true.
    table = DistrictsTable{};
    std::vector<std::string> cells;
    for (size_t i = 1; i < lines.size(); ++i) {
        DistrictSeat seat;
        if (!row_cells(lines[i], i + 1, 18, cells, error))
            return false;
        if (!read_districts_row(cells, table, seat)) {
            error = "line " + std::to_string(i + 1) + ": a cell that is no number of its column";
            return false;
        }
        table.seats.push_back(std::move(seat));
    }
    return true;
}

bool read_pendulum_table(const std::string& text, std::vector<DistrictSeat>& seats, std::string& error)
{
    const std::vector<std::string> lines = tidy_csv_lines(text);
    if (lines.empty() || lines.front() != kPendulumHeader) {
        error = "not a pendulum.csv table";
        return false;
    }
    // Cleared once the header matches. As with the districts table, a failure further down leaves
    // the earlier rows in place.
    seats.clear();
    std::vector<std::string> cells;
    for (size_t i = 1; i < lines.size(); ++i) {
        DistrictSeat seat;
        if (!row_cells(lines[i], i + 1, 11, cells, error))
            return false;
        if (!read_pendulum_row(cells, seat)) {
            error = "line " + std::to_string(i + 1) + ": a cell that is no number of its column";
            return false;
        }
        seats.push_back(std::move(seat));
    }
    return true;
}

} // namespace quorix
