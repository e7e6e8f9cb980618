#include "reports/house_systems_tables.h"

#include "data/text_format.h"
#include "reports/tidy_csv.h"

namespace quorix {

namespace {

constexpr int kShareDecimals = 4;
constexpr int kMeasureDecimals = 4;

double seat_share(int32_t seats, int32_t house)
{
    return house > 0 ? 100.0 * seats / house : 0.0;
}

} // namespace

std::string house_systems_csv_text(const HouseSystemsTable& table)
{
    std::string text = "year,type,slot,slot_name,system,party_code,party,seats,share\n";
    const std::string election = format_int(table.year) + "," + format_int(table.type) + ",";
    for (const HouseSystemsSlot& slot : table.slots) {
        const std::string lead = election + format_int(slot.slot) + "," + tidy_csv_cell(slot.slot_name) + ",";
        for (const SystemOutcome& outcome : slot.systems) {
            if (!outcome.available)
                continue;
            const std::string system = lead + system_name(outcome.system) + ",";
            for (const PartySeats& party : outcome.seats) {
                // A party without a code has no number to show: the cell stays empty.
                const std::string code = party.code >= 0 ? format_int(party.code) : "";
                text += system + code + "," + tidy_csv_cell(party.name) + "," + format_int(party.seats) +
                        "," + format_fixed(seat_share(party.seats, outcome.house_size), kShareDecimals) +
                        "\n";
            }
        }
    }
    return text;
}

std::string house_systems_summary_csv_text(const HouseSystemsTable& table)
{
    std::string text = "slot,system,house_seats,ruling_seats,majority,holds_majority,lsq,enp\n";
    for (const HouseSystemsSlot& slot : table.slots) {
        for (const SystemOutcome& outcome : slot.systems) {
            text += format_int(slot.slot) + "," + system_name(outcome.system) + ",";
            if (!outcome.available) {
                text += ",,,,,\n";
                continue;
            }
            text += format_int(outcome.house_size) + "," + format_int(outcome.ruling_seats) + "," +
                    format_int(outcome.majority) + "," + (outcome.holds_majority ? "1" : "0") + "," +
                    format_fixed(outcome.lsq, kMeasureDecimals) + "," +
                    format_fixed(outcome.enp, kMeasureDecimals) + "\n";
        }
    }
    return text;
}

bool write_house_systems_csv(const HouseSystemsTable& table, const std::string& path, bool cp932,
                             std::string& error)
{
    return write_tidy_csv(house_systems_csv_text(table), path, cp932, error);
}

bool write_house_systems_summary_csv(const HouseSystemsTable& table, const std::string& path, bool cp932,
                                     std::string& error)
{
    return write_tidy_csv(house_systems_summary_csv_text(table), path, cp932, error);
}

} // namespace quorix
