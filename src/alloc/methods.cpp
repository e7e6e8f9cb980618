#include "alloc/methods.h"

#include <algorithm>
#include <vector>

#include "alloc/alloc_tables.h"
#include "alloc/engines.h"
#include "data/election_data.h"
#include "data/text_format.h"
#include "tally/ordering.h"

namespace quorix {

using namespace alloc;

namespace {

// Step logs are suppressed in fast mode.
void step_log(const MethodParams& params, LogSink& log, const std::string& text)
{
    if (!params.fast_mode)
        log.message(text);
}

using Engine = EngineResult (*)(ElectionData&, EngineTables&, int32_t, Stage, bool, LogSink&);
constexpr Engine kMed1 = &Med1;
constexpr Engine kPty1 = &Pty1;

// Whether an engine's pass logs are shown: for the user who chose the method
// that runs the engine over all seats.
bool pass_logs(const MethodParams& params, Engine engine)
{
    if (engine == kMed1)
        return params.chosen_method == 1;
    return params.chosen_method == 2;
}

// One engine run of method m for `target` seats with the exclusions the
// marks hold, its winners left in the marks and its alarms added to the
// status.
void run_engine(ElectionData& ed, EngineTables& tables, Engine engine, int32_t target, Stage stage, int m,
                const MethodParams& params, LogSink& log, MethodStatus& status)
{
    const int32_t alarms = engine(ed, tables, target, stage, pass_logs(params, engine), log).alarms;
    if (alarms == 0)
        return;
    status.engine_alarms += alarms;
    const Check check = engine == kMed1 ? Check::district_engine_twice : Check::party_engine_twice;
    status.alarms.push_back(CheckAlarm{check, m, alarms, 0, 0});
}

// Method 0 in working district (k, d): its candidates with the most votes
// take its seats (provisional), or every candidate holds a definitive seat
// (score[0]) when there are fewer than the seats. `values` and `ranked` are
// work space for the district's candidates.
void elect_plainly(ElectionData& ed, int k, int d, std::vector<int32_t>& values, std::vector<int32_t>& ranked)
{
    StatsRecord& st = ed.district_stats[k][static_cast<size_t>(d)];
    const int32_t seats = ed.work_districts[k][d].seats;
    const int n = candidates_of(ed, k, d);
    if (n < seats) {
        for (int c = 0; c < n; ++c) {
            if (CandidateRecord* rec = record_at(ed, k, d, c))
                ++rec->score[0];
        }
        return;
    }
    st.closed = 0;
    for (int c = 0; c < n; ++c)
        values[static_cast<size_t>(c)] = ed.work_candidates[k][d][c].votes;
    order_by_votes(values.data(), ranked.data(), n);
    for (int j = 0; j < seats && j < n; ++j) {
        if (ranked[static_cast<size_t>(j)] < 0)
            break;
        if (CandidateRecord* rec = record_at(ed, k, d, ranked[static_cast<size_t>(j)]))
            ++rec->provisional;
    }
}

// The core of method 0: in every working district the candidates with the
// most votes take its seats (each winner's provisional counts 1, from 0;
// fewer candidates than seats: score[0]). Also recomputes total_seats and
// total_votes of the election type from the working tables.
void allocate_plain(ElectionData& ed)
{
    for (CandidateRecord& rec : ed.candidate_list) {
        rec.elected[0] = 0;
        rec.score[0] = 0;
        rec.provisional = 0;
    }
    int64_t seat_total = 0;
    int64_t vote_total = 0;
    std::vector<int32_t> values(static_cast<size_t>(ed.work_candidates.candidates()));
    std::vector<int32_t> ranked(values.size());
    for (int k = 0; k < kPrefectures; ++k) {
        for (int d = 0; d < recorded_districts(ed, k); ++d) {
            StatsRecord& st = ed.district_stats[k][static_cast<size_t>(d)];
            const WorkDistrict& wd = ed.work_districts[k][d];
            std::fill(std::begin(st.elected), std::end(st.elected), 0);
            std::fill(std::begin(st.tally_total), std::end(st.tally_total), 0);
            st.candidates = wd.candidates;
            if (ed.TY == 1)
                st.candidates_before = wd.candidates_before;
            int64_t votes = 0;
            for (int c = 0; c < candidates_of(ed, k, d); ++c)
                votes += ed.work_candidates[k][d][c].votes;
            st.votes = saturate_int32(votes);
            elect_plainly(ed, k, d, values, ranked);
            seat_total += wd.seats;
            vote_total += st.votes;
        }
    }
    ed.total_seats[ed.TY] = saturate_int32(seat_total);
    ed.total_votes[ed.TY] = saturate_int32(vote_total);
}

// Whether a code (or score) of slot m counts as a winner (or a definitive
// seat): method 3 counts only its common winners (code 1), the other
// methods every positive code.
bool counts_in_slot(int m, int32_t code)
{
    if (m == 3)
        return code == 1;
    return code > 0;
}

// The counts of slot m in a district or party record back to 0, and with
// `one_side` (methods 3 to 5) its one-sided counts too.
void clear_counts(StatsRecord& st, int m, bool one_side)
{
    st.elected[m] = 0;
    st.elected_votes[m] = 0;
    st.tally_total[m] = 0;
    if (one_side) {
        st.one_side[m - 3] = 0;
        st.one_side_capped[m - 3] = 0;
    }
}

// Counts the one-sided winners of slot m (3..5) of candidate g: the codes
// 2 (district side) and 3 (party side); every independent counts under
// party code 10.
void count_one_sided(const CandidateRecord& rec, const EngineTables::Place& place, int m)
{
    const int i = m - 3;
    if (place.district) {
        if (rec.elected[m] == side_code(Side::district))
            ++place.district->one_side[i];
        if (rec.score[m] == side_code(Side::district))
            ++place.district->one_side_capped[i];
    }
    if (rec.elected[m] == side_code(Side::party))
        ++place.alloc_party->one_side[i];
    if (rec.score[m] == side_code(Side::party))
        ++place.alloc_party->one_side_capped[i];
}

// Adds a candidate's counts of slot m to a district or party record: as a
// winner, one more elected and its votes; as a definitive seat, one more.
void add_counts(StatsRecord& st, int m, bool elected, int32_t votes, bool definitive)
{
    if (elected) {
        ++st.elected[m];
        st.elected_votes[m] = saturate_int32(static_cast<int64_t>(st.elected_votes[m]) + votes);
    }
    if (definitive)
        ++st.tally_total[m];
}

// Counts slot m's winners (elected, elected_votes, tally_total) into the
// district and party records, and those of methods 3 to 5 one-sided too.
// Returns the number counted as elected.
int32_t count_everything(ElectionData& ed, const EngineTables& tables, int m)
{
    const bool one_side = m >= 3;
    for (const EngineTables::District& district : tables.districts)
        clear_counts(ed.district_stats[district.k][static_cast<size_t>(district.d)], m, one_side);
    for (StatsRecord& st : ed.party_stats)
        clear_counts(st, m, one_side);
    // The working votes are Borda points, about twice the votes, whenever a
    // second preference is counted.
    const bool halve = ed.borda_r != 0.0;
    int32_t Scn = 0;
    const size_t n = std::min(ed.candidate_list.size(), tables.places.size());
    for (size_t g = 0; g < n; ++g) {
        const CandidateRecord& rec = ed.candidate_list[g];
        const EngineTables::Place& place = tables.places[g];
        if (one_side)
            count_one_sided(rec, place, m);
        const bool elected = counts_in_slot(m, rec.elected[m]);
        const bool definitive = counts_in_slot(m, rec.score[m]);
        const int32_t votes = halve ? place.votes / 2 : place.votes;
        if (place.district)
            add_counts(*place.district, m, elected, votes, definitive);
        add_counts(*place.party, m, elected, votes, definitive);
        if (elected)
            ++Scn;
    }
    return Scn;
}

// Counts only each party's winners of slot m, which the seats need.
int32_t count_seats(ElectionData& ed, const EngineTables& tables, int m)
{
    for (StatsRecord& st : ed.party_stats)
        st.elected[m] = 0;
    int32_t Scn = 0;
    const size_t n = std::min(ed.candidate_list.size(), tables.places.size());
    for (size_t g = 0; g < n; ++g) {
        if (counts_in_slot(m, ed.candidate_list[g].elected[m])) {
            ++tables.places[g].party->elected[m];
            ++Scn;
        }
    }
    return Scn;
}

// Counts slot m as params.counts asks; a count of winners that differs
// from the seats is logged and noted in the status.
void count_results(ElectionData& ed, const EngineTables& tables, int m, const MethodParams& params,
                   LogSink& log, MethodStatus& status)
{
    const int32_t Scn =
        params.counts == Counts::seats ? count_seats(ed, tables, m) : count_everything(ed, tables, m);
    if (Scn != ed.total_seats[ed.TY]) {
        log.message(string_printf("EditCAN=NG:(Scn,GST.Scn)=(%d,%d)@Sta=%d", Scn, ed.total_seats[ed.TY], m));
        ++status.count_mismatch;
        status.alarms.push_back(CheckAlarm{Check::winner_count, m, Scn, ed.total_seats[ed.TY], 0});
    }
}

// Slot m of every candidate from an engine run's marks: the code
// provisional + definitive, the score definitive. Returns the sum of the
// codes.
int32_t take_engine_slot(ElectionData& ed, const EngineTables::Marks& marks, int m)
{
    int32_t sum = 0;
    for (size_t g = 0; g < ed.candidate_list.size(); ++g) {
        CandidateRecord& rec = ed.candidate_list[g];
        rec.score[m] = marks.definitive[g];
        rec.elected[m] = marks.definitive[g] + marks.provisional[g];
        sum += rec.elected[m];
    }
    return sum;
}

// Method 0: in every working district the candidates with the most votes.
void actual_winners_step(ElectionData& ed, EngineTables& tables, const MethodParams& params, LogSink& log,
                         MethodStatus& status)
{
    prepare_party_lists(ed);
    tables.build(ed);
    allocate_plain(ed);
    for (CandidateRecord& rec : ed.candidate_list)
        rec.elected[0] = rec.provisional + rec.score[0] == 1 ? 1 : 0;
    count_results(ed, tables, 0, params, log, status);
    step_log(params, log, "Step0終了");
}

// Method 1: the district engine over all seats.
void district_priority_step(ElectionData& ed, EngineTables& tables, const MethodParams& params, LogSink& log,
                            MethodStatus& status)
{
    tables.marks.clear();
    run_engine(ed, tables, kMed1, ed.total_seats[ed.TY], Stage::district_priority, 1, params, log, status);
    take_engine_slot(ed, tables.marks, 1);
    count_results(ed, tables, 1, params, log, status);
    step_log(params, log, "Step1終了");
}

// Method 2: the party engine over all seats.
void party_priority_step(ElectionData& ed, EngineTables& tables, const MethodParams& params, LogSink& log,
                         MethodStatus& status)
{
    tables.marks.clear();
    run_engine(ed, tables, kPty1, ed.total_seats[ed.TY], Stage::party_priority, 2, params, log, status);
    const int32_t tcn = take_engine_slot(ed, tables.marks, 2);
    count_results(ed, tables, 2, params, log, status);
    step_log(params, log, "Step2終了,tcn=" + string_printf("%d", tcn));
}

// One engine's winners of a trial, for every candidate of the list: its code
// (provisional + definitive, 1 when elected) and its score (definitive), and
// how many it elects ("c0" of the district side, "c1" of the party side).
struct TrialSide
{
    std::vector<int32_t> code;
    std::vector<int32_t> score;
    int32_t elected = 0;
};

// A trial of method 3: both engines for the same seats, nobody excluded.
struct Trial
{
    int32_t seats = 0;
    TrialSide district;
    TrialSide party;

    bool filled() const { return district.elected == seats && party.elected == seats; }
};

// Takes an engine run's winners out of the marks.
void take_side(const EngineTables::Marks& marks, TrialSide& side)
{
    const size_t n = marks.provisional.size();
    side.code.resize(n);
    side.score.resize(n);
    int32_t elected = 0;
    for (size_t g = 0; g < n; ++g) {
        const int32_t code = marks.provisional[g] + marks.definitive[g];
        side.code[g] = code;
        side.score[g] = marks.definitive[g];
        if (code == 1)
            ++elected;
    }
    side.elected = elected;
}

void run_trial(ElectionData& ed, EngineTables& tables, int32_t seats, const MethodParams& params,
               LogSink& log, MethodStatus& status, Trial& trial)
{
    trial.seats = seats;
    run_engine(ed, tables, kMed1, seats, Stage::district_side, 3, params, log, status);
    take_side(tables.marks, trial.district);
    run_engine(ed, tables, kPty1, seats, Stage::party_side, 3, params, log, status);
    take_side(tables.marks, trial.party);
}

// A classification of method 3: the candidates elected on both sides (the
// common winners, "ComOk"), on the district side only and on the party side
// only.
struct Classification
{
    int32_t both = 0;
    int32_t district_only = 0;
    int32_t party_only = 0;
};

// Classifies a filled trial's winners; the common ones are marked in
// `common`.
Classification classify(const Trial& trial, std::vector<char>& common)
{
    const int32_t* const district = trial.district.code.data();
    const int32_t* const party = trial.party.code.data();
    Classification counts;
    for (size_t g = 0; g < common.size(); ++g) {
        const bool both = district[g] == 1 && party[g] == 1;
        common[g] = both ? 1 : 0;
        if (both)
            ++counts.both;
    }
    counts.district_only = trial.district.elected - counts.both;
    counts.party_only = trial.party.elected - counts.both;
    return counts;
}

// Slot 3 of candidate g from a trial: elected on both sides code 1 (the
// product of the sides' scores), on the district side only 2, on the party
// side only 3 (the code times its side's score), on neither 0.
void classify_into_slot_3(CandidateRecord& rec, const Trial& trial, size_t g)
{
    const bool district = trial.district.code[g] == 1;
    const bool party = trial.party.code[g] == 1;
    if (district && party) {
        rec.elected[3] = side_code(Side::both);
        rec.score[3] = trial.district.score[g] * trial.party.score[g];
    } else if (district) {
        rec.elected[3] = side_code(Side::district);
        rec.score[3] = side_code(Side::district) * trial.district.score[g];
    } else if (party) {
        rec.elected[3] = side_code(Side::party);
        rec.score[3] = side_code(Side::party) * trial.party.score[g];
    } else {
        rec.elected[3] = side_code(Side::none);
        rec.score[3] = 0;
    }
}

// What method 3 carries from step to step.
struct EqualPriorityRun
{
    explicit EqualPriorityRun(size_t n) : common(n), last_short(n) {}

    int32_t total = 0;  // the seats
    int32_t target = 0; // the seats of the latest trial
    int32_t ComOk = 0;  // the common winners of the latest classification
    Classification last;
    // The common winners of the latest classification, and of the last one
    // that fell short of the total: the reference for the drop of an excess
    // when no trial gave exactly total - 1.
    std::vector<char> common;
    std::vector<char> last_short;
    bool exact_short = false; // a trial gave total - 1 (common_before holds its winners)
    // The latest trial (into slots 4 and 5), and the latest that filled both
    // sides (into slot 3; a failed trial leaves slot 3 as it was).
    Trial latest;
    Trial filled;
    bool any_trial = false;
    bool any_filled = false;
};

// The first common winners: the candidates that methods 1 and 2 both elect
// (code 1, with the product of their scores); every other candidate starts
// with code 0. No candidate is yet common one short of the total
// (common_before).
void start_from_methods_1_and_2(ElectionData& ed, EqualPriorityRun& run)
{
    run.ComOk = 0;
    for (size_t g = 0; g < ed.candidate_list.size(); ++g) {
        CandidateRecord& rec = ed.candidate_list[g];
        rec.common_before = 0;
        run.common[g] = 0;
        rec.elected[3] = side_code(Side::none);
        rec.score[3] = 0;
        if (rec.elected[1] == 1 && rec.elected[2] == 1) {
            rec.elected[3] = side_code(Side::both);
            rec.score[3] = rec.score[1] * rec.score[2];
            run.common[g] = 1;
            ++run.ComOk;
        }
    }
    if (run.ComOk < run.total)
        run.last_short = run.common;
}

void log_common(const EqualPriorityRun& run, bool show, LogSink& log)
{
    if (show) {
        log.message(string_printf("Scn,ComOk=%d,%d/for=%d\n(区,党)only=(%d,%d)", run.target, run.ComOk,
                                  run.total, run.last.district_only, run.last.party_only));
    }
}

// The trials: the trial seats rise by half the missing common winners (at
// least one) until the common winners reach the total, or until a trial
// does not fill its seats on both sides (the trial seats only grow: once
// they exceed the candidates, an engine cannot fill them).
void run_trials(ElectionData& ed, EngineTables& tables, const MethodParams& params, bool show, LogSink& log,
                MethodStatus& status, EqualPriorityRun& run)
{
    while (run.ComOk < run.total) {
        const int64_t raise = std::max<int64_t>(1, (static_cast<int64_t>(run.total) - run.ComOk) / 2);
        run.target = saturate_int32(run.target + raise);
        run_trial(ed, tables, run.target, params, log, status, run.latest);
        run.any_trial = true;
        if (!run.latest.filled()) {
            log.message(string_printf("(c0,c1,WST.Scn)=(%d,%d,%d)", run.latest.district.elected,
                                      run.latest.party.elected, run.target));
            run.ComOk = 0;
            status.trial_failed = true;
            status.alarms.push_back(CheckAlarm{Check::trial_short, 3, run.latest.district.elected, run.target,
                                               run.latest.party.elected});
            return;
        }
        run.last = classify(run.latest, run.common);
        run.filled = run.latest;
        run.any_filled = true;
        run.ComOk = run.last.both;
        log_common(run, show, log);
        if (run.ComOk == run.total - 1) {
            for (size_t g = 0; g < run.common.size(); ++g)
                ed.candidate_list[g].common_before = run.common[g];
            run.exact_short = true;
        }
        if (run.ComOk < run.total)
            run.last_short = run.common;
    }
}

// The latest trial's sides into slots 4 and 5, the latest filled trial's
// classification into slot 3.
void write_trial_slots(ElectionData& ed, const EqualPriorityRun& run)
{
    if (!run.any_trial)
        return;
    for (size_t g = 0; g < ed.candidate_list.size(); ++g) {
        CandidateRecord& rec = ed.candidate_list[g];
        rec.elected[4] = run.latest.district.code[g];
        rec.score[4] = run.latest.district.score[g];
        rec.elected[5] = run.latest.party.code[g];
        rec.score[5] = run.latest.party.score[g];
        if (run.any_filled)
            classify_into_slot_3(rec, run.filled, g);
    }
}

// Common winners beyond the total: one more trial seat can make several
// candidates common at once (1986 at Yr 0, Cv -1 goes from 511 to 514 of
// 512). The excess is dropped, first in list order, among those that were
// not yet common one step below the total (common_before, taken from the last
// classification that fell short unless a trial gave exactly total - 1), so
// exactly the total is elected.
void drop_excess_common(ElectionData& ed, EqualPriorityRun& run)
{
    if (!run.exact_short) {
        for (size_t g = 0; g < run.last_short.size(); ++g)
            ed.candidate_list[g].common_before = run.last_short[g];
    }
    for (CandidateRecord& rec : ed.candidate_list) {
        if (run.ComOk == run.total)
            break;
        if (rec.elected[3] == side_code(Side::both) && rec.common_before == 0) {
            rec.elected[3] = side_code(Side::none);
            rec.score[3] = 0;
            --run.ComOk;
        }
    }
}

// Method 3: the common winners of methods 1 and 2, then trials of both
// engines for more seats until the common winners fill the seats.
void equal_priority_step(ElectionData& ed, EngineTables& tables, const MethodParams& params, LogSink& log,
                         MethodStatus& status)
{
    const bool show = params.chosen_method == 3 || !params.fast_mode;
    EqualPriorityRun run(ed.candidate_list.size());
    run.total = ed.total_seats[ed.TY];
    run.target = run.total;
    start_from_methods_1_and_2(ed, run);
    tables.marks.clear(); // the trials exclude nobody
    run_trials(ed, tables, params, show, log, status, run);
    write_trial_slots(ed, run);
    if (!status.trial_failed && run.ComOk > run.total) {
        drop_excess_common(ed, run);
        log_common(run, show, log);
        if (run.ComOk > run.total) {
            log.message("異常結果：最終結果>目標当選+1");
            status.common_overshoot = true;
            status.alarms.push_back(CheckAlarm{Check::common_overshoot, 3, run.ComOk, run.total, 0});
        }
    }
    if (!params.fast_mode) {
        log.message(string_printf("2:集計最終結果,共通当選/仮定数=%d/%d,目標当選=%d", run.ComOk, run.target,
                                  run.total));
    }
    count_results(ed, tables, 3, params, log, status);
}

// The first step of methods 4 and 5: `engine` for the initial share, its
// winners into slot m with their side's code (times the engine's definitive
// as the score), and excluded from the second step. Returns how many.
int32_t first_step(ElectionData& ed, EngineTables& tables, Engine engine, Stage stage, int m, Side side,
                   const MethodParams& params, LogSink& log, MethodStatus& status)
{
    EngineTables::Marks& marks = tables.marks;
    marks.clear();
    run_engine(ed, tables, engine, params.initial_seats, stage, m, params, log, status);
    int32_t count = 0;
    for (size_t g = 0; g < ed.candidate_list.size(); ++g) {
        CandidateRecord& rec = ed.candidate_list[g];
        rec.elected[m] = side_code(Side::none);
        rec.score[m] = 0;
        if (marks.elected(g)) {
            rec.elected[m] = side_code(side);
            rec.score[m] = side_code(side) * marks.definitive[g];
            marks.excluded[g] = 1;
            ++count;
        }
    }
    return count;
}

// The seats of the second step of methods 4 and 5.
int32_t rest_seats(const ElectionData& ed, const MethodParams& params)
{
    return saturate_int32(static_cast<int64_t>(ed.total_seats[ed.TY]) - params.initial_seats);
}

// The second step: `engine` for the rest among the candidates the first step
// left (its winners are excluded, so they add no votes and cannot be picked
// again), its winners into slot m as the first step's. A winner of the first
// step picked again keeps its slot and counts in `sd`. Returns how many took
// the side's code.
int32_t second_step(ElectionData& ed, EngineTables& tables, Engine engine, Stage stage, int m, Side side,
                    const MethodParams& params, LogSink& log, MethodStatus& status, int32_t& sd)
{
    const EngineTables::Marks& marks = tables.marks;
    run_engine(ed, tables, engine, rest_seats(ed, params), stage, m, params, log, status);
    int32_t count = 0;
    for (size_t g = 0; g < ed.candidate_list.size(); ++g) {
        if (!marks.elected(g))
            continue;
        if (marks.excluded[g] != 0) {
            ++sd;
            continue;
        }
        CandidateRecord& rec = ed.candidate_list[g];
        rec.elected[m] = side_code(side);
        rec.score[m] = side_code(side) * marks.definitive[g];
        ++count;
    }
    return count;
}

// Methods 4 and 5: one engine places the initial share, the other the rest.
struct TwoSteps
{
    int method;
    const char* name; // as the step logs begin: "4:選挙区→政党"
    Stage stage;
    Engine first_engine;
    Side first_side;
    const char* first_won; // whose winners the first step logs: "選挙区"
    Engine second_engine;
    Side second_side;
    const char* second_won;
};

constexpr TwoSteps kDistrictThenParty{4,        "4:選挙区→政党", Stage::district_side, kMed1, Side::district,
                                      "選挙区", kPty1,           Side::party,          "政党"};
constexpr TwoSteps kPartyThenDistrict{5,      "5:政党→選挙区", Stage::party_side, kPty1,   Side::party,
                                      "政党", kMed1,           Side::district,    "選挙区"};

void two_steps(const TwoSteps& steps, ElectionData& ed, EngineTables& tables, const MethodParams& params,
               LogSink& log, MethodStatus& status)
{
    const int32_t first = first_step(ed, tables, steps.first_engine, steps.stage, steps.method,
                                     steps.first_side, params, log, status);
    if (!params.fast_mode) {
        log.message(string_printf("%s：%s当選分/割当定員=%d/%d", steps.name, steps.first_won, first,
                                  params.initial_seats));
    }
    int32_t sd = 0;
    const int32_t second = second_step(ed, tables, steps.second_engine, steps.stage, steps.method,
                                       steps.second_side, params, log, status, sd);
    if (!params.fast_mode) {
        log.message(string_printf("%s：%s当選分=%d,割当定員=%d,sd=%d", steps.name, steps.second_won, second,
                                  rest_seats(ed, params), sd));
    }
    count_results(ed, tables, steps.method, params, log, status);
}

void district_then_party_step(ElectionData& ed, EngineTables& tables, const MethodParams& params,
                              LogSink& log, MethodStatus& status)
{
    two_steps(kDistrictThenParty, ed, tables, params, log, status);
}

void party_then_district_step(ElectionData& ed, EngineTables& tables, const MethodParams& params,
                              LogSink& log, MethodStatus& status)
{
    two_steps(kPartyThenDistrict, ed, tables, params, log, status);
    // Method 5 is the last of the methods: the run of every method ends here.
    log.message("全て完了しました");
}

// Each method's own step, run after those of every lower-numbered method.
using MethodStep = void (*)(ElectionData&, EngineTables&, const MethodParams&, LogSink&, MethodStatus&);
constexpr MethodStep kMethodSteps[kMethods] = {
    actual_winners_step, district_priority_step,   party_priority_step,
    equal_priority_step, district_then_party_step, party_then_district_step,
};

} // namespace

const char* confirmation_question(int m)
{
    switch (m) {
    case 1:
        return "選挙区100%(Step1)までの集計をします。OK?(y/n)";
    case 2:
        return "政党100%'Step2)での集計をします。OK?(y/n)";
    case 3:
        return "選挙区/政党(50%/50%)までの集計をします。OK?(y/n)";
    case 4:
        return "選挙区(指定%)→政党ベースまでの集計をします。OK?(y/n)";
    case 5:
        return "政党(指定%)→選挙区ベースまでの集計をします。OK?(y/n)";
    default:
        return nullptr;
    }
}

MethodStatus run_allocation_method(ElectionData& ed, int m, const MethodParams& params, LogSink& log)
{
    MethodStatus status;
    if (!is_multi_member(ed) || m < 0 || m >= kMethods)
        return status;
    status.ran = true;
    EngineTables tables;
    for (int step = 0; step <= m; ++step)
        kMethodSteps[step](ed, tables, params, log, status);
    return status;
}

MethodStatus actual_winners(ElectionData& ed, const MethodParams& params, LogSink& log)
{
    return run_allocation_method(ed, 0, params, log);
}

MethodStatus district_priority(ElectionData& ed, const MethodParams& params, LogSink& log)
{
    return run_allocation_method(ed, 1, params, log);
}

MethodStatus party_priority(ElectionData& ed, const MethodParams& params, LogSink& log)
{
    return run_allocation_method(ed, 2, params, log);
}

MethodStatus equal_priority(ElectionData& ed, const MethodParams& params, LogSink& log)
{
    return run_allocation_method(ed, 3, params, log);
}

MethodStatus district_then_party(ElectionData& ed, const MethodParams& params, LogSink& log)
{
    return run_allocation_method(ed, 4, params, log);
}

MethodStatus party_then_district(ElectionData& ed, const MethodParams& params, LogSink& log)
{
    return run_allocation_method(ed, 5, params, log);
}

} // namespace quorix
