/*
 * Tests the swing models on a past pair of elections: the earlier votes are run under the later
 * election's vote shares, and the projected seats are set against the later election's own. Party
 * codes differ between the two, so code_map first ties them into groups named by earlier codes,
 * and polls, winners and seats are compared by group. run_backtest_pair works out the actual
 * result once, then runs each model and the unchanged votes on one relabelled copy. The CSV
 * functions at the end only format the finished pairs.
 */
#include "reports/backtest.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <set>

#include "data/text_format.h"
#include "reports/election_runs.h"
#include "reports/tidy_csv.h"

namespace quorix {

namespace {

constexpr int kCodes = kPollParties;

// How the codes of the two elections meet: each earlier code's group (the
// first code of the later party that continues it, or its own), the later
// party continuing each group, and each later code's group (-1: a new party).
struct CodeMap
{
    std::array<int32_t, kCodes> group_of_from{};
    std::array<int32_t, kCodes> successor{}; // per group code, -1: none
    std::array<int32_t, kCodes> group_of_to{};
};

// Starts with each earlier code as its own group without a successor, then lets the rows override
// that. A row with from_codes {3, 5} and to_code 2 gives group_of_from[3] = group_of_from[5] = 3,
// successor[3] = 2 and group_of_to[2] = 3. The codes index the arrays unchecked, so rows must hold
// codes 0..kCodes-1.
CodeMap code_map(const std::vector<LineageRow>& rows)
{
    CodeMap map;
    for (int c = 0; c < kCodes; ++c) {
        map.group_of_from[static_cast<size_t>(c)] = c;
        map.successor[static_cast<size_t>(c)] = -1;
        map.group_of_to[static_cast<size_t>(c)] = -1;
    }
    for (const LineageRow& row : rows) {
        // A party without predecessors keeps group_of_to at -1; front() on its empty list would be
        // undefined.
        if (row.from_codes.empty())
            continue;
        const int32_t group = row.from_codes.front();
        for (int32_t code : row.from_codes)
            map.group_of_from[static_cast<size_t>(code)] = group;
        map.successor[static_cast<size_t>(group)] = row.to_code;
        map.group_of_to[static_cast<size_t>(row.to_code)] = group;
    }
    return map;
}

// A list without a party code joins the group of kMinorPartiesCode. Other codes index the array
// directly and must lie in 0..kCodes-1.
int32_t list_group(int32_t code, const CodeMap& map)
{
    return map.group_of_from[static_cast<size_t>(code == kNoPartyCode ? kMinorPartiesCode : code)];
}

// The earlier election with every candidate and list under its group's code.
void relabel(const CodeMap& map, ElectionData& data, PrTier& tier)
{
    for (int k = 0; k < kPrefectures; ++k) {
        for (int d = 0; d < data.sd_votes.districts(); ++d) {
            for (int c = 0; c < data.sd_votes.candidates(); ++c) {
                int32_t& party = data.sd_votes[k][d][c].party;
                // Codes outside the table belong to no group and stay as they are.
                if (party >= 0 && party < kCodes)
                    party = map.group_of_from[static_cast<size_t>(party)];
            }
        }
    }
    // Only the codes change: two lists of one bloc whose parties merged remain separate entries
    // that now share a code.
    for (PrBloc& bloc : tier.blocs) {
        for (PrList& list : bloc.lists)
            list.code = list_group(list.code, map);
    }
    for (NationalList& list : tier.national)
        list.code = list_group(list.code, map);
}

// One tier's poll on the groups: each continued group at its successor's
// share, scaled to 100 over the continuing parties; the others at 0.
TierPoll group_poll(const std::array<double, kCodes>& later, const CodeMap& map,
                    const std::array<bool, kCodes>& present)
{
    // The sum leaves out new parties, which have no group among the earlier votes. With later
    // shares of 40 and 40 for two continuing parties and 20 for a new one it is 80, so each
    // continuing group gets 100 * 40 / 80 = 50.
    double continuing = 0.0;
    for (int c = 0; c < kCodes; ++c) {
        if (map.group_of_to[static_cast<size_t>(c)] >= 0)
            continuing += later[static_cast<size_t>(c)];
    }
    TierPoll poll;
    for (size_t g = 0; g < kCodes; ++g) {
        const int32_t t = map.successor[g];
        // A group that stood earlier but has no successor is still named, at share 0; one that
        // neither stood nor continues stays unnamed.
        if (!present[g] && t < 0)
            continue;
        poll.named[g] = true;
        poll.share[g] = t >= 0 && continuing > 0.0 ? 100.0 * later[static_cast<size_t>(t)] / continuing : 0.0;
        // Adding 0.5 before the cast rounds to the nearest whole unit, which is right for shares
        // of 0 or more.
        poll.typed[g] = static_cast<int32_t>(poll.share[g] * kSwingScale + 0.5);
    }
    return poll;
}

// The winning code of each district of a worked run of type 0, by
// prefecture and district (-1: none).
std::vector<int32_t> district_winners(const ElectionData& work)
{
    const int width = work.sd_votes.districts();
    // One flat row of width entries per prefecture: at width 25, prefecture 2 and district 3 lie
    // at 53. Readers must index with the width of the same run.
    std::vector<int32_t> winners(static_cast<size_t>(kPrefectures * width), -1);
    for (const CandidateRecord& record : work.candidate_list) {
        if (record.elected[0] == 0 || record.prefecture < 0 || record.prefecture >= kPrefectures ||
            record.district < 0 || record.district >= width)
            continue;
        // The record gives only the candidate's position; the party is looked up in the votes, so
        // a relabelled run yields group codes.
        winners[static_cast<size_t>(record.prefecture * width + record.district)] =
            work.sd_votes[record.prefecture][record.district][record.position].party;
    }
    return winners;
}

// House seats by code 0..10, a list without a code counted as 諸派.
std::array<int32_t, kCodes> house_by_code(const House& house)
{
    std::array<int32_t, kCodes> seats{};
    for (const HouseParty& party : house.parties) {
        const int32_t code = party.code == kNoPartyCode ? kMinorPartiesCode : party.code;
        // Parties that share a code add up, as lists without a code do with 諸派; codes outside the
        // table are left out.
        if (code >= 0 && code < kCodes)
            seats[static_cast<size_t>(code)] += party.total;
    }
    return seats;
}

// The later election's result, expressed in the earlier election's groups so that it can be
// compared with a projection entry by entry. Seats of new parties have no group and are summed in
// new_district and new_house.
struct Actual
{
    std::vector<int32_t> winners; // by group (-2: a new party, -1: none)
    // Districts per prefecture in winners, which may differ from the width of the projected run.
    int32_t width = 0;
    std::array<int32_t, kCodes> district{}; // by group
    std::array<int32_t, kCodes> house{};
    int32_t new_district = 0, new_house = 0;
};

// Runs the later election on its own votes, without a poll, and translates the winners and seats
// into groups. If the run fails, error gets the year and the reason, and actual is left untouched.
bool actual_of(const BacktestElection& to, const CodeMap& map, Actual& actual, std::string& error)
{
    auto work = std::make_unique<ElectionData>();
    RunSettings settings = default_run_settings(*to.data, 0, 0);
    settings.tier = to.tier;
    settings.keep_logs = false;
    const RunResult result = run_election(*to.data, settings, *work);
    if (!result.ok()) {
        error = std::to_string(to.data->sd_profile.year) + ": " + result.status.reason;
        return false;
    }
    actual.width = work->sd_votes.districts();
    actual.winners = district_winners(*work);
    // With group_of_to[2] = 3, a winner of code 2 becomes 3. A new party's winner becomes -2,
    // which keeps it apart from a district without a winner and from every group code.
    for (int32_t& winner : actual.winners) {
        if (winner >= 0)
            winner = map.group_of_to[static_cast<size_t>(winner)] >= 0
                         ? map.group_of_to[static_cast<size_t>(winner)]
                         : -2;
    }
    const std::array<int32_t, kCodes> house =
        result.houses.empty() ? std::array<int32_t, kCodes>{} : house_by_code(result.houses[0]);
    // Seats are added, not assigned, because several later parties may fall into one group or
    // among the new parties.
    for (size_t t = 0; t < kCodes; ++t) {
        const int32_t group = map.group_of_to[t];
        const int32_t seats = result.seats.seats[0][t];
        (group >= 0 ? actual.district[static_cast<size_t>(group)] : actual.new_district) += seats;
        (group >= 0 ? actual.house[static_cast<size_t>(group)] : actual.new_house) += house[t];
    }
    return true;
}

// The rows of one model: every group that stands or holds a seat, then the new parties.
std::vector<BacktestParty> party_rows(const ElectionProfile& from, const ElectionProfile& to,
                                      const CodeMap& map, const RunResult& result, const Actual& actual,
                                      bool house)
{
    const std::array<int32_t, kCodes> projected_house =
        house && !result.houses.empty() ? house_by_code(result.houses[0]) : std::array<int32_t, kCodes>{};
    std::vector<BacktestParty> rows;
    for (size_t g = 0; g < kCodes; ++g) {
        // A code merged into another group gets no row of its own: after relabelling its votes run
        // under the group's code.
        if (map.group_of_from[g] != static_cast<int32_t>(g))
            continue;
        BacktestParty row;
        row.code = static_cast<int32_t>(g);
        const int32_t t = map.successor[g];
        // A continued group appears under the later party's name, the others under their earlier
        // name.
        row.party = t >= 0 ? to.parties[static_cast<size_t>(t)].short_name : from.parties[g].short_name;
        row.district_projected = result.seats.seats[0][g];
        row.district_actual = actual.district[g];
        row.house_projected = projected_house[g];
        row.house_actual = house ? actual.house[g] : 0;
        // Only unnamed codes without a seat on either side are dropped; a named party stays even
        // at zero seats.
        if (row.party.empty() && row.district_projected == 0 && row.district_actual == 0 &&
            row.house_actual == 0 && row.house_projected == 0)
            continue;
        rows.push_back(row);
    }
    // This row is added last even when new parties won nothing, because backtest_summary_csv_text
    // reads their district seats from parties.back().
    BacktestParty fresh;
    fresh.party = "新党";
    fresh.district_actual = actual.new_district;
    fresh.house_actual = house ? actual.new_house : 0;
    rows.push_back(fresh);
    return rows;
}

std::string new_party_names(const std::vector<LineageRow>& rows)
{
    std::string names;
    for (const LineageRow& row : rows) {
        if (row.from_codes.empty())
            names += (names.empty() ? "" : "、") + row.to_short;
    }
    return names;
}

// Counts misplaced seats. Each one shows up twice, as a surplus in one party and a shortfall in
// another, hence the half: projected 10 and 5 against actual 8 and 7 gives (2 + 2) / 2 = 2. An odd
// sum is rounded down.
int32_t seat_error(const std::vector<BacktestParty>& parties, bool house)
{
    int32_t sum = 0;
    for (const BacktestParty& p : parties)
        sum += house ? std::abs(p.house_projected - p.house_actual)
                     : std::abs(p.district_projected - p.district_actual);
    return sum / 2;
}

// The districts of both elections, and those whose projected winner is the
// actual one's party.
void count_called(const ElectionData& work, const ElectionProfile& from, const ElectionProfile& to,
                  const Actual& actual, BacktestModel& outcome)
{
    const std::vector<int32_t> projected = district_winners(work);
    for (int k = 0; k < kPrefectures; ++k) {
        // Districts are matched by their number within the prefecture, so with 6 districts earlier
        // and 5 later only the first 5 are compared.
        const int count =
            std::min(from.districts[static_cast<size_t>(k)], to.districts[static_cast<size_t>(k)]);
        for (int d = 0; d < count; ++d) {
            // The two lists come from different runs, so each is indexed with its own width.
            const int32_t was = actual.winners[static_cast<size_t>(k * actual.width + d)];
            const int32_t called = projected[static_cast<size_t>(k * work.sd_votes.districts() + d)];
            ++outcome.districts;
            // Without the test for was >= 0, a district with no winner in either run (-1 on both
            // sides) would count as called.
            outcome.called += was >= 0 && was == called ? 1 : 0;
        }
    }
}

} // namespace

// A pair of years recurs in rows, once per later party; the set keeps one of each and sorts them
// by from_year, then to_year.
std::vector<std::pair<int32_t, int32_t>> backtest_pairs(const std::vector<LineageRow>& rows)
{
    std::set<std::pair<int32_t, int32_t>> pairs;
    for (const LineageRow& row : rows)
        pairs.emplace(row.from_year, row.to_year);
    return {pairs.begin(), pairs.end()};
}

// Every row is used without a look at its years, so the caller must pass the rows of this pair
// only. On failure it returns false with error set and pair partly filled.
bool run_backtest_pair(const BacktestElection& from, const BacktestElection& to,
                       const std::vector<LineageRow>& rows, BacktestPair& pair, std::string& error)
{
    const CodeMap map = code_map(rows);
    pair = BacktestPair{};
    pair.from_year = from.data->sd_profile.year;
    pair.to_year = to.data->sd_profile.year;
    pair.new_parties = new_party_names(rows);
    // relabel writes in place, so it works on copies of the record and the tier; the caller's
    // election keeps its own codes.
    auto relabeled = std::make_unique<ElectionData>(*from.data);
    PrTier tier = from.tier ? *from.tier : PrTier{};
    relabel(map, *relabeled, tier);
    pair.house = from.tier && tier.per_bloc();

    const PollBase later = poll_base(*to.data, 0, to.tier);
    // These shares are what group_poll leaves out when it scales the continuing parties to 100,
    // kept so that the summary can show how much the test ignores.
    for (size_t t = 0; t < kCodes; ++t) {
        if (map.group_of_to[t] < 0) {
            pair.new_district_share += later.district[t];
            pair.new_list_share += later.list[t];
        }
    }
    // Taken after relabel, so that has_candidates and has_list are indexed by group, as group_poll
    // expects.
    const PollBase base = poll_base(*relabeled, 0, from.tier ? &tier : nullptr);
    Poll poll;
    poll.district = group_poll(later.district, map, base.has_candidates);
    poll.list = group_poll(later.list, map, base.has_list);
    poll.list_given = true;

    Actual actual;
    // Done once before the loop, since every model is measured against the same result.
    if (!actual_of(to, map, actual, error))
        return false;
    // One record serves all the runs in turn, so count_called has to read it before the next run
    // begins.
    auto work = std::make_unique<ElectionData>();
    // Each model, then the earlier votes as they were.
    const std::optional<SwingModel> runs[] = {SwingModel::Uniform, SwingModel::Proportional,
                                              SwingModel::Transition, std::nullopt};
    for (const std::optional<SwingModel>& model : runs) {
        RunSettings settings = default_run_settings(*relabeled, 0, 0);
        settings.tier = from.tier ? &tier : nullptr;
        settings.keep_logs = false;
        // Without a model no poll is set, and the earlier votes run as they were. The settings
        // point to base and poll, which must outlive the run.
        if (model)
            settings.poll = PollRun{&base, &poll, *model};
        const RunResult result = run_election(*relabeled, settings, *work);
        if (!result.ok()) {
            error = std::to_string(pair.from_year) + ": " + result.status.reason;
            return false;
        }
        BacktestModel outcome;
        outcome.name = model ? swing_model_name(*model) : "unchanged";
        count_called(*work, from.data->sd_profile, to.data->sd_profile, actual, outcome);
        outcome.parties =
            party_rows(relabeled->sd_profile, to.data->sd_profile, map, result, actual, pair.house);
        pair.models.push_back(std::move(outcome));
    }
    return true;
}

// One line per party of each model. The errors here are signed, projected minus actual, unlike the
// absolute ones summed by seat_error.
std::string backtest_csv_text(const std::vector<BacktestPair>& pairs)
{
    std::string text =
        "from_year,to_year,model,party_code,party,district_projected,district_actual,district_error,"
        "house_projected,house_actual,house_error\n";
    for (const BacktestPair& pair : pairs) {
        for (const BacktestModel& model : pair.models) {
            for (const BacktestParty& p : model.parties) {
                text += string_printf("%d,%d,%s,", pair.from_year, pair.to_year, model.name.c_str()) +
                        (p.code >= 0 ? std::to_string(p.code) : "") + "," + tidy_csv_cell(p.party) +
                        string_printf(",%d,%d,%d,", p.district_projected, p.district_actual,
                                      p.district_projected - p.district_actual);
                // The comma before the first House cell is already written, so two more leave
                // three empty cells and keep the column count.
                text += pair.house ? string_printf("%d,%d,%d\n", p.house_projected, p.house_actual,
                                                   p.house_projected - p.house_actual)
                                   : ",,\n";
            }
        }
    }
    return text;
}

std::string backtest_summary_csv_text(const std::vector<BacktestPair>& pairs)
{
    std::string text =
        "from_year,to_year,model,districts,called,called_share,district_seat_error,house_seat_error,"
        "new_district_share,new_list_share,new_district_seats,new_parties\n";
    for (const BacktestPair& pair : pairs) {
        for (const BacktestModel& model : pair.models) {
            // 17 of 20 districts called gives 85.00; a pair with no common district gives 0
            // instead of dividing by zero.
            const double share = model.districts > 0 ? 100.0 * model.called / model.districts : 0.0;
            text += string_printf("%d,%d,%s,%d,%d,", pair.from_year, pair.to_year, model.name.c_str(),
                                  model.districts, model.called) +
                    format_fixed(share, 2) + string_printf(",%d,", seat_error(model.parties, false)) +
                    (pair.house ? std::to_string(seat_error(model.parties, true)) : "") + "," +
                    format_fixed(pair.new_district_share, 2) + "," + format_fixed(pair.new_list_share, 2) +
                    string_printf(",%d,", model.parties.back().district_actual) +
                    tidy_csv_cell(pair.new_parties) + "\n";
        }
    }
    return text;
}

std::string backtest_chart_csv_text(const std::vector<BacktestPair>& pairs)
{
    std::string text = std::string(kBacktestChartLine) + "\n" +
                       "year,type,slot,slot_name,system,party_code,party,seats,share\n";
    for (size_t i = 0; i < pairs.size(); ++i) {
        const BacktestPair& pair = pairs[i];
        // The cells shared by a pair's lines: the pair at index 0 from 2017 to 2021 gives
        // "2021,0,0,2017→2021,".
        const std::string lead =
            string_printf("%d,0,%zu,%d→%d,", pair.to_year, i, pair.from_year, pair.to_year);
        // Writes one bar of the chart. The total comes first because each share is a percentage of
        // it: 150 of 300 seats gives 50.0000.
        auto rows = [&](const char* system, const BacktestModel& model, bool actual) {
            int32_t total = 0;
            for (const BacktestParty& p : model.parties)
                total += actual ? p.district_actual : p.district_projected;
            for (const BacktestParty& p : model.parties) {
                const int32_t seats = actual ? p.district_actual : p.district_projected;
                text += lead + system + "," + (p.code >= 0 ? std::to_string(p.code) : "") + "," +
                        tidy_csv_cell(p.party) + "," + std::to_string(seats) + "," +
                        format_fixed(total > 0 ? 100.0 * seats / total : 0.0, 4) + "\n";
            }
        };
        for (const BacktestModel& model : pair.models)
            rows(model.name.c_str(), model, false);
        // The actual seats do not depend on the model, so one bar taken from the first model is
        // enough; front() needs at least one.
        if (!pair.models.empty())
            rows("実際", pair.models.front(), true);
    }
    return text;
}

} // namespace quorix
