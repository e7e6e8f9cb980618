/*
 * Turns a span of years into one seat-vote table covering several elections. The text of the span
 * is parsed first, then matched against the built-in and shipped single-member elections, and each
 * match is loaded, given its settings and put through the same swing sweep. The finished elections
 * collect in a SeriesResult, which the header and the two CSV writers only read, so the run must
 * come before them. Errors travel back as text beside a false or empty return.
 */
#include "app/election_series.h"

#include <algorithm>

#include "app/loaded_election.h"
#include "app/scenario_record.h"
#include "data/election_data.h"
#include "data/shipped_elections.h"
#include "data/whole_number.h"
#include "reports/election_runs.h"
#include "reports/run_record.h"
#include "reports/seat_summary.h"
#include "reports/tidy_csv.h"
#include "tally/source_swing.h"

namespace quorix {

namespace {

// A year of four digits, 1000..9999.
std::optional<int32_t> year_of(std::string_view text)
{
    // The length is tested as well as the range, so a padded spelling such as "01996" is no year.
    return text.size() == 4 ? whole_number(text, 1000, 9999) : std::nullopt;
}

std::string cell(const std::optional<double>& value)
{
    // A measure without a value leaves its cell empty, which keeps it distinct from a measured
    // 0.0000.
    return value ? format_fixed(*value, 4) : "";
}

std::string slot_name(const SeatVoteTable& table, size_t slot)
{
    // A table may carry fewer names than slots; the rows of the unnamed slots then have an empty
    // name.
    return slot < table.slot_names.size() ? tidy_csv_cell(table.slot_names[slot]) : "";
}

} // namespace

std::optional<YearRange> parse_year_range(std::string_view text, std::string& error)
{
    const size_t colon = text.find(':');
    // Without a colon both ends stay empty, so that case shares the message for a malformed year.
    const std::optional<int32_t> from =
        colon == std::string_view::npos ? std::nullopt : year_of(text.substr(0, colon));
    // Takes all that follows the first colon: "1996:2000:2026" leaves "2000:2026", nine characters
    // long, which is refused as a year.
    const std::optional<int32_t> to =
        colon == std::string_view::npos ? std::nullopt : year_of(text.substr(colon + 1));
    if (!from || !to) {
        error = "--elections must be FROM:TO, two years such as 1996:2026, not '" + std::string(text) + "'";
        return std::nullopt;
    }
    // Equal ends pass, so 2014:2014 is a span of one year.
    if (*from > *to) {
        error = "--elections FROM:TO must not end before it starts, not '" + std::string(text) + "'";
        return std::nullopt;
    }
    return YearRange{*from, *to};
}

std::vector<int32_t> single_member_years(const YearRange& range)
{
    std::vector<int32_t> years;
    const int32_t built_in = profile_2014().year;
    if (built_in >= range.from && built_in <= range.to)
        years.push_back(built_in);
    // The built-in year was handled above and is skipped here; if the shipped list names it too,
    // it would otherwise be run twice.
    for (const ShippedElection& election : shipped_election_list()) {
        if (election.kind == ElectionKind::SingleMember && election.year >= range.from &&
            election.year <= range.to && election.year != built_in)
            years.push_back(election.year);
    }
    // The built-in year went in first whatever its place in time, so the order has to be restored.
    std::sort(years.begin(), years.end());
    return years;
}

bool run_election_series(const std::string& shipped_root, const SeriesRequest& request,
                         const ParallelOptions& options, LogSink& log, SeriesResult& result,
                         std::string& error)
{
    // Drops whatever an earlier run left. After a failure or a cancel, the elections completed
    // before it remain in the result.
    result = SeriesResult{};
    for (const int32_t year : single_member_years(request.range)) {
        const ElectionLoad load = load_election_for_runs(shipped_root, "", year, request.type, log);
        if (load.outcome != ElectionLoad::Outcome::Loaded) {
            error = std::to_string(year) + ": " + load.error;
            return false;
        }
        SeriesElection election;
        election.year = year;
        ScenarioSetup& setup = election.setup;
        // Shares ownership of the source tables, which therefore outlive `load` when this pass of
        // the loop ends.
        setup.loaded = load.election.data;
        // The defaults come from this election's own data, so a parameter the request leaves out
        // can differ from year to year.
        setup.settings = default_run_settings(*setup.loaded, request.type, request.slot);
        // Only an absent value falls back to the default; a given 0 replaces it.
        setup.settings.params.yr = request.yr.value_or(setup.settings.params.yr);
        setup.settings.params.cv = request.cv.value_or(setup.settings.params.cv);
        setup.settings.params.fdn = request.fdn.value_or(setup.settings.params.fdn);
        setup.ruling = ruling_bloc_of(profile_of_type(*setup.loaded, request.type));
        // Resolved inside the loop because the party names are looked up in each election's own
        // profile. One election that cannot resolve them stops the whole series.
        if (!request.pacts.empty()) {
            std::string pact_error;
            std::optional<Pacts> pacts =
                resolve_pacts(request.pacts, profile_of_type(*setup.loaded, request.type), pact_error);
            if (!pacts) {
                error = std::to_string(year) + ": " + pact_error;
                return false;
            }
            setup.settings.pacts = std::move(*pacts);
        }
        setup.tier = load.election.tier;
        setup.house_system = request.house_system;
        std::string sweep_error;
        const bool ok = run_swing_sweep(setup, request.swings, options, election.sweep, sweep_error);
        // Tested before `ok`, so a cancelled sweep is reported as "cancelled", without a year, and
        // not as a failure of that election.
        if (election.sweep.cancelled) {
            result.cancelled = true;
            error = "cancelled";
            return false;
        }
        if (!ok) {
            error = std::to_string(year) + ": " + sweep_error;
            return false;
        }
        result.elections.push_back(std::move(election));
    }
    return true;
}

namespace {

// "立憲,共産:82; 立憲>共産:46": the --pact and --transfer texts of a series.
std::string typed_pacts_text(const PactTexts& pacts)
{
    std::string text;
    for (const std::string& pact : pacts.pacts)
        text += (text.empty() ? "" : "; ") + pact;
    for (const std::string& pair : pacts.transfers)
        text += "; " + pair;
    return text;
}

} // namespace

std::string series_record_header(const SeriesRequest& request, const SeriesResult& result)
{
    std::vector<RecordField> fields;
    // The first election stands for the whole series in the record. With no elections there is no
    // set-up to describe, and only the type and slot of the request are filled in.
    if (!result.elections.empty()) {
        fields = run_record_fields(scenario_record(result.elections.front().setup, std::nullopt));
    } else {
        RunRecord record;
        record.type = request.type;
        record.slot = request.slot;
        fields = run_record_fields(record);
    }
    // The election field names the span and the type: "1996-2026年小→中変換".
    const std::string type_name = election_type_name(request.type, request.range.from);
    // Relies on the election field being first and on the type name opening with the year it was
    // given. For 1996:2026 the name is "1996年小→中変換"; cutting its first four bytes and putting
    // "1996-2026" in front gives the span.
    fields.front().second = std::to_string(request.range.from) + "-" + std::to_string(request.range.to) +
                            type_name.substr(std::to_string(request.range.from).size());
    std::string header;
    // The pacts as typed: each election of the span gives their names its own codes.
    for (auto& [key, value] : fields) {
        if (key == "pacts")
            value = typed_pacts_text(request.pacts);
    }
    for (const auto& [key, value] : fields)
        header += "# " + key + ": " + value + "\n";
    header += std::string("# house_system: ") + system_name(request.house_system) + "\n";
    return header;
}

// Rows nest as election, swing, slot: two elections with five swing values and slots 0..2 give 2 x
// 5 x 3 = 30 rows below the column line.
std::string seat_vote_series_csv_text(const SeriesResult& result)
{
    std::string text = "year,swing,vote_share,slot,slot_name,bloc_seats,seats,seat_share,"
                       "house_system,house_ruling_seats,house_seats,house_seat_share\n";
    for (const SeriesElection& election : result.elections) {
        const SeatVoteTable& curve = election.sweep.curve;
        const SeatVoteTable& house = election.sweep.house_curve;
        const std::string year = std::to_string(election.year) + ",";
        for (size_t i = 0; i < curve.sweep.size(); ++i) {
            // One index serves the district curve, the House curve and the sweep's runs, so all
            // three must hold their entries in the same swing order, and the latter two must be at
            // least as long as the first.
            const SeatVoteRun& run = curve.sweep[i];
            const SeatVoteRun& house_run = house.sweep[i];
            const std::string system = tidy_csv_cell(house_system_cell(election.sweep.runs[i].house_system));
            // The cells shared by all slots of a run are built once; the vote share belongs to the
            // run, not to a slot.
            const std::string lead =
                year + format_swing(run.swing) + "," + format_fixed(run.vote_share, 4) + ",";
            for (size_t s = 0; s < run.seats.size(); ++s) {
                text += lead + std::to_string(s) + "," + slot_name(curve, s) + "," +
                        std::to_string(run.bloc_seats[s]) + "," + std::to_string(run.seats[s]) + "," +
                        format_fixed(run.seat_share(s), 4) + "," + system + "," +
                        std::to_string(house_run.bloc_seats[s]) + "," + std::to_string(house_run.seats[s]) +
                        "," + format_fixed(house_run.seat_share(s), 4) + "\n";
            }
        }
    }
    return text;
}

std::string seat_vote_series_summary_csv_text(const SeriesResult& result, int type)
{
    std::string text = "year,type,slot,slot_name,bias,responsiveness,house_bias,house_responsiveness\n";
    for (const SeriesElection& election : result.elections) {
        const std::vector<SeatVoteSummary> seats = summarise_seat_vote(election.sweep.curve);
        const std::vector<SeatVoteSummary> house = summarise_seat_vote(election.sweep.house_curve);
        for (size_t s = 0; s < seats.size(); ++s) {
            // The district summary sets the number of rows. A slot the House summary lacks gets a
            // default entry, which avoids reading past the end of `house`.
            const SeatVoteSummary house_slot = s < house.size() ? house[s] : SeatVoteSummary{};
            text += std::to_string(election.year) + "," + std::to_string(type) + "," + std::to_string(s) +
                    "," + slot_name(election.sweep.curve, s) + "," + cell(seats[s].bias) + "," +
                    cell(seats[s].responsiveness) + "," + cell(house_slot.bias) + "," +
                    cell(house_slot.responsiveness) + "\n";
        }
    }
    return text;
}

} // namespace quorix
