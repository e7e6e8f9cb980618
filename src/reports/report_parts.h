// Pieces that the single-member and the multi-member report writers share:
// the seats won against the seats expected over the parties or districts of a
// report, the rows that show them, the parties' totals, and the cells of
// counts and shares.
#pragma once

#include <span>

#include "data/text_file.h"
#include "data/text_format.h"
#include "reports/report_common.h"

namespace quorix::report {

// A district by prefecture and number, as the extremes rows name it.
struct DistrictPlace
{
    int k = -1;
    int d = -1;
};

// The largest and the smallest of a series of values and where each was seen.
// A value must pass the one kept so far, so a tie keeps the first; the
// starting values say what a value must pass at all, and `none` stands where
// no value did.
template <class Where> struct Extremes
{
    double max;
    double min;
    Where max_at;
    Where min_at;

    Extremes(double max_start, double min_start, const Where& none)
        : max(max_start), min(min_start), max_at(none), min_at(none)
    {
    }

    void add(double value, const Where& at)
    {
        if (value > max) {
            max = value;
            max_at = at;
        }
        if (value < min) {
            min = value;
            min_at = at;
        }
    }
};

// Seats won over seats expected, unit by unit (parties or districts), for one
// tally type or method: the extremes of the ratio, and the squares of its
// distance from 1 weighted by the seats expected.
template <class Where> struct SeatRatios
{
    Extremes<Where> ratio;
    double deviation = 0.0;

    SeatRatios(double max_start, double min_start, const Where& none) : ratio(max_start, min_start, none) {}

    // For a unit with seats expected (above 0).
    void add(double won, double expected, const Where& at)
    {
        const double q = won / expected;
        ratio.add(q, at);
        deviation += (q - 1) * (q - 1) * expected;
    }
};

// A row of the party summaries: the label, the largest (or smallest) ratio of
// each tally type or method with its party's number, "ratio(p)", then the remark.
inline void put_party_extremes(TextFileWriter& out, const char* label,
                               std::span<const SeatRatios<int>> ratios, bool largest, const char* remark)
{
    out.put(label);
    for (const SeatRatios<int>& r : ratios) {
        const double value = largest ? r.ratio.max : r.ratio.min;
        const int party = largest ? r.ratio.max_at : r.ratio.min_at;
        out.printf("%s,", string_printf("%.4lg(%d)", value, party).c_str());
    }
    out.put(remark);
}

// The parties' totals of a party summary: index 3 all parties, 0..2 the blocs.
// A party adds to all parties and to its bloc (0..2), if it has one.
template <class Totals, class Add> void add_to_totals(Totals (&totals)[4], int bloc, Add add)
{
    add(totals[3]);
    if (bloc >= 0)
        add(totals[bloc]);
}

// One cell "%d," per count.
inline void put_counts(TextFileWriter& out, std::span<const Sum> values)
{
    for (Sum value : values)
        out.printf("%d,", i32(value));
}

// A share shown in the detail reports: 0 when the unit has no votes to share
// (a party without candidates, such as one that stood nowhere), never 0/0.
inline double share_of(double part, double total)
{
    return total > 0.0 ? part / total : 0.0;
}

} // namespace quorix::report
