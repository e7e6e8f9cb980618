/*
 * Turns CSV texts of party lists, with their votes and seats, into a PrTier and back, refusing
 * input that breaks the format's rules with a message naming the line. A tier read here holds
 * either lists by bloc, with or without dual candidates, or national lists. tidy_lines splits the
 * text into rows, and the readers of each row's cells return "" or the refusal. Their order
 * matters: bloc cells come before list cells and lists before dual candidates, since each step
 * checks against what the one before stored. load_pr_tier picks the format by the files found, and
 * save_pr_tier writes it back.
 */
#include "data/pr_tier.h"

#include <algorithm>
#include <numeric>
#include <set>
#include <tuple>
#include <utility>

#include "data/election_import.h"
#include "data/log_sink.h"
#include "data/shipped_elections.h"
#include "data/text_file.h"
#include "data/whole_number.h"

namespace quorix {

// A bloc counts with its own seats, a national list with its official ones. A tier read here has
// only one of the two kinds, so the other loop adds nothing.
int32_t PrTier::seats() const
{
    int32_t total = 0;
    for (const PrBloc& bloc : blocs)
        total += bloc.seats;
    for (const NationalList& list : national)
        total += list.official_seats;
    return total;
}

// Lists that share a code add up, across blocs too. Lists without a code have no element in the
// array and are passed over, so the sum over the array can be less than seats().
std::array<int32_t, ElectionProfile::kPartyCodes> PrTier::official_seats_by_code() const
{
    std::array<int32_t, ElectionProfile::kPartyCodes> seats{};
    for (const PrBloc& bloc : blocs)
        for (const PrList& list : bloc.lists)
            if (list.code != kNoPartyCode)
                seats[static_cast<size_t>(list.code)] += list.official_seats;
    for (const NationalList& list : national)
        if (list.code != kNoPartyCode)
            seats[static_cast<size_t>(list.code)] += list.official_seats;
    return seats;
}

namespace {

// The bounds every tier keeps: they keep the sums and the reports sane, not
// any one election's figures.
constexpr int32_t kMostSeats = 999;  // of a bloc, or of a national list
constexpr int32_t kMostLists = 99;   // of a bloc, or national
constexpr int32_t kMostLength = 999; // candidates on a list
// In thousandths this is 10^15, far below the 9.2 * 10^18 an int64_t can hold, so the votes of
// thousands of lists can be added without overflow.
constexpr int64_t kMostVotesMilli = int64_t{1'000'000'000'000} * kMilliVotes; // 10^12 votes
constexpr int32_t kMostDistrictCandidates = 99;

// The readers below take cells by their position in these headers (f[8] is votes in the lists),
// and the format functions write them in the same order. A column added or moved has to change in
// all three places.
constexpr const char* kListsHeader =
    "year,bloc,bloc_name,prefectures,bloc_seats,list,name,short_name,votes,code,"
    "length,length_fixed,side,official_seats";
constexpr const char* kDualsHeader = "year,prefecture,district,rank,name,bloc,list,list_name";
constexpr const char* kNationalHeader = "year,list,name,short_name,votes,code,side,official_seats";

// Counts separators, which works because no header has a quoted comma: the 7 commas of
// kDualsHeader give 8 columns.
size_t column_count(std::string_view header)
{
    return static_cast<size_t>(std::count(header.begin(), header.end(), ',')) + 1;
}

struct Line
{
    // The line's number in the text, with the header as 1 and blank lines counted, so that
    // messages point at the right place.
    int number = 0;
    std::vector<std::string> fields;
};

// The data lines of a tidy CSV text after its header (which must be `header`),
// each split into exactly its columns; blank lines are passed over. On an
// error, `error` is "line N: what" and the lines are empty.
std::vector<Line> tidy_lines(std::string_view text, std::string_view header, std::string& error)
{
    std::vector<Line> lines;
    const size_t columns = column_count(header);
    bool seen_header = false;
    for (const auto& [number, line] : numbered_lines(text)) {
        if (number == 1) {
            if (line != header) {
                error = "line 1: the header must be " + std::string(header);
                return {};
            }
            seen_header = true;
            continue;
        }
        if (line.empty())
            continue;
        Line parsed{number, split_csv_line(line)};
        // The exact count lets the readers index the fields without checking that they exist.
        if (parsed.fields.size() != columns) {
            error = "line " + std::to_string(number) + ": expected " + std::to_string(columns) + " fields (" +
                    std::string(header) + "), found " + std::to_string(parsed.fields.size());
            return {};
        }
        lines.push_back(std::move(parsed));
    }
    // Only a text that yields no line at all gets here without a header, as a wrong first line has
    // already been refused.
    if (!seen_header)
        error = "line 1: the header must be " + std::string(header);
    return lines;
}

// A party code 0..10 or an empty field (no code).
std::optional<int32_t> code_field(std::string_view text)
{
    // Two kinds of absence are kept apart: kNoPartyCode for a field left empty, and an empty
    // optional for one that is not a code, which the callers refuse.
    if (text.empty())
        return kNoPartyCode;
    return whole_number(text, 0, ElectionProfile::kPartyCodes - 1);
}

// "ruling", "opposition" or an empty field (no side); false for anything else.
bool read_side(std::string_view text, std::optional<Bloc>& side)
{
    // Cleared first, so that an unknown word leaves no side and is told from an empty field by the
    // test at the end.
    side.reset();
    if (text == "ruling")
        side = Bloc::Ruling;
    else if (text == "opposition")
        side = Bloc::Opposition;
    return side || text.empty();
}

// The inverse of read_side for the two sides it can give.
const char* side_word(const std::optional<Bloc>& side)
{
    if (!side)
        return "";
    return *side == Bloc::Ruling ? "ruling" : "opposition";
}

// Prefecture indices separated by single blanks.
std::optional<std::vector<int32_t>> prefecture_list(std::string_view text)
{
    // One piece is read before the end is tested, so a successful result holds at least one
    // prefecture. The numbers keep the order of the text, which read_bloc_cells relies on when it
    // compares the rows of a bloc.
    std::vector<int32_t> prefectures;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(' ', start);
        // The last piece has no blank after it; a count of npos then takes the rest of the text.
        const auto k = whole_number(text.substr(start, end == std::string_view::npos ? end : end - start), 0,
                                    ElectionProfile::kPrefectures - 1);
        if (!k)
            return std::nullopt;
        prefectures.push_back(*k);
        if (end == std::string_view::npos)
            return prefectures;
        start = end + 1;
    }
}

// A CSV field, in double quotes when it holds a comma, a quote or a line break.
std::string csv_field(const std::string& text)
{
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string quoted = "\"";
    // A quote inside the text is doubled, so that it does not end the field: A"B is written as
    // "A""B".
    for (const char c : text) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

// Rows are cut at line ends before they are split into fields, so a name holding a line break
// could not be read back as one field.
bool has_line_break(const std::string& text)
{
    return text.find_first_of("\r\n") != std::string::npos;
}

// The inverse of code_field: no code becomes an empty cell.
std::string code_text(int32_t code)
{
    return code == kNoPartyCode ? std::string() : std::to_string(code);
}

std::string with_line(int number, const std::string& what)
{
    return "line " + std::to_string(number) + ": " + what;
}

} // namespace

// Writes thousandths of a vote as a decimal without trailing zeros: 1234050 splits into 1234 and
// 50, the 50 is padded to "050" and trimmed to "05", giving "1234.05". The count must not be
// negative, since the padding relies on a remainder of at most three characters.
std::string format_milli_votes(int64_t votes_milli)
{
    std::string text = std::to_string(votes_milli / kMilliVotes);
    int64_t fraction = votes_milli % kMilliVotes;
    if (fraction == 0)
        return text;
    std::string digits = std::to_string(fraction);
    digits.insert(0, 3 - digits.size(), '0');
    // Ends before the digits run out, because a fraction of zero has already returned.
    while (digits.back() == '0')
        digits.pop_back();
    return text + "." + digits;
}

// Reads a decimal into thousandths with whole-number arithmetic, so nothing is rounded: "12.5"
// gives 12500. Signs, exponents, ".5" and "5." are refused, as is a fourth decimal. The result is
// at most `most`, which is in thousandths too.
std::optional<int64_t> parse_milli_votes(std::string_view text, int64_t most)
{
    const size_t point = text.find('.');
    // Without a point, substr gets npos as its length and the whole text is the integer part.
    const std::string_view whole = text.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    const auto all_digits = [](std::string_view digits) {
        return std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (whole.empty() || !all_digits(whole) || !all_digits(fraction) ||
        (point != std::string_view::npos && (fraction.empty() || fraction.size() > 3)))
        return std::nullopt;
    // Digits beyond what `most` can need are refused before they could overflow.
    if (whole.size() > 15)
        return std::nullopt;
    // At most 15 digits are left here, so the value stays below 10^15 and cannot overflow.
    int64_t value = 0;
    for (const char c : whole)
        value = value * 10 + (c - '0');
    int64_t milli = 0;
    // Missing decimals count as zeros, so the fraction "5" becomes 500 and "05" becomes 50.
    for (size_t i = 0; i < 3; ++i)
        milli = milli * 10 + (i < fraction.size() ? fraction[i] - '0' : 0);
    // Compared before the multiplication, which therefore cannot pass `most`, let alone overflow.
    // The second test catches the fraction: with a `most` of 12500, "12.6" passes here as 12 and
    // is refused there as 12600.
    if (value > most / kMilliVotes)
        return std::nullopt;
    value = value * kMilliVotes + milli;
    if (value > most)
        return std::nullopt;
    return value;
}

namespace {

// What the rows of pr_lists.csv have given so far.
struct ListsRead
{
    PrTier tier;
    std::array<int32_t, ElectionProfile::kPrefectures> bloc_of_prefecture{}; // -1: in no bloc yet
    // Grows together with first_line_of_bloc and the blocs of the tier, one entry for each new
    // bloc, so back() of all three belongs to the same bloc.
    std::vector<int32_t> seat_sums;                                          // official seats per bloc
    std::vector<int> first_line_of_bloc;
};

// A row's bloc cells (bloc, bloc_name, prefectures, bloc_seats): a new bloc,
// numbered next, or those of the rows of its bloc before it. "" or the refusal.
std::string read_bloc_cells(const Line& line, ListsRead& read)
{
    const std::vector<std::string>& f = line.fields;
    const int n = line.number;
    std::vector<PrBloc>& blocs = read.tier.blocs;
    // The upper bound is one past the last bloc, the number a new bloc must have. With two blocs
    // read, 2 opens the next, 1 continues the last, and 0 passes here but is refused below because
    // its rows are no longer together.
    const auto bloc_index = whole_number(f[1], 0, static_cast<int32_t>(blocs.size()));
    if (!bloc_index)
        return with_line(n, "bloc must be a bloc number, the blocs numbered from 0 in order, not '" + f[1] +
                                "'");
    const auto bloc_seats = whole_number(f[4], 1, kMostSeats);
    if (!bloc_seats)
        return with_line(n, "bloc_seats must be a whole number from 1 to " + std::to_string(kMostSeats));
    const auto prefectures = prefecture_list(f[3]);
    if (!prefectures)
        return with_line(n, "prefectures must be prefecture numbers 0..46 separated by single blanks");
    if (f[2].empty() || has_line_break(f[2]))
        return with_line(n, "bloc_name must be a name on one line");
    if (*bloc_index != static_cast<int32_t>(blocs.size())) {
        if (*bloc_index != static_cast<int32_t>(blocs.size()) - 1)
            return with_line(n, "the rows of bloc " + f[1] + " must follow each other");
        // Each row repeats the cells of its bloc, so a later row must agree with the first one;
        // the prefectures must come in the same order too.
        const PrBloc& bloc = blocs.back();
        if (f[2] != bloc.name || *prefectures != bloc.prefectures || *bloc_seats != bloc.seats)
            return with_line(n, "bloc_name, prefectures and bloc_seats must be those of line " +
                                    std::to_string(read.first_line_of_bloc.back()));
        return std::string();
    }
    if (!blocs.empty() && blocs.back().lists.empty())
        return with_line(n, "bloc " + std::to_string(blocs.size() - 1) + " has no list");
    // Each prefecture is marked as soon as it is seen, so one repeated within this row is refused
    // just like one claimed by an earlier bloc.
    for (const int32_t k : *prefectures) {
        int32_t& in = read.bloc_of_prefecture[static_cast<size_t>(k)];
        if (in != -1)
            return with_line(n,
                             "prefecture " + std::to_string(k) + " is already in bloc " + std::to_string(in));
        in = *bloc_index;
    }
    // Added without lists; read_list_cells puts this row's list into it next.
    blocs.push_back(PrBloc{f[2], *prefectures, *bloc_seats, {}});
    read.seat_sums.push_back(0);
    read.first_line_of_bloc.push_back(n);
    return std::string();
}

// The cells that say how long a list is (length, length_fixed) and whose side
// it takes (side), into `list`. "" or the refusal.
std::string read_length_and_side(const std::vector<std::string>& f, int n, PrList& list)
{
    // An empty cell leaves the length unset, meaning unknown, which is not the same as a known
    // length of 0.
    if (!f[10].empty()) {
        const auto length = whole_number(f[10], 0, kMostLength);
        if (!length)
            return with_line(n, "length must be empty or a whole number from 0 to " +
                                    std::to_string(kMostLength));
        list.length = *length;
    }
    if (f[11] != "0" && f[11] != "1")
        return with_line(n, "length_fixed must be 0 or 1");
    list.length_fixed = f[11] == "1";
    if (list.length_fixed && !list.length)
        return with_line(n, "a fixed length needs a length");
    if (!read_side(f[12], list.side))
        return with_line(n, "side must be ruling, opposition or empty");
    // Needs list.code to be set already, so the caller reads the code before it calls this.
    if (list.side && list.code != kNoPartyCode)
        return with_line(n, "only a list without a code has a side (a code's side is that of its party)");
    return std::string();
}

// A row's list cells (list .. official_seats): the next list of its bloc.
// "" or the refusal.
std::string read_list_cells(const Line& line, ListsRead& read)
{
    const std::vector<std::string>& f = line.fields;
    const int n = line.number;
    // Whether the row opened a bloc or continued one, read_bloc_cells has made sure that its bloc
    // is the last. That call must therefore have succeeded first.
    PrBloc& bloc = read.tier.blocs.back();
    const auto list_index = whole_number(f[5], 0, kMostLists - 1);
    // The number must equal the count of lists read so far, which makes it the list's index in the
    // vector; dual candidates refer to lists by it.
    if (!list_index || *list_index != static_cast<int32_t>(bloc.lists.size()))
        return with_line(n, "list must be " + std::to_string(bloc.lists.size()) +
                                " (the lists of a bloc are numbered from 0 in order, at most " +
                                std::to_string(kMostLists) + ")");
    PrList list;
    list.name = f[6];
    list.short_name = f[7];
    if (list.name.empty() || list.short_name.empty() || has_line_break(list.name) ||
        has_line_break(list.short_name))
        return with_line(n, "a list has a name and a short name, each on one line");
    // Names are unique within a bloc only; the same name may stand in several blocs.
    for (const PrList& other : bloc.lists)
        if (other.name == list.name)
            return with_line(n, "list " + list.name + " is already in bloc " + f[1]);
    const auto votes = parse_milli_votes(f[8], kMostVotesMilli);
    if (!votes)
        return with_line(n,
                         "votes must be a number of votes with at most three decimals, not '" + f[8] + "'");
    list.votes_milli = *votes;
    const auto code = code_field(f[9]);
    if (!code)
        return with_line(n, "code must be a party code 0..10 or empty, not '" + f[9] + "'");
    list.code = *code;
    if (std::string refusal = read_length_and_side(f, n, list); !refusal.empty())
        return refusal;
    // Bounds one list by the seats of its bloc. Whether the lists together match them can only be
    // told after the last row, in check_lists.
    const auto official = whole_number(f[13], 0, bloc.seats);
    if (!official)
        return with_line(n, "official_seats must be a whole number from 0 to the bloc's " +
                                std::to_string(bloc.seats));
    list.official_seats = *official;
    // With at most 99 lists of at most 999 seats each, the sum stays within 98901.
    read.seat_sums.back() += *official;
    bloc.lists.push_back(std::move(list));
    return std::string();
}

// The checks of the whole tier once every row is read, refused at line
// `end`: a bloc at least, the official seats of each bloc adding up to its
// seats, every prefecture in a bloc.
std::string check_lists(const ListsRead& read, int end)
{
    const std::vector<PrBloc>& blocs = read.tier.blocs;
    if (blocs.empty())
        return with_line(end, "no bloc");
    // The sums must be equal, not merely within the seats: lists with 12 and 7 official seats are
    // refused in a bloc of 20.
    for (size_t b = 0; b < blocs.size(); ++b)
        if (read.seat_sums[b] != blocs[b].seats)
            return with_line(end, "the official seats of bloc " + std::to_string(b) + " add up to " +
                                      std::to_string(read.seat_sums[b]) + ", its seats are " +
                                      std::to_string(blocs[b].seats));
    // Together with the refusal of repeated prefectures in read_bloc_cells, this puts each
    // prefecture in exactly one bloc.
    for (int32_t k = 0; k < ElectionProfile::kPrefectures; ++k)
        if (read.bloc_of_prefecture[static_cast<size_t>(k)] == -1)
            return with_line(end, "prefecture " + std::to_string(k) + " is in no bloc");
    return std::string();
}

} // namespace

PrParse parse_pr_lists(std::string_view text, int32_t year)
{
    // The tier is set only at the end, after the last check, so a result holds either a tier or an
    // error.
    PrParse result;
    const std::vector<Line> lines = tidy_lines(text, kListsHeader, result.error);
    if (!result.error.empty())
        return result;
    ListsRead read;
    read.tier.year = year;
    // The array starts as zeros, which would read as "in bloc 0" and make the first row's
    // prefectures look taken.
    read.bloc_of_prefecture.fill(-1);
    for (const Line& line : lines) {
        const std::vector<std::string>& f = line.fields;
        // Compared as text, so the year must be written just as std::to_string gives it, without
        // leading zeros or blanks.
        if (f[0] != std::to_string(year))
            result.error = with_line(line.number, "year must be " + std::to_string(year) + ", not " + f[0]);
        else
            result.error = read_bloc_cells(line, read);
        // Skipped after a refusal, since the row's bloc may not exist then.
        if (result.error.empty())
            result.error = read_list_cells(line, read);
        if (!result.error.empty())
            return result;
    }
    result.error = check_lists(read, lines.empty() ? 1 : lines.back().number);
    if (result.error.empty())
        result.tier = std::move(read.tier);
    return result;
}

namespace {

// The places of a district named so far: prefecture, district and rank.
using NamedPlaces = std::set<std::tuple<int32_t, int32_t, int32_t>>;

// A row's district cells (prefecture, district, rank, name) into `dual`: a
// place of a district of `profile` not named before. "" or the refusal.
std::string read_dual_place(const Line& line, const ElectionProfile& profile, NamedPlaces& places,
                            DualCandidate& dual)
{
    const std::vector<std::string>& f = line.fields;
    const int n = line.number;
    const auto k = whole_number(f[1], 0, ElectionProfile::kPrefectures - 1);
    if (!k)
        return with_line(n, "prefecture must be a prefecture number 0..46");
    const int32_t districts = profile.districts[static_cast<size_t>(*k)];
    // The upper bound comes from the profile, so a candidate can only stand in a district the
    // election has.
    const auto district = whole_number(f[2], 1, districts);
    if (!district)
        return with_line(n, "district must be a district number of prefecture " + f[1] + ", 1.." +
                                std::to_string(districts));
    const auto rank = whole_number(f[3], 1, kMostDistrictCandidates);
    if (!rank)
        return with_line(n,
                         "rank must be a whole number from 1 to " + std::to_string(kMostDistrictCandidates));
    // The key uses the numbers as the file has them. insert reports in `second` whether the place
    // was new, so one call both tests and records it.
    if (!places.insert({*k, *district, *rank}).second)
        return with_line(n, "place " + f[3] + " of district " + f[1] + "/" + f[2] + " is named twice");
    dual.prefecture = *k;
    // The file counts districts and ranks from 1, the tier from 0: district 3, rank 2 is stored as
    // district 2, position 1. format_pr_duals adds the 1 back.
    dual.district = *district - 1;
    dual.position = *rank - 1;
    // Unlike the name of a list, this one may be empty.
    dual.name = f[4];
    if (has_line_break(dual.name))
        return with_line(n, "name must be on one line");
    return std::string();
}

// A row's list cells (bloc, list, list_name) into `dual`: a list of the bloc
// of his prefecture with the name given, which holds him and the dual
// candidates before him (`duals`) when its length is known. "" or the refusal.
std::string read_dual_list(const Line& line, const PrTier& tier, const std::vector<DualCandidate>& duals,
                           DualCandidate& dual)
{
    const std::vector<std::string>& f = line.fields;
    const int n = line.number;
    const auto bloc = whole_number(f[5], 0, static_cast<int32_t>(tier.blocs.size()) - 1);
    if (!bloc)
        return with_line(n, "bloc must be a bloc number 0.." + std::to_string(tier.blocs.size() - 1));
    const PrBloc& in = tier.blocs[static_cast<size_t>(*bloc)];
    // Uses the prefecture that read_dual_place has stored, so that must run first for the same
    // row.
    if (std::find(in.prefectures.begin(), in.prefectures.end(), dual.prefecture) == in.prefectures.end())
        return with_line(n, "prefecture " + f[1] + " is not in bloc " + f[5]);
    const auto list = whole_number(f[6], 0, static_cast<int32_t>(in.lists.size()) - 1);
    if (!list)
        return with_line(n, "list must be a list number of bloc " + f[5] + ", 0.." +
                                std::to_string(in.lists.size() - 1));
    const PrList& on = in.lists[static_cast<size_t>(*list)];
    // The number alone would pick the list; the name beside it reveals a row whose number points
    // at the wrong one.
    if (on.name != f[7])
        return with_line(n, "list " + f[6] + " of bloc " + f[5] + " is " + on.name + ", not " + f[7]);
    dual.bloc = *bloc;
    dual.list = *list;
    // A list of known length holds its dual candidates.
    const auto standing = std::count_if(duals.begin(), duals.end(), [&](const DualCandidate& other) {
        return other.bloc == *bloc && other.list == *list;
    });
    // The candidate of this row is not in `duals` yet, hence the + 1. On a list of length 2 the
    // second passes (1 + 1) and the third is refused (2 + 1). Lists with length_fixed are exempt.
    if (on.length && !on.length_fixed && standing + 1 > *on.length)
        return with_line(n, "list " + f[6] + " of bloc " + f[5] + " has " + std::to_string(*on.length) +
                                " candidates, fewer than its dual candidates");
    return std::string();
}

} // namespace

// The tier must already hold its year and its blocs with their lists, since each row is checked
// against them. It is changed only after the last row, so a refusal leaves it as it was.
std::string parse_pr_duals(std::string_view text, const ElectionProfile& profile, PrTier& tier)
{
    std::string error;
    const std::vector<Line> lines = tidy_lines(text, kDualsHeader, error);
    if (!error.empty())
        return error;
    std::vector<DualCandidate> duals;
    NamedPlaces places;
    for (const Line& line : lines) {
        if (line.fields[0] != std::to_string(tier.year))
            return with_line(line.number,
                             "year must be " + std::to_string(tier.year) + ", not " + line.fields[0]);
        DualCandidate dual;
        error = read_dual_place(line, profile, places, dual);
        if (error.empty())
            error = read_dual_list(line, tier, duals, dual);
        if (!error.empty())
            return error;
        duals.push_back(std::move(dual));
    }
    tier.duals = std::move(duals);
    return std::string();
}

// Reads the rows as parse_pr_lists does, but with no blocs: the lists form one sequence numbered
// from 0, and each name may appear once in the whole text.
PrParse parse_pr_national(std::string_view text, int32_t year)
{
    PrParse result;
    // Returns a copy of the result with the error set and no tier, so each refusal is a single
    // return statement.
    const auto fail = [&](int line, const std::string& what) {
        result.error = with_line(line, what);
        return result;
    };
    const std::vector<Line> lines = tidy_lines(text, kNationalHeader, result.error);
    if (!result.error.empty())
        return result;
    PrTier tier;
    tier.year = year;
    for (const Line& line : lines) {
        const std::vector<std::string>& f = line.fields;
        const int n = line.number;
        if (f[0] != std::to_string(year))
            return fail(n, "year must be " + std::to_string(year) + ", not " + f[0]);
        const auto index = whole_number(f[1], 0, kMostLists - 1);
        if (!index || *index != static_cast<int32_t>(tier.national.size()))
            return fail(n, "list must be " + std::to_string(tier.national.size()) +
                               " (the lists are numbered from 0 in order, at most " +
                               std::to_string(kMostLists) + ")");
        NationalList list;
        list.name = f[2];
        list.short_name = f[3];
        if (list.name.empty() || list.short_name.empty() || has_line_break(list.name) ||
            has_line_break(list.short_name))
            return fail(n, "a list has a name and a short name, each on one line");
        for (const NationalList& other : tier.national)
            if (other.name == list.name)
                return fail(n, "list " + list.name + " is already listed");
        const auto votes = parse_milli_votes(f[4], kMostVotesMilli);
        if (!votes)
            return fail(n, "votes must be a number of votes with at most three decimals, not '" + f[4] + "'");
        list.votes_milli = *votes;
        const auto code = code_field(f[5]);
        if (!code)
            return fail(n, "code must be a party code 0..10 or empty, not '" + f[5] + "'");
        list.code = *code;
        if (!read_side(f[6], list.side))
            return fail(n, "side must be ruling, opposition or empty");
        if (list.side && list.code != kNoPartyCode)
            return fail(n, "only a list without a code has a side (a code's side is that of its party)");
        // There is no bloc whose seats could bound a list, so the general limit applies and no sum
        // is checked against a total.
        const auto official = whole_number(f[7], 0, kMostSeats);
        if (!official)
            return fail(n, "official_seats must be a whole number from 0 to " + std::to_string(kMostSeats));
        list.official_seats = *official;
        tier.national.push_back(std::move(list));
    }
    if (tier.national.empty())
        return fail(lines.empty() ? 1 : lines.back().number, "no list");
    // The tier has no blocs, so seats() is the sum of the official seats of its lists. `lines`
    // cannot be empty here, as at least one list was read.
    if (tier.seats() == 0)
        return fail(lines.back().number, "the lists have no seat");
    result.tier = std::move(tier);
    return result;
}

// Writes a row for each list, so a bloc needs at least one list to appear in the text.
std::string format_pr_lists(const PrTier& tier)
{
    std::string text = std::string(kListsHeader) + "\n";
    for (size_t b = 0; b < tier.blocs.size(); ++b) {
        const PrBloc& bloc = tier.blocs[b];
        std::string prefectures;
        for (const int32_t k : bloc.prefectures)
            prefectures += (prefectures.empty() ? "" : " ") + std::to_string(k);
        // Built once for each bloc and put before each of its lists, because read_bloc_cells
        // requires the rows of a bloc to repeat these cells unchanged.
        const std::string bloc_cells = std::to_string(tier.year) + "," + std::to_string(b) + "," +
                                       csv_field(bloc.name) + "," + prefectures + "," +
                                       std::to_string(bloc.seats) + ",";
        for (size_t l = 0; l < bloc.lists.size(); ++l) {
            const PrList& list = bloc.lists[l];
            // An unknown length is written as an empty cell and a known 0 as "0", which keeps the
            // two apart when the text is read again.
            text += bloc_cells + std::to_string(l) + "," + csv_field(list.name) + "," +
                    csv_field(list.short_name) + "," + format_milli_votes(list.votes_milli) + "," +
                    code_text(list.code) + "," + (list.length ? std::to_string(*list.length) : "") + "," +
                    (list.length_fixed ? "1" : "0") + "," + side_word(list.side) + "," +
                    std::to_string(list.official_seats) + "\n";
        }
    }
    return text;
}

std::string format_pr_duals(const PrTier& tier)
{
    std::string text = std::string(kDualsHeader) + "\n";
    for (const DualCandidate& dual : tier.duals) {
        // The indices are used unchecked, so each dual candidate must refer to a bloc and a list
        // of this tier, as those accepted by parse_pr_duals do.
        const PrList& list = tier.blocs[static_cast<size_t>(dual.bloc)].lists[static_cast<size_t>(dual.list)];
        text += std::to_string(tier.year) + "," + std::to_string(dual.prefecture) + "," +
                std::to_string(dual.district + 1) + "," + std::to_string(dual.position + 1) + "," +
                csv_field(dual.name) + "," + std::to_string(dual.bloc) + "," + std::to_string(dual.list) +
                "," + csv_field(list.name) + "\n";
    }
    return text;
}

std::string format_pr_national(const PrTier& tier)
{
    std::string text = std::string(kNationalHeader) + "\n";
    // The index is written as the list's number, so the numbers run from 0 without gaps, as
    // parse_pr_national demands.
    for (size_t l = 0; l < tier.national.size(); ++l) {
        const NationalList& list = tier.national[l];
        text += std::to_string(tier.year) + "," + std::to_string(l) + "," + csv_field(list.name) + "," +
                csv_field(list.short_name) + "," + format_milli_votes(list.votes_milli) + "," +
                code_text(list.code) + "," + side_word(list.side) + "," +
                std::to_string(list.official_seats) + "\n";
    }
    return text;
}

// Tells an election without such a tier (None) from one whose files are refused, which also sends
// a message to the log. The caller's tier is assigned only when Loaded is returned.
PrTierStatus load_pr_tier(const ElectionFolder& election, PrTier& tier, LogSink& log)
{
    // Returns before any file is read, so such files in the folder of a multi-member election are
    // neither used nor refused.
    if (election.profile.multi_member())
        return PrTierStatus::None;
    const int32_t year = election.profile.year;
    // The name is appended directly, so election.folder must end with a separator.
    const std::string lists_path = election.folder + kPrListsFileName;
    const std::string duals_path = election.folder + kPrDualsFileName;
    const std::string national_path = election.folder + kPrNationalFileName;
    std::string lists_text, duals_text, national_text;
    // A file for which this returns false counts as not there.
    const bool has_lists = read_whole_file(lists_path, lists_text);
    const bool has_duals = read_whole_file(duals_path, duals_text);
    const bool has_national = read_whole_file(national_path, national_text);
    const auto refuse = [&](const std::string& text) {
        log.message(text);
        return PrTierStatus::Refused;
    };
    // Contradictions between the files are refused before any of them is parsed, so the message
    // names the combination and not some line.
    if (has_lists && has_national)
        return refuse(national_path + ": an election has either " + kPrListsFileName + " or " +
                      kPrNationalFileName + ", not both");
    if (has_duals && !has_lists)
        return refuse(duals_path + ": dual candidates need the lists of " + kPrListsFileName);
    if (has_national) {
        PrParse parsed = parse_pr_national(national_text, year);
        if (!parsed.tier)
            return refuse(national_path + ": " + parsed.error);
        tier = std::move(*parsed.tier);
        return PrTierStatus::Loaded;
    }
    if (!has_lists)
        return PrTierStatus::None;
    PrParse parsed = parse_pr_lists(lists_text, year);
    if (!parsed.tier)
        return refuse(lists_path + ": " + parsed.error);
    if (has_duals) {
        // The dual candidates go into the local tier, so a refusal here does not leave the caller
        // with lists that lack them.
        const std::string error = parse_pr_duals(duals_text, election.profile, *parsed.tier);
        if (!error.empty())
            return refuse(duals_path + ": " + error);
    }
    tier = std::move(*parsed.tier);
    return PrTierStatus::Loaded;
}

bool save_pr_tier(const PrTier& tier, const std::string& folder, std::string& error)
{
    // The texts are all made before the first file is written.
    std::vector<std::pair<const char*, std::string>> files;
    if (tier.per_bloc()) {
        files.emplace_back(kPrListsFileName, format_pr_lists(tier));
        // No file is written for an empty set of dual candidates; load_pr_tier accepts lists
        // without one.
        if (!tier.duals.empty())
            files.emplace_back(kPrDualsFileName, format_pr_duals(tier));
    } else {
        files.emplace_back(kPrNationalFileName, format_pr_national(tier));
    }
    // The files are written one by one and the first failure ends the loop, so a failure at the
    // second leaves the first already written.
    for (const auto& [name, text] : files) {
        if (!write_file_atomically(folder + name, text)) {
            error = folder + name + ": cannot be written";
            return false;
        }
    }
    return true;
}

} // namespace quorix
