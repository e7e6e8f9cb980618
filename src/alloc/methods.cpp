#include "alloc/methods.h"

#include <algorithm>
#include <limits>
#include <utility>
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

using Engine = EngineResult (*)(ElectionData&, EngineTables&, int32_t, Stage, bool, LogSink&, Picks);
constexpr Engine kMed1 = &Med1;
constexpr Engine kPty1 = &Pty1;

// Whether an engine's pass logs are shown: for the user who chose the method
// that runs the engine over all seats.
bool pass_logs(const MethodParams& params, Engine engine)
{
    return engine == kMed1 ? params.chosen_method == 1 : params.chosen_method == 2;
}

// Whether nothing reads the district and party records an engine run of
// the method leaves: when only the seats are counted, or when a later
// method's engine runs write them anew (`rewritten`).
bool records_unread(const MethodParams& params, bool rewritten = false)
{
    return rewritten || params.counts == Counts::seats;
}

// An engine run for `target` seats on cleared marks (no picks, nobody
// excluded), its winners left in the marks. When nothing reads the engine's
// records (`unread`), an engine whose first pass would be its last is not
// run: its winners are worked out without it (each one provisional).
void run_on_cleared_marks(ElectionData& ed, EngineTables& tables, Engine engine, int32_t target, Stage stage,
                          bool unread, const MethodParams& params, LogSink& log, MethodStatus& status)
{
    const bool logs = pass_logs(params, engine);
    if (unread && !logs) {
        int32_t elected = 0;
        int32_t* const winners = tables.marks.provisional.data();
        if (engine == kMed1 ? district_side_in_one_pass(tables, target, winners, elected)
                            : party_side_in_one_pass(tables, target, winners, elected))
            return;
    }
    status.engine_alarms += engine(ed, tables, target, stage, logs, log, Picks::cleared_none_excluded).alarms;
}

} // namespace

int32_t allocate_plain(ElectionData& ed)
{
    if (!is_multi_member(ed))
        return 0;
    for (CandidateRecord& rec : ed.candidate_list) {
        rec.elected[0] = 0;
        rec.score[0] = 0;
        rec.provisional = 0;
    }

    int64_t seat_total = 0;
    int64_t vote_total = 0;
    std::vector<int32_t> values_buffer(static_cast<size_t>(ed.work_candidates.candidates()));
    std::vector<int32_t> ranked_buffer(values_buffer.size());
    int32_t* const values = values_buffer.data();
    int32_t* const ranked = ranked_buffer.data();
    for (int k = 0; k < kPrefectures; ++k) {
        const int districts = recorded_districts(ed, k);
        for (int d = 0; d < districts; ++d) {
            StatsRecord& st = ed.district_stats[k][static_cast<size_t>(d)];
            const WorkDistrict& wd = ed.work_districts[k][d];
            std::fill(std::begin(st.elected), std::end(st.elected), 0);
            std::fill(std::begin(st.tally_total), std::end(st.tally_total), 0);
            st.candidates = wd.candidates;
            if (ed.TY == 1)
                st.candidates_before = wd.candidates_before;
            seat_total += wd.seats;

            const int n = candidates_of(ed, k, d);
            int64_t votes = 0;
            for (int c = 0; c < n; ++c)
                votes += ed.work_candidates[k][d][c].votes;
            st.votes = saturate_int32(votes);
            if (n < wd.seats) {
                // Fewer candidates than seats: all of them hold a definitive seat.
                for (int c = 0; c < n; ++c) {
                    if (CandidateRecord* rec = record_at(ed, k, d, c))
                        ++rec->score[0];
                }
            } else {
                st.closed = 0;
                for (int c = 0; c < n; ++c)
                    values[c] = ed.work_candidates[k][d][c].votes;
                order_by_votes(values, ranked, n);
                for (int j = 0; j < wd.seats && j < n; ++j) {
                    if (ranked[j] < 0)
                        break;
                    if (CandidateRecord* rec = record_at(ed, k, d, ranked[j]))
                        ++rec->provisional;
                }
            }
            vote_total += st.votes;
        }
    }
    ed.total_seats[ed.TY] = saturate_int32(seat_total);
    ed.total_votes[ed.TY] = saturate_int32(vote_total);
    return ed.total_seats[ed.TY];
}

namespace {

// A walk over the candidates that leaves slot m as it is.
struct KeepSlot
{
    void operator()(CandidateRecord&, size_t) const {}
};

// Logs a count of winners of slot m that differs from the seats.
int32_t checked_count(const ElectionData& ed, int32_t Scn, int m, LogSink& log)
{
    if (Scn != ed.total_seats[ed.TY])
        log.message(string_printf("EditCAN=NG:(Scn,GST.Scn)=(%d,%d)@Sta=%d", Scn, ed.total_seats[ed.TY], m));
    return Scn;
}

// Counts method m's winners (count_method_results); with OneSide (m = 3..5)
// also its one-sided winners (count_one_side of i = m - 3), in the same walk.
// `fill(record, index)` writes each candidate's slot m first, in that walk
// too. With Counts::seats only each party's winners are counted.
template <bool OneSide, class Fill = KeepSlot>
int32_t count_slot(ElectionData& ed, const EngineTables& tables, int m, Counts counts, LogSink& log,
                   Fill&& fill = Fill{})
{
    if (!is_multi_member(ed) || m < 0 || m >= kSlots || (OneSide && m < 3))
        return 0;
    // Method 3 counts only the common winners (code 1); the other methods
    // count every nonzero code. A code c counts when c - 1, taken unsigned,
    // is below `codes`.
    const uint32_t codes = m == 3 ? 1u : static_cast<uint32_t>(std::numeric_limits<int32_t>::max());
    const size_t n = ed.candidate_list.size();
    const size_t placed = tables.places.size();
    if (counts == Counts::seats) {
        for (StatsRecord& st : ed.party_stats)
            st.elected[m] = 0;
        int32_t Scn = 0;
        for (size_t g = 0; g < n; ++g) {
            CandidateRecord& rec = ed.candidate_list[g];
            fill(rec, g);
            if (g >= placed)
                continue;
            const int32_t elected = static_cast<uint32_t>(rec.elected[m]) - 1u < codes ? 1 : 0;
            tables.places[g].party->elected[m] += elected;
            Scn += elected;
        }
        return checked_count(ed, Scn, m, log);
    }
    const int i = OneSide ? m - 3 : 0;
    for (const EngineTables::District& district : tables.districts) {
        StatsRecord& st = ed.district_stats[district.k][static_cast<size_t>(district.d)];
        st.elected[m] = 0;
        st.elected_votes[m] = 0;
        st.tally_total[m] = 0;
        if (OneSide) {
            st.one_side[i] = 0;
            st.one_side_capped[i] = 0;
        }
    }
    for (StatsRecord& st : ed.party_stats) {
        st.elected[m] = 0;
        st.elected_votes[m] = 0;
        st.tally_total[m] = 0;
        if (OneSide) {
            st.one_side[i] = 0;
            st.one_side_capped[i] = 0;
        }
    }

    // The working votes are Borda points, about twice the votes, whenever a
    // second preference is counted.
    const bool halve = ed.borda_r != 0.0;
    int32_t Scn = 0;
    // Where the counts of a candidate without a district record go.
    StatsRecord placeless;
    for (size_t g = 0; g < n; ++g) {
        CandidateRecord& rec = ed.candidate_list[g];
        fill(rec, g);
        if (g >= placed)
            continue;
        const int32_t code = rec.elected[m];
        const int32_t score = rec.score[m];
        const int32_t elected = static_cast<uint32_t>(code) - 1u < codes ? 1 : 0;
        const int32_t definitive = static_cast<uint32_t>(score) - 1u < codes ? 1 : 0;
        // Every count is added, 0 for a candidate it does not count: a
        // branch on who won would be mispredicted half the time.
        const EngineTables::Place& place = tables.places[g];
        StatsRecord& district = place.district ? *place.district : placeless;
        StatsRecord& party = *place.party;
        if (OneSide) {
            // Only the one-sided codes 2 and 3 count one-sided.
            district.one_side[i] += code == 2 ? 1 : 0;
            district.one_side_capped[i] += score == 2 ? 1 : 0;
            // Every independent counts under party code 10.
            place.alloc_party->one_side[i] += code == 3 ? 1 : 0;
            place.alloc_party->one_side_capped[i] += score == 3 ? 1 : 0;
        }
        const int64_t share = elected * static_cast<int64_t>(halve ? place.votes / 2 : place.votes);
        district.elected[m] += elected;
        district.elected_votes[m] = saturate_int32(district.elected_votes[m] + share);
        district.tally_total[m] += definitive;
        party.elected[m] += elected;
        party.elected_votes[m] = saturate_int32(party.elected_votes[m] + share);
        party.tally_total[m] += definitive;
        Scn += elected;
    }

    return checked_count(ed, Scn, m, log);
}

int32_t count_method_results_with(ElectionData& ed, const EngineTables& tables, int m, LogSink& log)
{
    return count_slot<false>(ed, tables, m, Counts::all, log);
}

void count_one_side_with(ElectionData& ed, const EngineTables& tables, int i)
{
    if (!is_multi_member(ed) || i < 0 || i >= 3)
        return;
    for (const EngineTables::District& district : tables.districts) {
        StatsRecord& st = ed.district_stats[district.k][static_cast<size_t>(district.d)];
        st.one_side[i] = 0;
        st.one_side_capped[i] = 0;
    }
    for (StatsRecord& st : ed.party_stats) {
        st.one_side[i] = 0;
        st.one_side_capped[i] = 0;
    }

    const int m = 3 + i;
    const size_t n = std::min(ed.candidate_list.size(), tables.places.size());
    for (size_t g = 0; g < n; ++g) {
        const CandidateRecord& rec = ed.candidate_list[g];
        // Only the one-sided codes 2 and 3 count.
        if (rec.elected[m] < 2 && rec.score[m] < 2)
            continue;
        const EngineTables::Place& place = tables.places[g];
        if (StatsRecord* district = place.district) {
            if (rec.elected[m] == 2)
                ++district->one_side[i];
            if (rec.score[m] == 2)
                ++district->one_side_capped[i];
        }
        // Every independent counts under party code 10.
        if (rec.elected[m] == 3)
            ++place.alloc_party->one_side[i];
        if (rec.score[m] == 3)
            ++place.alloc_party->one_side_capped[i];
    }
}

} // namespace

int32_t count_method_results(ElectionData& ed, int m, LogSink& log)
{
    EngineTables tables;
    tables.build(ed);
    return count_method_results_with(ed, tables, m, log);
}

void count_one_side(ElectionData& ed, int i)
{
    EngineTables tables;
    tables.build(ed);
    count_one_side_with(ed, tables, i);
}

namespace {

// count_results after `fill` has written slot m of each candidate, in the
// walk that counts.
template <class Fill>
void fill_and_count_results(ElectionData& ed, const EngineTables& tables, int m, const MethodParams& params,
                            LogSink& log, MethodStatus& status, Fill&& fill)
{
    if (count_slot<false>(ed, tables, m, params.counts, log, fill) != ed.total_seats[ed.TY])
        ++status.count_mismatch;
}

// count_results and, in the same walk, count_one_side of slot m (3..5).
void count_results_and_one_side(ElectionData& ed, const EngineTables& tables, int m,
                                const MethodParams& params, LogSink& log, MethodStatus& status)
{
    if (count_slot<true>(ed, tables, m, params.counts, log) != ed.total_seats[ed.TY])
        ++status.count_mismatch;
}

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

static MethodStatus actual_winners_with(ElectionData& ed, const MethodParams& params, LogSink& log,
                                        EngineTables& tables)
{
    MethodStatus status;
    if (!is_multi_member(ed))
        return status;
    status.ran = true;
    prepare_party_lists(ed);
    tables.build(ed);
    allocate_plain(ed);
    fill_and_count_results(ed, tables, 0, params, log, status, [](CandidateRecord& rec, size_t) {
        rec.elected[0] = rec.provisional + rec.score[0] == 1 ? 1 : 0;
    });
    step_log(params, log, "Step0終了");
    return status;
}

static MethodStatus district_priority_with(ElectionData& ed, const MethodParams& params, LogSink& log,
                                           EngineTables& tables)
{
    MethodStatus status = actual_winners_with(ed, params, log, tables);
    if (!status.ran)
        return status;
    EngineTables::Marks& marks = tables.marks;
    marks.clear();
    run_on_cleared_marks(ed, tables, kMed1, ed.total_seats[ed.TY], Stage::district_priority,
                         records_unread(params), params, log, status);
    fill_and_count_results(ed, tables, 1, params, log, status, [&marks](CandidateRecord& rec, size_t g) {
        rec.score[1] = marks.definitive[g];
        rec.elected[1] = marks.definitive[g] + marks.provisional[g];
    });
    step_log(params, log, "Step1終了");
    return status;
}

static MethodStatus party_priority_with(ElectionData& ed, const MethodParams& params, LogSink& log,
                                        EngineTables& tables)
{
    MethodStatus status = district_priority_with(ed, params, log, tables);
    if (!status.ran)
        return status;
    EngineTables::Marks& marks = tables.marks;
    marks.clear();
    run_on_cleared_marks(ed, tables, kPty1, ed.total_seats[ed.TY], Stage::party_priority,
                         records_unread(params), params, log, status);
    int32_t tcn = 0;
    fill_and_count_results(ed, tables, 2, params, log, status,
                           [&marks, &tcn](CandidateRecord& rec, size_t g) {
                               rec.score[2] = marks.definitive[g];
                               rec.elected[2] = marks.definitive[g] + marks.provisional[g];
                               tcn += rec.elected[2];
                           });
    step_log(params, log, "Step2終了,tcn=" + string_printf("%d", tcn));
    return status;
}

namespace {

// The first common winners of method 3: the candidates that methods 1 and 2
// both elect (code 1, with the product of their scores), each marked in
// `common` too; every other candidate starts with code 0. No candidate is
// yet common one short of the total (common_before). Returns their number
// ("ComOk").
int32_t common_winners_of_methods_1_and_2(ElectionData& ed, char* common_marks)
{
    int32_t ComOk = 0;
    for (size_t g = 0; g < ed.candidate_list.size(); ++g) {
        CandidateRecord& rec = ed.candidate_list[g];
        const int32_t common = (rec.elected[1] == 1 ? 1 : 0) & (rec.elected[2] == 1 ? 1 : 0);
        rec.elected[3] = common * side_code(Side::both) + (1 - common) * side_code(Side::none);
        rec.score[3] = common * rec.score[1] * rec.score[2];
        rec.common_before = 0;
        common_marks[g] = static_cast<char>(common);
        ComOk += common;
    }
    return ComOk;
}

// What method 3's trials keep, for the n candidates of the list: allocated
// once a run, the trials swap them instead of copying.
struct TrialSlots
{
    explicit TrialSlots(size_t count)
        : n(count), last_short(count), current(count), district(2 * count), party(2 * count),
          kept_district(2 * count), kept_party(2 * count)
    {
    }

    size_t n;
    // The common winners of the last classification that fell short of the
    // total: the reference for the drop of an excess when no trial gave
    // exactly total - 1. Each trial marks its common winners in `current`,
    // which becomes last_short when the trial falls short.
    std::vector<char> last_short;
    std::vector<char> current;
    // What the trial's district side and party side elected (codes, then
    // scores). A trial that fills its seats on both sides swaps them into
    // kept_district and kept_party: its classification goes into slot 3 once
    // the trials end, so a failed trial leaves slot 3 as it was. The last
    // trial's sides go into slots 4 and 5.
    std::vector<int32_t> district;
    std::vector<int32_t> party;
    std::vector<int32_t> kept_district;
    std::vector<int32_t> kept_party;
    bool any_trial = false;
    bool any_kept = false;
    bool last_kept = false; // the last trial's sides are the kept ones
};

// A trial's classification: the candidates elected on both sides, on the
// district side only and on the party side only.
struct Classification
{
    int32_t both = 0;
    int32_t district_only = 0;
    int32_t party_only = 0;
};

// Takes one side's winners of a trial out of the marks: each candidate's code
// (provisional + definitive) and score (definitive) into `side` (codes, then
// scores), the picks cleared for the next engine run (nobody is excluded in
// the trials). Returns the candidates elected (code 1).
int32_t take_side(EngineTables::Marks& marks, std::vector<int32_t>& side, size_t n)
{
    const int32_t* const provisional = marks.provisional.data();
    const int32_t* const definitive = marks.definitive.data();
    int32_t* const codes = side.data();
    int32_t* const scores = codes + n;
    int32_t elected = 0;
    for (size_t g = 0; g < n; ++g) {
        const int32_t code = provisional[g] + definitive[g];
        codes[g] = code;
        scores[g] = definitive[g];
        elected += code == 1 ? 1 : 0;
    }
    std::fill(marks.provisional.begin(), marks.provisional.end(), 0);
    std::fill(marks.definitive.begin(), marks.definitive.end(), 0);
    return elected;
}

// The district side of a trial of `target` seats: Med1 with nobody excluded
// and no picks left (the marks are cleared before the trials and after each
// side), or its first pass alone when `unread` allows (run_on_cleared_marks),
// its winners into slots.district. Returns the candidates it elects ("c0").
int32_t district_side_trial(ElectionData& ed, EngineTables& tables, int32_t target, bool unread,
                            const MethodParams& params, LogSink& log, MethodStatus& status, TrialSlots& slots)
{
    slots.any_trial = true;
    slots.last_kept = false;
    run_on_cleared_marks(ed, tables, kMed1, target, Stage::district_side, unread, params, log, status);
    return take_side(tables.marks, slots.district, slots.n);
}

// The party side of the trial: Pty1 as the district side runs Med1, its
// winners into slots.party and, when the district side filled the trial
// (`classify`), the candidates counted by the sides that elect them, those
// elected on both marked in slots.current. Returns the candidates it elects
// ("c1").
int32_t party_side_trial(ElectionData& ed, EngineTables& tables, int32_t target, bool unread, bool classify,
                         const MethodParams& params, LogSink& log, MethodStatus& status, TrialSlots& slots,
                         Classification& counts)
{
    const size_t n = slots.n;
    run_on_cleared_marks(ed, tables, kPty1, target, Stage::party_side, unread, params, log, status);
    const int32_t c1 = take_side(tables.marks, slots.party, n);
    if (!classify)
        return c1;
    const int32_t* const district_codes = slots.district.data();
    const int32_t* const party_codes = slots.party.data();
    char* const current = slots.current.data();
    int32_t both = 0;
    int32_t district_side = 0;
    for (size_t g = 0; g < n; ++g) {
        const int32_t on_district = district_codes[g] == 1 ? 1 : 0;
        const int32_t on_both = on_district & (party_codes[g] == 1 ? 1 : 0);
        current[g] = static_cast<char>(on_both);
        both += on_both;
        district_side += on_district;
    }
    counts.both = both;
    counts.district_only = district_side - both;
    counts.party_only = c1 - both;
    return c1;
}

// Slot 3 of candidate g from a trial's sides (codes, then scores, of n
// candidates): elected on both sides code 1 (the product of the scores), on
// the district side only 2, on the party side only 3 (the code times the
// side's score), on neither 0. Without a branch on the sides, which would be
// mispredicted often.
void classify_into_slot_3(CandidateRecord& rec, const int32_t* district, const int32_t* party, size_t n,
                          size_t g)
{
    const int32_t district_side = district[g] == 1 ? 1 : 0;
    const int32_t party_side = party[g] == 1 ? 1 : 0;
    const int32_t both = district_side & party_side;
    const int32_t district_alone = district_side - both;
    const int32_t party_alone = party_side - both;
    rec.elected[3] = both * side_code(Side::both) + district_alone * side_code(Side::district) +
                     party_alone * side_code(Side::party);
    rec.score[3] = both * district[n + g] * party[n + g] +
                   district_alone * side_code(Side::district) * district[n + g] +
                   party_alone * side_code(Side::party) * party[n + g];
}

// Common winners beyond the total: one more trial seat can make several
// candidates common at once (1986 at Yr 0, Cv -1 goes from 511 to 514 of
// 512). The excess is dropped, first in list order, among those that were
// not yet common one step below the total (common_before, taken from the last
// classification that fell short unless a trial gave exactly total - 1), so
// exactly the total is elected.
void drop_excess_common(ElectionData& ed, int32_t total, bool snapshot_taken, const TrialSlots& slots,
                        int32_t& ComOk)
{
    if (!snapshot_taken) {
        for (size_t g = 0; g < slots.n; ++g)
            ed.candidate_list[g].common_before = slots.last_short[g];
    }
    for (CandidateRecord& rec : ed.candidate_list) {
        if (ComOk == total)
            break;
        if (rec.elected[3] == side_code(Side::both) && rec.common_before == 0) {
            rec.elected[3] = side_code(Side::none);
            rec.score[3] = 0;
            --ComOk;
        }
    }
}

} // namespace

// Method 3. When it is followed by methods 4 and 5 (`followed`), whose
// engine runs write the district and party records anew, nothing reads the
// records its trials' engine runs leave (nor when only the seats are
// counted): a trial's side whose engine would end after its first pass is
// then worked out without the engine.
static MethodStatus equal_priority_then(ElectionData& ed, const MethodParams& params, LogSink& log,
                                        EngineTables& tables, bool followed)
{
    if (!is_multi_member(ed))
        return {};
    MethodStatus status = party_priority_with(ed, params, log, tables);

    const int32_t total = ed.total_seats[ed.TY];
    int32_t target = total;
    const bool show = params.chosen_method == 3 || !params.fast_mode;
    const bool unread = records_unread(params, followed);

    // Start from the candidates that methods 1 and 2 both elect: the last
    // classification that fell short when there are fewer than the total.
    TrialSlots slots(ed.candidate_list.size());
    int32_t ComOk = common_winners_of_methods_1_and_2(ed, slots.current.data());
    if (ComOk < total)
        std::swap(slots.last_short, slots.current);
    // The trials exclude nobody, and start without picks.
    tables.marks.clear();

    bool snapshot_taken = false;
    Classification last;
    auto log_common = [&] {
        if (show) {
            log.message(string_printf("Scn,ComOk=%d,%d/for=%d\n(区,党)only=(%d,%d)", target, ComOk, total,
                                      last.district_only, last.party_only));
        }
    };

    // The trial seat count only grows, by at least one each time; once it
    // exceeds the candidates, an engine cannot fill it and the loop ends.
    while (ComOk < total) {
        const int64_t raise = std::max<int64_t>(1, (static_cast<int64_t>(total) - ComOk) / 2);
        target = saturate_int32(target + raise);
        const int32_t c0 = district_side_trial(ed, tables, target, unread, params, log, status, slots);
        Classification counts;
        const int32_t c1 =
            party_side_trial(ed, tables, target, unread, c0 == target, params, log, status, slots, counts);
        if (c0 != target || c1 != target) {
            // The trial failed: slot 3 keeps the last classification.
            log.message(string_printf("(c0,c1,WST.Scn)=(%d,%d,%d)", c0, c1, target));
            ComOk = 0;
            status.trial_failed = true;
            break;
        }
        std::swap(slots.district, slots.kept_district);
        std::swap(slots.party, slots.kept_party);
        slots.any_kept = true;
        slots.last_kept = true;
        ComOk = counts.both;
        last = counts;
        log_common();
        if (ComOk == total - 1) {
            for (size_t g = 0; g < slots.n; ++g)
                ed.candidate_list[g].common_before = slots.current[g] ? 1 : 0;
            snapshot_taken = true;
        }
        if (ComOk < total)
            std::swap(slots.last_short, slots.current);
    }
    // The last trial's sides stay in slots 4 and 5, the last classification
    // that filled both sides in slot 3.
    if (slots.any_trial) {
        const size_t n = slots.n;
        const int32_t* const district = (slots.last_kept ? slots.kept_district : slots.district).data();
        const int32_t* const party = (slots.last_kept ? slots.kept_party : slots.party).data();
        for (size_t g = 0; g < n; ++g) {
            CandidateRecord& rec = ed.candidate_list[g];
            rec.elected[4] = district[g];
            rec.score[4] = district[n + g];
            rec.elected[5] = party[g];
            rec.score[5] = party[n + g];
            if (slots.any_kept)
                classify_into_slot_3(rec, slots.kept_district.data(), slots.kept_party.data(), n, g);
        }
    }

    if (!status.trial_failed && ComOk > total) {
        drop_excess_common(ed, total, snapshot_taken, slots, ComOk);
        log_common();
        if (ComOk > total) {
            log.message("異常結果：最終結果>目標当選+1");
            status.common_overshoot = true;
        }
    }

    if (!params.fast_mode)
        log.message(string_printf("2:集計最終結果,共通当選/仮定数=%d/%d,目標当選=%d", ComOk, target, total));
    count_results_and_one_side(ed, tables, 3, params, log, status);
    return status;
}

static MethodStatus equal_priority_with(ElectionData& ed, const MethodParams& params, LogSink& log,
                                        EngineTables& tables)
{
    return equal_priority_then(ed, params, log, tables, false);
}

namespace {

// Methods 4 and 5: one engine fills the initial share, then the other engine
// fills the rest among the candidates the first step left (its winners are
// excluded, so they add no votes and cannot be picked again).
struct TwoSteps
{
    int method;      // 4 or 5: the slot written, and the stage of both engine runs
    Engine first;    // engine of the initial share
    Side first_side; // side code of its winners
    Engine second;   // engine of the rest
    Side second_side;
    std::string (*first_log)(int32_t count, int32_t target);
    std::string (*second_log)(int32_t count, int32_t target, int32_t sd);
};

void run_two_steps(ElectionData& ed, EngineTables& tables, const TwoSteps& steps, const MethodParams& params,
                   LogSink& log, MethodStatus& status)
{
    const int m = steps.method;
    const Stage stage = static_cast<Stage>(m);

    // First step: the initial share.
    EngineTables::Marks& marks = tables.marks;
    marks.clear();
    int32_t target = params.initial_seats;
    run_on_cleared_marks(ed, tables, steps.first, target, stage, records_unread(params), params, log, status);
    const int32_t first_code = side_code(steps.first_side);
    int32_t first_count = 0;
    const size_t n = ed.candidate_list.size();
    for (size_t g = 0; g < n; ++g) {
        CandidateRecord& rec = ed.candidate_list[g];
        const int32_t elected = marks.elected(g) ? 1 : 0;
        rec.elected[m] = elected * first_code;
        rec.score[m] = elected * first_code * marks.definitive[g];
        marks.excluded[g] = elected;
        first_count += elected;
    }
    if (!params.fast_mode)
        log.message(steps.first_log(first_count, target));

    // Second step: the rest, among the others.
    target = saturate_int32(static_cast<int64_t>(ed.total_seats[ed.TY]) - params.initial_seats);
    status.engine_alarms +=
        steps.second(ed, tables, target, stage, pass_logs(params, steps.second), log, Picks::as_found).alarms;
    const int32_t second_code = side_code(steps.second_side);
    int32_t second_count = 0;
    int32_t sd = 0;
    for (size_t g = 0; g < n; ++g) {
        // Without a branch on who won: the first step's winners (excluded
        // from this one) count apart, every other winner takes the code.
        const int32_t elected = marks.elected(g) ? 1 : 0;
        const int32_t first = marks.excluded[g] != 0 ? 1 : 0;
        const int32_t takes = elected & (first ^ 1);
        // Written as masks, which the compiler cannot turn back into a
        // branch: keep is all ones where the candidate keeps its slot.
        const int32_t keep = takes - 1;
        CandidateRecord& rec = ed.candidate_list[g];
        rec.elected[m] = (rec.elected[m] & keep) | (second_code & ~keep);
        rec.score[m] = (rec.score[m] & keep) | (second_code * marks.definitive[g] & ~keep);
        sd += elected & first;
        second_count += takes;
    }
    if (!params.fast_mode)
        log.message(steps.second_log(second_count, target, sd));
    count_results_and_one_side(ed, tables, m, params, log, status);
}

} // namespace

static MethodStatus district_then_party_with(ElectionData& ed, const MethodParams& params, LogSink& log,
                                             EngineTables& tables)
{
    MethodStatus status = equal_priority_then(ed, params, log, tables, true);
    if (!status.ran)
        return status;
    run_two_steps(ed, tables,
                  TwoSteps{4, kMed1, Side::district, kPty1, Side::party,
                           [](int32_t count, int32_t target) {
                               return string_printf("4:選挙区→政党：選挙区当選分/割当定員=%d/%d", count,
                                                    target);
                           },
                           [](int32_t count, int32_t target, int32_t sd) {
                               return string_printf("4:選挙区→政党：政党当選分=%d,割当定員=%d,sd=%d", count,
                                                    target, sd);
                           }},
                  params, log, status);
    return status;
}

static MethodStatus party_then_district_with(ElectionData& ed, const MethodParams& params, LogSink& log,
                                             EngineTables& tables)
{
    MethodStatus status = district_then_party_with(ed, params, log, tables);
    if (!status.ran)
        return status;
    run_two_steps(ed, tables,
                  TwoSteps{5, kPty1, Side::party, kMed1, Side::district,
                           [](int32_t count, int32_t target) {
                               return string_printf("5:政党→選挙区：政党当選分/割当定員=%d/%d", count,
                                                    target);
                           },
                           [](int32_t count, int32_t target, int32_t sd) {
                               return string_printf("5:政党→選挙区：選挙区当選分=%d,割当定員=%d,sd=%d", count,
                                                    target, sd);
                           }},
                  params, log, status);
    log.message("全て完了しました");
    return status;
}

// A method run on engine tables of its own.
template <MethodStatus (*Method)(ElectionData&, const MethodParams&, LogSink&, EngineTables&)>
MethodStatus with_own_tables(ElectionData& ed, const MethodParams& params, LogSink& log)
{
    EngineTables tables;
    return Method(ed, params, log, tables);
}

MethodStatus actual_winners(ElectionData& ed, const MethodParams& params, LogSink& log)
{
    return with_own_tables<actual_winners_with>(ed, params, log);
}

MethodStatus district_priority(ElectionData& ed, const MethodParams& params, LogSink& log)
{
    return with_own_tables<district_priority_with>(ed, params, log);
}

MethodStatus party_priority(ElectionData& ed, const MethodParams& params, LogSink& log)
{
    return with_own_tables<party_priority_with>(ed, params, log);
}

MethodStatus equal_priority(ElectionData& ed, const MethodParams& params, LogSink& log)
{
    return with_own_tables<equal_priority_with>(ed, params, log);
}

MethodStatus district_then_party(ElectionData& ed, const MethodParams& params, LogSink& log)
{
    return with_own_tables<district_then_party_with>(ed, params, log);
}

MethodStatus party_then_district(ElectionData& ed, const MethodParams& params, LogSink& log)
{
    return with_own_tables<party_then_district_with>(ed, params, log);
}

MethodStatus run_allocation_method(ElectionData& ed, int m, const MethodParams& params, LogSink& log)
{
    switch (m) {
    case 0:
        return actual_winners(ed, params, log);
    case 1:
        return district_priority(ed, params, log);
    case 2:
        return party_priority(ed, params, log);
    case 3:
        return equal_priority(ed, params, log);
    case 4:
        return district_then_party(ed, params, log);
    case 5:
        return party_then_district(ed, params, log);
    default:
        return {};
    }
}

} // namespace quorix
