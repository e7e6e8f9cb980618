// The tidy tables of the other ways to fill the House: house_systems.csv,
// the seats of every party under every system for every slot (allocation
// method or tally type) of a run, and house_systems_summary.csv, per slot and
// system the House, the ruling bloc's seats against its majority, and the
// least-squares index and effective number of parties.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "alloc/house_systems.h"
#include "reports/seat_summary.h"

namespace quorix {

// The outcomes of the four systems under one slot.
struct HouseSystemsSlot
{
    int32_t slot = 0;
    std::string slot_name; // as the slot is named elsewhere ("選挙区優先")
    std::vector<SystemOutcome> systems;
};

struct HouseSystemsTable
{
    int32_t year = 0; // the election's year
    int32_t type = 0; // the election type of the run
    std::vector<HouseSystemsSlot> slots;
};

// Both tables name each system by system_label (type 2: 中選挙区制).
//
// house_systems.csv as UTF-8 text with "\n" line ends: the header
// year,type,slot,slot_name,system,party_code,party,seats,share, then per slot,
// per available system, one row per party in the outcome's order. party_code
// is empty for a party without a code (a list shown by its short name); share
// is the seat share in percent with 4 decimals. A system that is not
// available has no rows (its reason is the summary's and the window's).
std::string house_systems_csv_text(const HouseSystemsTable& table);

// house_systems_summary.csv: the header
// slot,system,house_seats,ruling_seats,majority,holds_majority,lsq,enp, then
// per slot one row per system. holds_majority is 1 or 0; lsq and enp have 4
// decimals. A system that is not available keeps its row with every number
// cell empty, so that no zero passes for a result.
std::string house_systems_summary_csv_text(const HouseSystemsTable& table);

// The two tables written to path (see write_tidy_csv for the encodings).
bool write_house_systems_csv(const HouseSystemsTable& table, const std::string& path, bool cp932,
                             std::string& error);
bool write_house_systems_summary_csv(const HouseSystemsTable& table, const std::string& path, bool cp932,
                                     std::string& error);

// The seats of one slot of a house_systems.csv text (UTF-8 or code page 932,
// comment lines skipped) for a chart: one "slot" of `seats` per system, in
// the table's order, with the system names in `systems` and the slot's in
// `slot_name`. A party without a
// code is counted with code 9 (its name then joins that code's). False with
// `error` set when the text is no such table or holds no row of the slot
// (slot -1: the last slot of the table).
bool read_house_systems_seats(const std::string& text, int slot, SeatSummary& seats,
                              std::vector<std::string>& systems, std::string& slot_name, std::string& error);

} // namespace quorix
