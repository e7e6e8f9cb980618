/*
 * Takes the seats per slot and party out of an election into a SeatSummary, names types, slots and
 * parties, and writes sweeps of such summaries as CSV. collect_seats copies what it needs, so a
 * summary stays as it was when the election is tallied again. last_filled_slot can supply its slot
 * argument. sweep_csv_text then prints the summaries of a SweepTable, and write_sweep_csv encodes
 * that text and saves it.
 */
#include "reports/seat_summary.h"
#include "reports/tidy_csv.h"

#include <algorithm>
#include <array>

#include "data/text_file.h"
#include "data/text_format.h"

namespace quorix {

namespace {

// The menu texts of the tally types and the methods without their number and
// without the "↑" that says the lower ones run as well.
const std::array<const char*, 5> kTallyNames = {
    "単純集計", "野党協力集計", "ボルダ化集計", "協力→ボルダ", "ボルダ→協力",
};
// The position is the slot number. The "?" in the last two stands for the percentage that
// slot_label fills in; slot_name returns it as it is.
const std::array<const char*, kSlots> kMethodNames = {
    "単純集計", "選挙区優先", "政党優先", "選挙区＝政党", "選挙区(?%)→政党", "政党(?%)→選挙区",
};
const std::array<const char*, kTypes> kTypeNames = {
    "小選挙区直接",
    "小→中変換",
    "中選挙区直接",
};

// The year a type has when none is given: 1993 for type 2, 2014 otherwise. names_year compares
// against it to decide whether a table needs a year column.
int built_in_year(int type)
{
    return type == 2 ? profile_1993().year : profile_2014().year;
}

} // namespace

int SeatSummary::slot_total(int slot) const
{
    if (slot < 0 || slot >= kSlots)
        return 0;
    int total = 0;
    for (int p = 0; p < kParties; ++p)
        total += seats[slot][p];
    return total;
}

bool SeatSummary::party_has_seats(int party) const
{
    if (party < 0 || party >= kParties)
        return false;
    // Looks only at the slots that were collected, while slot_total accepts any slot below kSlots
    // and finds zeros in those not collected.
    for (int s = 0; s < slot_count && s < kSlots; ++s) {
        if (seats[s][party] > 0)
            return true;
    }
    return false;
}

std::string SeatSummary::party_name(int party) const
{
    return party >= 0 && party < kParties ? party_names[static_cast<size_t>(party)] : std::string();
}

int slot_count_of_type(int type)
{
    if (type == 0)
        return static_cast<int>(kTallyNames.size());
    if (type == 1 || type == 2)
        return kSlots;
    return 0;
}

SeatSummary collect_seats(const ElectionData& ed, int last_slot)
{
    SeatSummary summary;
    summary.type = ed.TY;
    // Names and year are set before the type check, so even a summary of an unknown type, which
    // has no slots, carries them.
    summary.party_names = party_short_names(profile_of_type(ed, ed.TY));
    summary.year = profile_of_type(ed, ed.TY).year;
    const int type = ed.TY;
    if (type < 0 || type >= kTypes)
        return summary;
    // last_slot is inclusive, so -1 gives no slots. Type 0 has five slots: a last_slot of 7 would
    // ask for 8 and is cut to 5.
    summary.slot_count = std::clamp(last_slot + 1, 0, slot_count_of_type(type));
    for (int s = 0; s < summary.slot_count; ++s) {
        // The indices swap here: the election keeps slots within a party, the summary keeps
        // parties within a slot.
        for (int p = 0; p < kParties; ++p)
            summary.seats[s][p] = ed.party_stats[p].elected[s];
    }
    summary.total_seats = ed.total_seats[type];
    summary.yr = ed.Yr[type];
    summary.cv = ed.Cv[type];
    summary.fdn = ed.Fdn;
    return summary;
}

int last_filled_slot(const ElectionData& ed)
{
    const int slots = slot_count_of_type(ed.TY);
    // Searches downwards, so the first slot with a seat for some party is the highest one. The
    // result is -1 when no slot has seats or the type is unknown, and collect_seats turns that
    // into an empty summary.
    for (int s = slots - 1; s >= 0; --s) {
        for (int p = 0; p < kParties; ++p) {
            if (ed.party_stats[p].elected[s] > 0)
                return s;
        }
    }
    return -1;
}

std::string slot_name(int type, int slot)
{
    if (type == 0)
        return slot >= 0 && slot < static_cast<int>(kTallyNames.size()) ? kTallyNames[slot] : "";
    if (type == 1 || type == 2)
        return slot >= 0 && slot < kSlots ? kMethodNames[slot] : "";
    return "";
}

std::string slot_label(int type, int slot, int fdn)
{
    std::string name = slot_name(type, slot);
    // Slot 5 of type 1 with fdn 50 becomes "5:政党(50%)→選挙区". Names without a "?" ignore fdn.
    if (const size_t mark = name.find('?'); mark != std::string::npos)
        name.replace(mark, 1, format_int(fdn));
    return format_int(slot) + ":" + name;
}

std::string election_type_name(int type, int year)
{
    if (type < 0 || type >= kTypes)
        return "";
    return format_int(year != 0 ? year : built_in_year(type)) + "年" + kTypeNames[type];
}

bool SeatSummary::names_year() const
{
    // False for year 0 and for the built-in year; year_cell is then empty and the rows have no
    // ninth column.
    return year != 0 && year != built_in_year(type);
}

std::string SeatSummary::year_cell() const
{
    return names_year() ? "," + format_int(year) : std::string();
}

std::array<std::string, kParties> party_short_names(const ElectionProfile& profile)
{
    std::array<std::string, kParties> names;
    for (int p = 0; p < kParties; ++p)
        names[static_cast<size_t>(p)] = profile.parties[static_cast<size_t>(p)].short_name;
    return names;
}

std::string sweep_csv_text(const SweepTable& table)
{
    std::string text = "param,value,type,slot,slot_name,party_code,party,seats";
    // The header goes by the first point, but each row asks its own summary. The points of one
    // table must therefore agree on names_year, or rows and header would differ in width.
    text += !table.points.empty() && table.points.front().seats.names_year() ? ",year\n" : "\n";
    for (const SweepPoint& point : table.points) {
        const SeatSummary& seats = point.seats;
        const std::string lead = tidy_csv_cell(table.param) + "," + tidy_csv_cell(point.value_text) + "," +
                                 format_int(seats.type) + ",";
        for (int s = 0; s < seats.slot_count; ++s) {
            const std::string slot =
                lead + format_int(s) + "," + tidy_csv_cell(slot_name(seats.type, s)) + ",";
            for (int p = 0; p < kParties; ++p) {
                text += slot + format_int(p) + "," + tidy_csv_cell(seats.party_name(p)) + "," +
                        format_int(seats.seats[s][p]) + seats.year_cell() + "\n";
            }
            // The total row has no party code: an empty cell, not a made-up number.
            text += slot + ",total," + format_int(seats.slot_total(s)) + seats.year_cell() + "\n";
        }
    }
    return text;
}

bool write_sweep_csv(const SweepTable& table, const std::string& path, bool cp932, std::string& error)
{
    const std::string text = sweep_csv_text(table);
    std::string bytes;
    if (cp932) {
        // Encoding comes before any writing, so text that code page 932 cannot hold leaves a file
        // already at `path` untouched.
        if (!encode_for_disk(text, bytes)) {
            error = "the table cannot be written in code page 932";
            return false;
        }
    } else {
        bytes = text;
    }
    if (!write_file_atomically(path, bytes)) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

} // namespace quorix
