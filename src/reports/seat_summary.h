// Seats won per party under each result slot (allocation method, or tally type
// of the single-member election), gathered from the statistics records for the
// seat charts and the parameter sweeps, and the tidy table of a sweep.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "data/election_data.h"

namespace quorix {

struct SeatSummary
{
    int type = -1; // election type of the working election
    // Short names of party codes 0..10 as the election's profile gives them
    // ("自民"); "" for a code without candidates in that election.
    std::array<std::string, kParties> party_names;
    int slot_count = 0; // slots 0..slot_count-1 hold results
    int seats[kSlots][kParties] = {};
    int total_seats = 0; // seats the election fills
    double yr = 0.0;     // parameters the results were computed with
    int cv = 0;
    int fdn = 0;
    // Year of the election the type was built from; 0 when not known (a
    // table of 2014 or 1993, which does not name it).
    int year = 0;

    int slot_total(int slot) const;
    // Whether the election is not the built-in one of its type (2014 for
    // types 0 and 1, 1993 for type 2): its tables then name the year.
    bool names_year() const;
    // The last cell of a table row: ",2024" when the table names the year,
    // else nothing (the tables of 2014 and 1993 keep their columns).
    std::string year_cell() const;
    // Whether the party won a seat under any slot held.
    bool party_has_seats(int party) const;
    // Short name of a party code, "" outside 0..10.
    std::string party_name(int party) const;
};

// Number of result slots an election type has: 5 tally types for type 0, 6
// allocation methods otherwise; 0 while no type is chosen.
int slot_count_of_type(int type);

// Gathers slots 0..last_slot of the working election (cut to the slots its
// type has). Independents and any stray party code count under code 10.
SeatSummary collect_seats(const ElectionData& ed, int last_slot);

// The highest slot in which some party holds a seat: the last method or tally
// type run since the election type was chosen (every run fills the slots below
// its own too). -1 when nothing has run.
int last_filled_slot(const ElectionData& ed);

// Name of a slot without its number ("選挙区優先"; "選挙区(?%)→政党").
std::string slot_name(int type, int slot);
// Label of a slot for a chart: its number and name, the share filled in
// ("4:選挙区(50%)→政党").
std::string slot_label(int type, int slot, int fdn);
// "2014年小→中変換" and so on: the year of the election (0 for the
// built-in one of the type) goes first.
std::string election_type_name(int type, int year = 0);
// The short names of the 11 party codes of an election ("自民", ...).
std::array<std::string, kParties> party_short_names(const ElectionProfile& profile);

// A parameter sweep: the seats of every slot at each value of one parameter.
struct SweepPoint
{
    std::string value_text; // as typed into the field
    double value = 0.0;
    SeatSummary seats;
};

struct SweepTable
{
    std::string param; // "Yr", "Cv" or "Fdn"
    std::vector<SweepPoint> points;
};

// The tidy table of a sweep as UTF-8 text with "\n" line ends: a header line,
// then per value, per slot, one row per party code 0..10 and a "total" row.
std::string sweep_csv_text(const SweepTable& table);

// Writes the table to path: UTF-8 with LF breaks, or code page 932 with CR LF
// breaks (for spreadsheets that expect it). Through a temporary file and a
// rename, so a failure leaves any old file untouched. False with `error` set
// on failure.
bool write_sweep_csv(const SweepTable& table, const std::string& path, bool cp932, std::string& error);

} // namespace quorix
