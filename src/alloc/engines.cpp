#include "alloc/engines.h"

#include <algorithm>
#include <array>
#include <bit>
#include <limits>
#include <utility>
#include <vector>

#include "alloc/alloc_tables.h"
#include "data/text_format.h"

namespace quorix {

using namespace alloc;

namespace {

// Marks one more pick; a candidate picked twice raises the alarm counter.
void pick(int32_t& flag, int32_t& alarm)
{
    if (flag > 0)
        ++alarm;
    ++flag;
}

// Room for n values in a working array of the engine tables: grown when too
// small, never cleared (every run writes the entries it reads first).
template <class T> T* room(std::vector<T>& values, size_t n)
{
    if (values.size() < n)
        values.resize(n);
    return values.data();
}

// A double as an unsigned key in the same order (0 and -0 alike; no NaN
// comes here).
uint64_t ordered_key(double value)
{
    const uint64_t bits = std::bit_cast<uint64_t>(value == 0.0 ? 0.0 : value);
    return (bits >> 63) != 0 ? ~bits : bits | (uint64_t{1} << 63);
}

// The k-th largest of n keys (1 <= k <= n), and how many keys equal to it
// the k largest take.
struct Threshold
{
    uint64_t key = 0;
    int64_t equal_taken = 0;
};

// The highest value (top, top - 1, ...) whose count holds the `due`-th of
// the things counted, largest values first; `due` becomes its place among
// the things of that value.
int value_holding(const int* count, int top, int& due)
{
    int value = top;
    while (count[value] < due) {
        due -= count[value];
        --value;
    }
    return value;
}

// Finds it a digit of four bits at a time from the highest digit in which the
// keys differ: each pass counts the keys left per digit value, keeps those of
// the value that holds the k-th and moves on. The lists are short (the keys
// of one bin of remainders), so small digits, whose counts cost little to
// clear and scan, beat bytes. `keys` is work space (reordered).
Threshold kth_largest(uint64_t* keys, int n, int k)
{
    constexpr int kDigitBits = 4;
    constexpr int kValues = 1 << kDigitBits;
    int due = k; // how many of the keys left are still to be taken
    for (;;) {
        uint64_t differ = 0;
        for (int j = 1; j < n; ++j)
            differ |= keys[j] ^ keys[0];
        if (differ == 0)
            return Threshold{keys[0], due};
        const int shift = (63 - std::countl_zero(differ)) / kDigitBits * kDigitBits;
        std::array<int, kValues> count{};
        for (int j = 0; j < n; ++j)
            ++count[(keys[j] >> shift) & (kValues - 1)];
        const int digit = value_holding(count.data(), kValues - 1, due);
        int kept = 0;
        for (int j = 0; j < n; ++j) {
            keys[kept] = keys[j];
            kept += static_cast<int>((keys[j] >> shift) & (kValues - 1)) == digit ? 1 : 0;
        }
        n = kept;
    }
}

} // namespace

int32_t largest_remainder(const int64_t* votes, int n, int32_t seats, LeftOver rule, const Shares& out)
{
    int64_t V = 0;
    for (int i = 0; i < n; ++i)
        V += votes[i];
    int64_t parts = 0;
    double remainder_sum = 0.0;
    for (int i = 0; i < n; ++i) {
        // Multiplied first, then divided, in double precision.
        const double quota = V > 0 ? static_cast<double>(votes[i]) * seats / static_cast<double>(V) : 0.0;
        out.quota[i] = quota;
        out.seats[i] = whole_seats(quota);
        out.remainder[i] = quota - out.seats[i];
        parts += out.seats[i];
        remainder_sum += out.remainder[i];
    }
    int32_t left = 0;
    if (V > 0) {
        left = rule == LeftOver::seats_minus_parts ? saturate_int32(static_cast<int64_t>(seats) - parts)
                                                   : saturate_int32(round_half_away(remainder_sum));
    }
    if (left <= 0)
        return left;
    // The units that take part (a remainder above -1, as in order_by_value),
    // then the first `left` of them by remainder, equal remainders by index:
    // only which units those are matters, not their order among themselves.
    int eligible = 0;
    for (int i = 0; i < n; ++i) {
        if (out.remainder[i] > -1.0)
            out.order[eligible++] = i;
    }
    if (left >= eligible) {
        for (int j = 0; j < eligible; ++j)
            ++out.seats[out.order[j]];
        return left;
    }
    // The remainders as keys in the same order, the `left`-th largest found
    // without a comparison to mispredict, then every unit above it and as
    // many equal to it as are still due, the lower indices first.
    constexpr int kLocalKeys = 256;
    std::array<uint64_t, 2 * kLocalKeys> local;
    std::array<uint8_t, kLocalKeys> local_bins;
    std::vector<uint64_t> heap;
    std::vector<uint8_t> heap_bins;
    if (eligible > kLocalKeys) {
        heap.resize(2 * static_cast<size_t>(eligible));
        heap_bins.resize(static_cast<size_t>(eligible));
    }
    uint64_t* const keys = eligible > kLocalKeys ? heap.data() : local.data();
    uint64_t* const candidates = keys + eligible;
    uint8_t* const bins = eligible > kLocalKeys ? heap_bins.data() : local_bins.data();
    // First the remainders' bin: below 0, one of kBins equal steps of [0, 1),
    // or 1 and above (bins in the remainders' order). The bin that holds the
    // `left`-th largest is found by counting; only its few keys are searched.
    constexpr int kBins = 64;
    std::array<int, kBins + 2> count{};
    for (int j = 0; j < eligible; ++j) {
        const double remainder = out.remainder[out.order[j]];
        keys[j] = ordered_key(remainder);
        const int bin = remainder < 0.0   ? 0
                        : remainder < 1.0 ? 1 + static_cast<int>(remainder * kBins)
                                          : kBins + 1;
        bins[j] = static_cast<uint8_t>(bin);
        ++count[static_cast<size_t>(bin)];
    }
    int due = left;
    const int bin = value_holding(count.data(), kBins + 1, due);
    int in_bin = 0;
    for (int j = 0; j < eligible; ++j) {
        candidates[in_bin] = keys[j];
        in_bin += bins[j] == bin ? 1 : 0;
    }
    const Threshold threshold = kth_largest(candidates, in_bin, due);
    int64_t ties_due = threshold.equal_taken;
    for (int j = 0; j < eligible; ++j) {
        const bool above = keys[j] > threshold.key;
        const bool tie = keys[j] == threshold.key && ties_due > 0;
        ties_due -= tie ? 1 : 0;
        out.seats[out.order[j]] += above || tie ? 1 : 0;
    }
    return left;
}

namespace {

// Clears the picks of an earlier run and tells whether a candidate is
// excluded: without any, the engines take each unit's votes and members from
// the tables instead of counting them.
bool clear_picks(EngineTables::Marks& marks)
{
    std::fill(marks.provisional.begin(), marks.provisional.end(), 0);
    std::fill(marks.definitive.begin(), marks.definitive.end(), 0);
    int32_t excluded = 0;
    for (const int32_t flag : marks.excluded)
        excluded |= flag;
    return excluded != 0;
}

// A unit without its excluded members: they are left out of `open` (from
// `next` on, which moves past them) in their order, the votes summed anew.
// Written without a branch on who is excluded.
EngineTables::Unit without_excluded(const EngineTables::Member* members, const int32_t* excluded,
                                    const EngineTables::Unit& unit, EngineTables::Member* open, int32_t& next)
{
    EngineTables::Unit kept;
    kept.begin = next;
    int32_t at = next;
    int64_t votes = 0;
    for (int32_t j = unit.begin; j < unit.end; ++j) {
        if (j == unit.rankable)
            kept.rankable = at;
        const EngineTables::Member member = members[j];
        // As masks, which the compiler cannot turn back into a branch.
        const int32_t in = excluded[member.g] == 0 ? 1 : 0;
        open[at] = member;
        at += in;
        votes += static_cast<int64_t>(member.votes) & -static_cast<int64_t>(in);
    }
    if (unit.rankable == unit.end)
        kept.rankable = at;
    kept.end = at;
    kept.votes = votes;
    next = at;
    return kept;
}

// Writes the members `each` gives from `next` on, those that can be ranked
// (votes above -1) first, and orders those by votes (equal votes keep their
// list order; the lists come mostly in vote order already, where insertion
// costs one comparison a member). `each` is walked twice: once for the
// ranked members, once for the others. `next` moves past the unit.
template <typename Each>
EngineTables::Unit add_unit(EngineTables::Member* members, int32_t& next, Each&& each)
{
    EngineTables::Unit unit;
    unit.begin = next;
    int32_t at = next;
    int64_t votes = 0;
    each([members, &at, &votes](int32_t g, int32_t v) {
        if (v > -1) {
            members[at++] = {g, v};
            votes += v;
        }
    });
    unit.rankable = at;
    each([members, &at, &votes](int32_t g, int32_t v) {
        if (!(v > -1)) {
            members[at++] = {g, v};
            votes += v;
        }
    });
    unit.end = at;
    unit.votes = votes;
    next = at;
    EngineTables::Member* first = members + unit.begin;
    const int n = unit.rankable - unit.begin;
    for (int i = 1; i < n; ++i) {
        const EngineTables::Member member = first[i];
        int j = i;
        while (j > 0 && first[j - 1].votes < member.votes) {
            first[j] = first[j - 1];
            --j;
        }
        first[j] = member;
    }
    return unit;
}

} // namespace

void EngineTables::build(ElectionData& ed)
{
    // Room for every member at once: each district's candidates and each
    // party's members, counted before anything is written.
    int n_districts[kPrefectures];
    size_t district_count = 0;
    size_t member_count = 0;
    for (int k = 0; k < kPrefectures; ++k) {
        n_districts[k] = recorded_districts(ed, k);
        district_count += static_cast<size_t>(n_districts[k]);
        for (int d = 0; d < n_districts[k]; ++d)
            member_count += static_cast<size_t>(candidates_of(ed, k, d));
    }
    for (int q = 0; q < kIndependent; ++q)
        member_count += ed.party_stats[q].members.size();
    members.resize(member_count);
    districts.resize(district_count);
    district_units.resize(district_count);
    Member* const out = members.data();
    int32_t next = 0;
    size_t i = 0;
    const int32_t records =
        static_cast<int32_t>(std::min<size_t>(ed.candidate_list.size(), std::numeric_limits<int32_t>::max()));
    CandidateRecord* const list = ed.candidate_list.data();
    for (int k = 0; k < kPrefectures; ++k) {
        for (int d = 0; d < n_districts[k]; ++d) {
            const int n = candidates_of(ed, k, d);
            const WorkCandidate* const row = ed.work_candidates[k][d];
            const Unit unit = add_unit(out, next, [row, n, records](auto&& add) {
                for (int c = 0; c < n; ++c) {
                    const int32_t g = row[c].global_index;
                    if (g >= 0 && g < records)
                        add(g, row[c].votes);
                }
            });
            districts[i] = {k, d};
            district_units[i++] = unit;
        }
    }
    const int32_t district_members = next;
    const size_t n_records = ed.candidate_list.size();
    places.resize(n_records);
    for (size_t g = 0; g < n_records; ++g) {
        const CandidateRecord& rec = list[g];
        const WorkCandidate* work = work_of(ed, rec);
        Place& place = places[g];
        place.district = work && rec.district < n_districts[rec.prefecture]
                             ? &ed.district_stats[rec.prefecture][static_cast<size_t>(rec.district)]
                             : nullptr;
        const int32_t code = work ? work->party : kIndependent;
        place.party = &ed.party_stats[party_slot(code)];
        place.alloc_party = &ed.party_stats[std::clamp<int32_t>(rec.alloc_party, 0, kIndependent)];
        place.votes = work ? work->votes : 0;
    }
    const Place* const place_of = places.data();
    for (int q = 0; q < kIndependent; ++q) {
        const std::vector<int32_t>& party = ed.party_stats[q].members;
        parties[q] = add_unit(out, next, [&party, records, place_of](auto&& add) {
            for (int32_t g : party) {
                if (g >= 0 && g < records)
                    add(g, place_of[g].votes);
            }
        });
    }
    members.resize(static_cast<size_t>(next));
    const std::vector<int32_t>& indeps = ed.party_stats[kIndependent].members;
    independents.resize(indeps.size());
    for (size_t j = 0; j < indeps.size(); ++j) {
        const int32_t g = indeps[j];
        const bool known = g >= 0 && g < records;
        independents[j] = {known ? g : -1, known ? place_of[g].votes : 0};
    }
    marks.assign(n_records);
    // Each candidate counted in the districts, then in the parties and as an
    // independent: none may be counted twice in either.
    std::vector<uint8_t> times(n_records);
    distinct_members = true;
    for (int32_t j = 0; j < district_members; ++j)
        distinct_members &= times[static_cast<size_t>(members[static_cast<size_t>(j)].g)]++ == 0;
    std::fill(times.begin(), times.end(), uint8_t{0});
    for (size_t j = static_cast<size_t>(district_members); j < members.size(); ++j)
        distinct_members &= times[static_cast<size_t>(members[j].g)]++ == 0;
    for (const Member& indep : independents)
        distinct_members &= indep.g < 0 || times[static_cast<size_t>(indep.g)]++ == 0;
}

void EngineTables::Marks::assign(size_t n)
{
    provisional.assign(n, 0);
    definitive.assign(n, 0);
    excluded.assign(n, 0);
}

void EngineTables::Marks::clear()
{
    std::fill(provisional.begin(), provisional.end(), 0);
    std::fill(definitive.begin(), definitive.end(), 0);
    std::fill(excluded.begin(), excluded.end(), 0);
}

namespace {

// What an engine run carries from pass to pass: the members of the tables,
// the marks, whether any candidate is excluded, whether the pass made
// provisional picks (undone when the next pass starts), the seats filled
// definitively ("Tov") and the candidates picked twice (the alarm, "ABC" of
// Med1, "AGC" of Pty1).
struct EngineRun
{
    const EngineTables::Member* members = nullptr;
    int32_t* provisional = nullptr;
    int32_t* definitive = nullptr;
    const int32_t* excluded_marks = nullptr;
    // The units of the run: the tables' own, or without the excluded
    // candidates when there are any.
    const EngineTables::Unit* district_units = nullptr;
    const EngineTables::Unit* party_units = nullptr;
    size_t candidates = 0; // of the marks
    bool picked = false;   // a pass has made provisional picks
    int32_t Tov = 0;
    int32_t alarm = 0;
};

// The units an engine shares seats among.
enum class Units { districts, parties };

// Starts a run: clears every pick of an earlier run unless the caller has
// (finding out whether anyone is excluded), and takes the engine's units
// without the excluded candidates when there are any, so no pick needs to
// look for them.
EngineRun start_run(EngineTables& tables, Picks picks, Units units)
{
    EngineRun run;
    run.members = tables.members.data();
    run.provisional = tables.marks.provisional.data();
    run.definitive = tables.marks.definitive.data();
    run.excluded_marks = tables.marks.excluded.data();
    run.candidates = tables.marks.provisional.size();
    run.district_units = tables.district_units.data();
    run.party_units = tables.parties;
    if (picks == Picks::as_found && clear_picks(tables.marks)) {
        EngineTables::Scratch& scratch = tables.scratch;
        EngineTables::Member* const open = room(scratch.open_members, tables.members.size());
        int32_t next = 0;
        if (units == Units::districts) {
            EngineTables::Unit* const districts =
                room(scratch.open_district_units, tables.district_units.size());
            for (size_t i = 0; i < tables.district_units.size(); ++i)
                districts[i] =
                    without_excluded(run.members, run.excluded_marks, tables.district_units[i], open, next);
            run.district_units = districts;
            run.party_units = nullptr; // of the tables' members, not the open ones
        } else {
            for (int q = 0; q < kIndependent; ++q)
                scratch.open_parties[q] =
                    without_excluded(run.members, run.excluded_marks, tables.parties[q], open, next);
            run.party_units = scratch.open_parties;
            run.district_units = nullptr;
        }
        run.members = open;
    }
    return run;
}

// A pass starts without the provisional picks of the last one. Most runs
// end after their first pass, so the picks are not listed for this: a later
// pass clears them all at once.
void clear_provisional(EngineRun& run)
{
    if (run.picked)
        std::fill_n(run.provisional, run.candidates, 0);
    run.picked = false;
}

// Picks provisionally the first `a` members of a unit of the run in vote
// order (the members with votes of -1 or less are never ranked); returns how
// many it picked.
int32_t pick_leading(EngineRun& run, const EngineTables::Unit& unit, int32_t a)
{
    const int32_t last = unit.begin + std::clamp<int32_t>(a, 0, unit.rankable - unit.begin);
    for (int32_t c = unit.begin; c < last; ++c)
        pick(run.provisional[run.members[c].g], run.alarm);
    run.picked |= last > unit.begin;
    return last - unit.begin;
}

// A unit's share exceeds its open members: every one of them is elected
// definitively. Returns how many.
int32_t elect_all_open(EngineRun& run, const EngineTables::Unit& unit)
{
    for (int32_t c = unit.begin; c < unit.end; ++c)
        pick(run.definitive[run.members[c].g], run.alarm);
    const int32_t elected = unit.end - unit.begin;
    run.Tov += elected;
    return elected;
}

// The end of a run: its passes and alarm count; a raised alarm is logged
// with its label.
EngineResult end_run(const EngineRun& run, int32_t Rpc, const char* alarm_label, LogSink& log)
{
    if (run.alarm > 0)
        log.message(alarm_label + string_printf("%d", run.alarm));
    return EngineResult{Rpc + 1, run.alarm};
}

// An engine run on tables built for it alone: the exclusions are read from
// the candidate records and the picks left there.
using EngineWithTables = EngineResult (*)(ElectionData&, EngineTables&, int32_t, Stage, bool, LogSink&,
                                          Picks);
template <EngineWithTables Engine>
EngineResult on_own_tables(ElectionData& ed, int32_t target_seats, Stage stage, bool pass_logs, LogSink& log)
{
    EngineTables tables;
    tables.build(ed);
    std::vector<CandidateRecord>& list = ed.candidate_list;
    for (size_t g = 0; g < list.size(); ++g)
        tables.marks.excluded[g] = list[g].excluded;
    const EngineResult result = Engine(ed, tables, target_seats, stage, pass_logs, log, Picks::as_found);
    for (size_t g = 0; g < list.size(); ++g) {
        list[g].provisional = tables.marks.provisional[g];
        list[g].definitive = tables.marks.definitive[g];
    }
    return result;
}

// The district engine's work arrays, in the engine tables' scratch (sized
// once, so the passes allocate nothing): per district its record and its open
// votes and members, which stay the same through the passes; per pass the
// open districts, their votes and their shares.
struct DistrictWork
{
    int count = 0;
    StatsRecord** stats = nullptr;
    int64_t* votes = nullptr;
    int32_t* members = nullptr;
    int32_t* open = nullptr;
    int64_t* open_votes = nullptr;
    Shares shares{};
};

// Opens every district for a run and counts the votes and members of each
// that are not excluded.
DistrictWork open_every_district(ElectionData& ed, EngineTables& tables, const EngineRun& run)
{
    const size_t units = tables.districts.size();
    EngineTables::Scratch& scratch = tables.scratch;
    DistrictWork work;
    work.count = static_cast<int>(units);
    work.stats = room(scratch.stats, units);
    work.votes = room(scratch.votes, units);
    work.members = room(scratch.unit_members, units);
    work.open = room(scratch.open, units);
    work.open_votes = room(scratch.unit_votes, units);
    work.shares = Shares{room(scratch.quota, units), room(scratch.seats, units),
                         room(scratch.remainder, units), room(scratch.order, units)};
    for (int i = 0; i < work.count; ++i) {
        const EngineTables::District& district = tables.districts[static_cast<size_t>(i)];
        StatsRecord& st = ed.district_stats[district.k][static_cast<size_t>(district.d)];
        st.closed = 0;
        work.stats[i] = &st;
        const EngineTables::Unit& unit = run.district_units[i];
        work.votes[i] = unit.votes;
        work.members[i] = unit.end - unit.begin;
    }
    return work;
}

// Step 2 of a pass: the open districts with their votes and candidates; a
// closed district has none and shares nothing. Returns the open districts'
// number.
int list_open_districts(const DistrictWork& work)
{
    int n_open = 0;
    for (int i = 0; i < work.count; ++i) {
        StatsRecord& st = *work.stats[i];
        if (st.closed) {
            st.open_votes = 0;
            st.open_candidates = 0;
            st.quota = 0.0;
            st.allocated = 0;
            st.remainder = 0.0;
            continue;
        }
        st.open_votes = saturate_int32(work.votes[i]);
        st.open_candidates = work.members[i];
        work.open[n_open] = i;
        work.open_votes[n_open] = work.votes[i];
        ++n_open;
    }
    return n_open;
}

// Steps 3 to 6: the Scn seats shared among the open districts by largest
// remainders, each district's quota (also its expected seats when
// `expected`), seats and remainder recorded. Returns the seats left over
// after the integer parts ("Tad").
int32_t share_among_districts(const DistrictWork& work, int n_open, int32_t Scn, bool expected)
{
    const int32_t Tad =
        largest_remainder(work.open_votes, n_open, Scn, LeftOver::seats_minus_parts, work.shares);
    for (int j = 0; j < n_open; ++j) {
        StatsRecord& st = *work.stats[work.open[j]];
        st.quota = work.shares.quota[j];
        st.allocated = work.shares.seats[j];
        st.remainder = work.shares.remainder[j];
        if (expected)
            st.expected_seats = st.quota;
    }
    return Tad;
}

// Step 7: each open district's seats go to its candidates with the most votes;
// a district whose share exceeds its open candidates has all of them elected
// and closes. Returns the candidates elected so ("nov").
int32_t elect_in_districts(const DistrictWork& work, int n_open, EngineRun& run)
{
    int32_t nov = 0;
    for (int j = 0; j < n_open; ++j) {
        const int i = work.open[j];
        const EngineTables::Unit& unit = run.district_units[i];
        StatsRecord& st = *work.stats[i];
        const int32_t a = st.allocated;
        const int32_t m = st.open_candidates;
        if (a <= 0)
            continue;
        if (a <= m) {
            pick_leading(run, unit, a);
        } else if (m > 0) {
            nov += elect_all_open(run, unit);
            st.closed = 1;
        }
        // a > 0 with no open candidate: the seats stay unfilled this pass.
    }
    return nov;
}

} // namespace

EngineResult Med1(ElectionData& ed, EngineTables& tables, int32_t target_seats, Stage stage, bool pass_logs,
                  LogSink& log, Picks picks)
{
    if (ed.TY < 0 || ed.TY >= kTypes)
        return {};
    EngineRun run = start_run(tables, picks, Units::districts);
    const DistrictWork work = open_every_district(ed, tables, run);

    // Every pass that goes on closes at least one district, so there are at
    // most one more passes than districts.
    int32_t Rpc = 0;
    for (;;) {
        clear_provisional(run);
        const int n_open = list_open_districts(work);
        const int32_t Scn = saturate_int32(static_cast<int64_t>(target_seats) - run.Tov);
        const int32_t Tad =
            share_among_districts(work, n_open, Scn, stage == Stage::district_priority && Rpc == 0);
        if (pass_logs) {
            log.message(string_printf("Med1-0,(Scn,Tov)=(%d,%d),Rpc=%d,Dcn=%d,Tad=%d", Scn, run.Tov, Rpc,
                                      ed.total_districts[ed.TY], Tad));
        }
        const int32_t nov = elect_in_districts(work, n_open, run);
        if (pass_logs)
            log.message(string_printf("Med1終了, Rpc=%d,nov=%d/Sta=%d", Rpc, nov, stage_number(stage)));
        if (nov == 0)
            break;
        ++Rpc;
    }
    return end_run(run, Rpc, "ABC=", log);
}

void prepare_party_lists(ElectionData& ed)
{
    for (StatsRecord& st : ed.party_stats) {
        st.votes = 0;
        st.closed = 0;
        st.member_count = 0;
        st.allocated = 0;
        std::fill(std::begin(st.elected), std::end(st.elected), 0);
        std::fill(std::begin(st.tally_total), std::end(st.tally_total), 0);
        st.members.clear();
    }

    // Each candidate's party looked up once, and a key that sorts most votes
    // first: the votes inverted (any int32 value fits 32 bits once subtracted
    // from the largest).
    const size_t n = ed.candidate_list.size();
    std::vector<uint32_t> key(n);
    std::vector<int8_t> party(n);
    int64_t party_votes[kParties] = {};
    uint32_t lowest = std::numeric_limits<uint32_t>::max();
    uint32_t highest = 0;
    for (size_t g = 0; g < n; ++g) {
        const WorkCandidate* work = work_of(ed, ed.candidate_list[g]);
        const int32_t code = work ? work->party : kIndependent;
        const int q = party_slot(code);
        const int32_t votes = work ? work->votes : 0;
        party[g] = static_cast<int8_t>(q);
        key[g] = static_cast<uint32_t>(int64_t{std::numeric_limits<int32_t>::max()} - votes);
        lowest = std::min(lowest, key[g]);
        highest = std::max(highest, key[g]);
        ++ed.party_stats[q].member_count;
        party_votes[q] += votes;
    }
    // Grouped by party, then each party by votes: most votes first, equal
    // votes in list order (members whose votes are negative are kept too).
    // Sorted by digits of the key from the lowest, each pass stable, the
    // list order in which they start breaks the ties; then grouped by party,
    // stably too.
    std::vector<uint32_t> order(n);
    std::vector<uint32_t> sorted(n);
    for (size_t g = 0; g < n; ++g)
        order[g] = static_cast<uint32_t>(g);
    constexpr int kDigitBits = 11;
    constexpr uint32_t kDigits = 1u << kDigitBits;
    std::vector<uint32_t> bucket(kDigits);
    for (int shift = 0; shift < 32 && ((highest - lowest) >> shift) != 0; shift += kDigitBits) {
        std::fill(bucket.begin(), bucket.end(), 0u);
        for (size_t g = 0; g < n; ++g)
            ++bucket[((key[g] - lowest) >> shift) & (kDigits - 1)];
        uint32_t at = 0;
        for (uint32_t& b : bucket)
            at += std::exchange(b, at);
        for (const uint32_t g : order)
            sorted[bucket[((key[g] - lowest) >> shift) & (kDigits - 1)]++] = g;
        order.swap(sorted);
    }
    size_t begin[kParties + 1];
    begin[0] = 0;
    for (int q = 0; q < kParties; ++q)
        begin[q + 1] = begin[q] + static_cast<size_t>(ed.party_stats[q].member_count);
    size_t next[kParties];
    std::copy(begin, begin + kParties, next);
    for (const uint32_t g : order)
        sorted[next[party[g]]++] = g;
    CandidateRecord* const list = ed.candidate_list.data();
    for (int q = 0; q < kParties; ++q) {
        StatsRecord& st = ed.party_stats[q];
        st.votes = saturate_int32(party_votes[q]);
        st.members.resize(begin[q + 1] - begin[q]);
        int32_t* const member = st.members.data();
        for (size_t rank = 0; rank < st.members.size(); ++rank) {
            const auto index = static_cast<int32_t>(sorted[begin[q] + rank]);
            member[rank] = index;
            list[index].alloc_party = q < kIndependent ? q : kIndependent + static_cast<int32_t>(rank);
        }
    }

    const size_t independents = ed.party_stats[kIndependent].members.size();
    ed.indep_seats.assign(independents, 0);
    ed.indep_quota.assign(independents, 0.0);
    ed.indep_remainder.assign(independents, 0.0);
    ed.indep_expected.assign(independents, 0.0);
}

namespace {

// The party engine's work arrays for its N allocation parties (the codes 0..9,
// then one a independent), in the engine tables' scratch: each party's votes
// and members that are not excluded and each independent's votes, which stay
// the same through the passes, and per pass each allocation party's votes and
// shares.
struct PartyWork
{
    size_t indeps = 0;
    size_t N = 0;
    int64_t party_votes[kIndependent] = {};
    int32_t party_members[kIndependent] = {};
    int64_t* indep_votes = nullptr;
    int64_t* unit_votes = nullptr;
    Shares shares{};
};

// Opens every party and independent for a run. The independents are the
// entries of party 10's member list, so the per-independent arrays of the
// election are sized to that list.
void open_every_party(ElectionData& ed, EngineTables& tables, const EngineRun& run, PartyWork& work)
{
    const size_t indeps = tables.independents.size();
    ed.indep_seats.resize(indeps, 0);
    ed.indep_quota.resize(indeps, 0.0);
    ed.indep_remainder.resize(indeps, 0.0);
    ed.indep_expected.resize(indeps, 0.0);
    work.indeps = indeps;
    work.N = kIndependent + indeps;
    for (int q = 0; q < kIndependent; ++q) {
        work.party_votes[q] = run.party_units[q].votes;
        work.party_members[q] = run.party_units[q].end - run.party_units[q].begin;
    }
    EngineTables::Scratch& scratch = tables.scratch;
    work.indep_votes = room(scratch.votes, indeps);
    work.unit_votes = room(scratch.unit_votes, work.N);
    work.shares = Shares{room(scratch.quota, work.N), room(scratch.seats, work.N),
                         room(scratch.remainder, work.N), room(scratch.order, work.N)};
    for (size_t i = 0; i < indeps; ++i) {
        const EngineTables::Member& indep = tables.independents[i];
        work.indep_votes[i] = (indep.g >= 0 && !run.excluded_marks[indep.g]) ? indep.votes : 0;
    }
}

// Step 2 of a pass: the votes of every allocation party. A closed party and
// an independent elected definitively bring none.
void count_open_votes(ElectionData& ed, const EngineTables& tables, const EngineRun& run,
                      const PartyWork& work)
{
    for (int q = 0; q < kIndependent; ++q) {
        StatsRecord& st = ed.party_stats[q];
        const bool open = !st.closed;
        st.open_votes = open ? saturate_int32(work.party_votes[q]) : 0;
        st.open_candidates = open ? work.party_members[q] : 0;
        work.unit_votes[static_cast<size_t>(q)] = open ? work.party_votes[q] : 0;
    }
    for (size_t i = 0; i < work.indeps; ++i) {
        const int32_t g = tables.independents[i].g;
        work.unit_votes[kIndependent + i] = (g >= 0 && !run.definitive[g]) ? work.indep_votes[i] : 0;
    }
}

// Steps 3 to 7: the Scn seats shared among the allocation parties by largest
// remainders, each party's and independent's quota, seats and remainder
// recorded (0 for a closed party or an independent elected definitively); in
// the party-priority stage the expected seats, the parties' from the first
// pass only, the independents' (and their sum) from every pass. Returns the
// seats handed out by remainder ("adn").
int32_t share_among_parties(ElectionData& ed, const EngineTables& tables, const EngineRun& run,
                            const PartyWork& work, int32_t Scn, Stage stage, int32_t Rpc)
{
    const int32_t adn = largest_remainder(work.unit_votes, static_cast<int>(work.N), Scn,
                                          LeftOver::rounded_remainders, work.shares);
    const double* const quota = work.shares.quota;
    const double* const remainder = work.shares.remainder;
    const int32_t* const seats = work.shares.seats;
    for (int q = 0; q < kIndependent; ++q) {
        StatsRecord& st = ed.party_stats[q];
        st.allocated = seats[static_cast<size_t>(q)];
        if (st.closed) {
            st.quota = 0.0;
            st.remainder = 0.0;
        } else {
            st.quota = quota[static_cast<size_t>(q)];
            st.remainder = remainder[static_cast<size_t>(q)];
            if (stage == Stage::party_priority && Rpc == 0)
                st.expected_seats = st.quota;
        }
    }
    double expected_sum = 0.0;
    for (size_t i = 0; i < work.indeps; ++i) {
        const int32_t g = tables.independents[i].g;
        ed.indep_seats[i] = seats[kIndependent + i];
        if (g >= 0 && run.definitive[g]) {
            ed.indep_quota[i] = 0.0;
            ed.indep_remainder[i] = 0.0;
        } else {
            ed.indep_quota[i] = quota[kIndependent + i];
            ed.indep_remainder[i] = remainder[kIndependent + i];
            if (stage == Stage::party_priority)
                ed.indep_expected[i] = ed.indep_quota[i];
        }
        // The independents' expected seats are the sum of each one's,
        // including those already elected definitively in an earlier pass.
        expected_sum += ed.indep_expected[i];
    }
    if (stage == Stage::party_priority)
        ed.party_stats[kIndependent].expected_seats = expected_sum;
    return adn;
}

// What the elections of a pass count: the excess seats of capped parties
// ("nov") and of capped independents ("mov"), and the provisional picks ("Nok").
struct PassCounts
{
    int32_t nov = 0;
    int32_t mov = 0;
    int32_t Nok = 0;
};

// Step 8: each open party's seats go to its members with the most votes; a
// party whose share exceeds its open members has all of them elected and
// closes.
void elect_in_parties(ElectionData& ed, EngineRun& run, PassCounts& counts)
{
    for (int q = 0; q < kIndependent; ++q) {
        StatsRecord& st = ed.party_stats[q];
        if (st.closed)
            continue;
        const EngineTables::Unit& unit = run.party_units[q];
        const int32_t a = st.allocated;
        const int32_t m = st.open_candidates;
        if (a <= m) {
            counts.Nok += pick_leading(run, unit, a);
        } else {
            elect_all_open(run, unit);
            st.closed = 1;
            counts.nov = saturate_int32(static_cast<int64_t>(counts.nov) + a - m);
        }
    }
}

// Step 9: an independent with one seat is picked provisionally; one with more
// is elected definitively, the seats beyond the first counted as excess.
void elect_independents(const ElectionData& ed, const EngineTables& tables, EngineRun& run,
                        PassCounts& counts)
{
    for (size_t i = 0; i < tables.independents.size(); ++i) {
        const int32_t g = tables.independents[i].g;
        if (g < 0 || run.definitive[g])
            continue;
        const int32_t s = ed.indep_seats[i];
        if (s == 1) {
            if (!run.excluded_marks[g]) {
                pick(run.provisional[g], run.alarm);
                run.picked = true;
                ++counts.Nok;
            }
        } else if (s >= 2) {
            if (!run.excluded_marks[g]) {
                pick(run.definitive[g], run.alarm);
                ++run.Tov;
            }
            counts.mov = saturate_int32(static_cast<int64_t>(counts.mov) + s - 1);
        }
    }
}

} // namespace

EngineResult Pty1(ElectionData& ed, EngineTables& tables, int32_t target_seats, Stage stage, bool pass_logs,
                  LogSink& log, Picks picks)
{
    if (ed.TY < 0 || ed.TY >= kTypes)
        return {};
    for (int q = 0; q < kParties; ++q)
        ed.party_stats[q].closed = 0;
    EngineRun run = start_run(tables, picks, Units::parties);
    PartyWork work;
    open_every_party(ed, tables, run, work);

    // Every pass that goes on closes a party or elects an independent
    // definitively, so the passes are bounded by the allocation parties; the
    // cap only guards against data that would break that.
    const size_t max_passes = work.N + 1;
    int32_t Rpc = 0;
    for (size_t pass = 0;; ++pass) {
        clear_provisional(run);
        count_open_votes(ed, tables, run, work);
        const int32_t Scn = saturate_int32(static_cast<int64_t>(target_seats) - run.Tov);
        const int32_t adn = share_among_parties(ed, tables, run, work, Scn, stage, Rpc);
        if (pass_logs)
            log.message(string_printf("Pty1-1,adn=%d,Scn=%d", adn, Scn));
        PassCounts counts;
        elect_in_parties(ed, run, counts);
        elect_independents(ed, tables, run, counts);
        if (pass_logs) {
            const int32_t Tov = run.Tov;
            log.message(
                string_printf("Pty1-2,(Rpc,nov,mov,Tov)(%d,%d,%d,%d)", Rpc, counts.nov, counts.mov, Tov));
            log.message(string_printf(
                "WST=%d,Ck(%d)=Nov(%d)+Nok(%d)+Tov(%d)", target_seats,
                saturate_int32(static_cast<int64_t>(counts.Nok) + counts.nov + counts.mov + Tov),
                saturate_int32(static_cast<int64_t>(counts.nov) + counts.mov), counts.Nok, Tov));
        }
        if (static_cast<int64_t>(counts.nov) + counts.mov <= 0 || pass + 1 >= max_passes)
            break;
        ++Rpc;
    }
    return end_run(run, Rpc, "AGC=", log);
}

namespace {

// Codes of the candidates of a unit: the first `a` that can be ranked are
// elected. Returns how many.
int32_t elect_leading(const EngineTables& tables, const EngineTables::Unit& unit, int32_t a, int32_t* codes)
{
    const int32_t last = unit.begin + std::clamp<int32_t>(a, 0, unit.rankable - unit.begin);
    for (int32_t c = unit.begin; c < last; ++c)
        codes[tables.members[static_cast<size_t>(c)].g] = 1;
    return last - unit.begin;
}

// The shares of one round of n units in the tables' work arrays.
Shares scratch_shares(EngineTables::Scratch& scratch, size_t n)
{
    return Shares{room(scratch.quota, n), room(scratch.seats, n), room(scratch.remainder, n),
                  room(scratch.order, n)};
}

} // namespace

bool district_side_in_one_pass(EngineTables& tables, int32_t target_seats, int32_t* codes, int32_t& elected)
{
    if (!tables.distinct_members)
        return false;
    // Every district is open and shares the seats by its votes, as the
    // engine's first pass does.
    const size_t units = tables.district_units.size();
    int64_t* const votes = room(tables.scratch.unit_votes, units);
    for (size_t i = 0; i < units; ++i)
        votes[i] = tables.district_units[i].votes;
    const Shares shares = scratch_shares(tables.scratch, units);
    largest_remainder(votes, static_cast<int>(units), target_seats, LeftOver::seats_minus_parts, shares);
    // A district with more seats than candidates would close, and the engine
    // would go on.
    for (size_t i = 0; i < units; ++i) {
        const EngineTables::Unit& unit = tables.district_units[i];
        const int32_t candidates = unit.end - unit.begin;
        if (shares.seats[i] > candidates && candidates > 0)
            return false;
    }
    std::fill_n(codes, tables.places.size(), 0);
    elected = 0;
    for (size_t i = 0; i < units; ++i)
        elected += elect_leading(tables, tables.district_units[i], shares.seats[i], codes);
    return true;
}

bool party_side_in_one_pass(EngineTables& tables, int32_t target_seats, int32_t* codes, int32_t& elected)
{
    if (!tables.distinct_members)
        return false;
    // The parties 0..9, then each independent, all open, as the engine's
    // first pass shares the seats.
    const size_t indeps = tables.independents.size();
    const size_t units = kIndependent + indeps;
    int64_t* const votes = room(tables.scratch.unit_votes, units);
    for (int q = 0; q < kIndependent; ++q)
        votes[q] = tables.parties[q].votes;
    for (size_t i = 0; i < indeps; ++i)
        votes[kIndependent + i] = tables.independents[i].g >= 0 ? tables.independents[i].votes : 0;
    const Shares shares = scratch_shares(tables.scratch, units);
    largest_remainder(votes, static_cast<int>(units), target_seats, LeftOver::rounded_remainders, shares);
    // A party with more seats than candidates would close, an independent
    // with two or more would be elected definitively, and the engine would
    // go on.
    for (int q = 0; q < kIndependent; ++q) {
        if (shares.seats[q] > tables.parties[q].end - tables.parties[q].begin)
            return false;
    }
    for (size_t i = 0; i < indeps; ++i) {
        if (shares.seats[kIndependent + i] >= 2)
            return false;
    }
    std::fill_n(codes, tables.places.size(), 0);
    elected = 0;
    for (int q = 0; q < kIndependent; ++q)
        elected += elect_leading(tables, tables.parties[q], shares.seats[q], codes);
    for (size_t i = 0; i < indeps; ++i) {
        const int32_t g = tables.independents[i].g;
        if (g >= 0 && shares.seats[kIndependent + i] == 1) {
            codes[g] = 1;
            ++elected;
        }
    }
    return true;
}

EngineResult Med1(ElectionData& ed, int32_t target_seats, Stage stage, bool pass_logs, LogSink& log)
{
    return on_own_tables<Med1>(ed, target_seats, stage, pass_logs, log);
}

EngineResult Pty1(ElectionData& ed, int32_t target_seats, Stage stage, bool pass_logs, LogSink& log)
{
    return on_own_tables<Pty1>(ed, target_seats, stage, pass_logs, log);
}

} // namespace quorix
