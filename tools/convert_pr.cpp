// convert_pr: builds the proportional tier of each election (pr_lists.csv,
// pr_duals.csv or pr_national.csv, see data/README.md) from the published
// tables of the raw folder:
//
//   pr/pr_blocs_YEAR.csv            the blocs, their prefectures and seats
//   pr/pr_votes_YEAR.csv            the votes of each list in each bloc
//   pr/pr_seats_YEAR.csv            the official seats of each list in each bloc
//   pr/pr_lists_YEAR.csv            the known lengths of the lists that ran out
//   pr/pr_dual_candidates_YEAR.csv  the dual candidates (2021 on)
//   pr/pr_seats_national.csv        the official seats by party, nationally
//   pr/pr_national_1996_2003.csv    the national votes and seats of 1996 to 2003
//   results_YEAR.csv                the districts' candidates (to place the dual candidates)
//   parties_YEAR.csv                the party codes' short names (2014: the built-in profile)
//
// Usage:
//   convert_pr RAW_FOLDER OUTPUT_FOLDER YEAR
//       one election's files into OUTPUT_FOLDER
//   convert_pr --shipped RAW_FOLDER DATA_FOLDER
//       every election with a proportional tier: DATA_FOLDER/tables/ for 2014,
//       DATA_FOLDER/YEAR/ for the others
//
// Every figure is checked while converting: the lists of the votes and seats
// tables are the same, the seats of each bloc add up to its seats and those of
// each party to its national seats, each dual candidate is a candidate of his
// district in the results with the same votes, and the published counts of
// the lists that ran out (dual candidates, district winners, candidates under
// one tenth, usable length) follow from the lists' candidates. The files are
// read back and must give the same tier.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "data/election_import.h"
#include "data/election_profile.h"
#include "data/pr_tier.h"
#include "data/shipped_elections.h"
#include "data/text_file.h"
#include "data/whole_number.h"

namespace {

using namespace quorix;

// Prints the message and returns false, so a caller can report a problem and leave in one
// expression, as in "return fail(...)" or "check || fail(...)".
bool fail(const std::string& text)
{
    std::fprintf(stderr, "convert_pr: %s\n", text.c_str());
    return false;
}

// A CSV table read by its header's column names.
struct Table
{
    std::string path;
    std::vector<std::string> header;
    // Each row has as many fields as the header, since read_table refuses others; an index found
    // by column() therefore fits every row.
    std::vector<std::vector<std::string>> rows;
    std::vector<int> line_numbers;

    // Gives -1 for a name the header lacks. field() and number_field() use the result as an index
    // unchecked, so a column read through them must be among the needed names given to read_table.
    int column(const std::string& name) const
    {
        const auto at = std::find(header.begin(), header.end(), name);
        return at == header.end() ? -1 : static_cast<int>(at - header.begin());
    }
};

bool read_table(const std::string& path, const std::vector<std::string>& needed, Table& table)
{
    std::string text;
    if (!read_whole_file(path, text))
        return fail("cannot read " + path);
    // A UTF-8 byte order mark would otherwise stay glued to the first header name, and the look-up
    // of that column would fail.
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.erase(0, 3);
    table.path = path;
    size_t start = 0;
    int number = 0;
    while (start < text.size()) {
        // A last line without a newline ends at the end of the text; start then becomes size + 1,
        // which ends the loop.
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        // Counted before empty lines are skipped, so that the numbers in messages are those an
        // editor shows.
        ++number;
        // With CRLF line ends the carriage return would become part of the last field: the last
        // column's name would not match and its numbers would not parse.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        std::vector<std::string> fields = split_csv_line(line);
        if (number == 1) {
            table.header = std::move(fields);
            continue;
        }
        if (fields.size() != table.header.size())
            return fail(path + ":" + std::to_string(number) + ": " + std::to_string(fields.size()) +
                        " fields, the header has " + std::to_string(table.header.size()));
        table.rows.push_back(std::move(fields));
        table.line_numbers.push_back(number);
    }
    // The header's names are checked once here, which lets the readers use field() and
    // number_field() without testing for a missing column.
    for (const std::string& name : needed)
        if (table.column(name) < 0)
            return fail(path + ": no column " + name);
    return true;
}

// A whole number field; false (with a message naming the place) otherwise.
bool number_field(const Table& table, size_t row, const std::string& column, int64_t& value)
{
    const std::string& text = table.rows[row][static_cast<size_t>(table.column(column))];
    // The number is parsed as an int32_t and then widened. Callers can thus compare it with 64-bit
    // sums and cast it back to int32_t without loss. On failure value keeps what it had.
    const std::optional<int32_t> number = whole_number(text);
    if (!number)
        return fail(table.path + ":" + std::to_string(table.line_numbers[row]) + ": " + column + " '" + text +
                    "' is not a whole number");
    value = *number;
    return true;
}

// The reference points into the table, so it is good as long as the table lives and its rows are
// not changed.
const std::string& field(const Table& table, size_t row, const std::string& column)
{
    return table.rows[row][static_cast<size_t>(table.column(column))];
}

// The "path:line: " prefix for messages about a row whose fields were read but do not fit the
// other data.
std::string where(const Table& table, size_t row)
{
    return table.path + ":" + std::to_string(table.line_numbers[row]) + ": ";
}

// Short names of lists that are not shown under their party code's name: the
// lists without a district code, and lists sharing code 9 with other parties.
const std::map<std::string, std::string> kOwnShortNames = {
    {"幸福実現党", "幸福"},
    {"支持政党なし", "支持無"},
    {"新党大地", "大地"},
    {"日本のこころ", "こころ"},
    {"新党改革", "改革"},
    {"新党本質", "本質"},
    {"政権交代によるコロナ対策強化新党", "コロナ"},
    {"新党やまと", "やまと"},
    {"日本第一党", "第一"},
    {"安楽死制度を考える会", "安楽死"},
    {"みんなでつくる党", "つくる"},
    {"日本保守党", "保守"},
    {"社会民主党", "社民"},
    {"国民新党", "国民新"},
};

// The list limits of the elections whose list lengths are not published: the
// usable length each list that ran out had in the official outcome.
struct FixedLength
{
    int32_t year;
    // The bloc's index in PrTier::blocs, counted from 0.
    int32_t bloc;
    // Has to equal the list's name in the votes table exactly; find_list compares whole names.
    const char* list;
    // May be 0, which is a real length and differs from a list whose length is not set at all.
    int32_t usable;
};
constexpr FixedLength kFixedLengths[] = {
    {2005, 4, "自由民主党", 7},
    {2009, 6, "みんなの党", 0},
    {2009, 7, "みんなの党", 0},
    {2009, 7, "民主党", 11},
};

// The years whose dual candidates are published.
bool duals_known(int32_t year)
{
    // This one test steers several steps: whether read_election loads the results, whether convert
    // reads the dual candidates, and how read_lengths fills a list's length. They have to agree,
    // because the later steps use the results without asking whether they are there.
    return year >= 2021;
}

// What the conversion knows of an election beside its proportional tables. The parties are filled
// for each year; profile and results stay empty unless duals_known(year). read_duals and
// count_list_duals dereference results directly, so they may run for those years only.
struct Election
{
    int32_t year = 0;
    std::array<PartyProfile, ElectionProfile::kPartyCodes> parties;
    std::optional<ElectionProfile> profile;  // years with dual candidates
    std::optional<ImportedElection> results; // years with dual candidates
};

bool read_election(const std::string& raw, int32_t year, Election& election)
{
    election.year = year;
    std::string text;
    // The party codes of this year come from the built-in profile, so no parties file is read for
    // it.
    if (year == profile_2014().year) {
        election.parties = profile_2014().parties;
    } else {
        const std::string path = raw + "parties_" + std::to_string(year) + ".csv";
        if (!read_whole_file(path, text))
            return fail("cannot read " + path);
        auto parties = import_parties(text);
        if (!parties.value)
            return fail(path + ":" + parties.error);
        election.parties = *parties.value;
    }
    // For the earlier years the parties are enough: profile and results stay empty, and no results
    // file has to exist.
    if (!duals_known(year))
        return true;
    const std::string path = raw + "results_" + std::to_string(year) + ".csv";
    if (!read_whole_file(path, text))
        return fail("cannot read " + path);
    auto results = import_results(text, year);
    if (!results.value)
        return fail(path + ":" + results.error);
    // Has to come before the next line, which moves the imported results away.
    election.profile = profile_of(*results.value, election.parties, 0, "");
    election.results = std::move(*results.value);
    return true;
}

// Takes the party's short name if the list carries exactly the name its code stands for, otherwise
// looks in kOwnShortNames. A list that shares a code with a differently named party thus does not
// get that party's short name. A name found in neither place stops the conversion. The code must
// already be in range, which code_of sees to.
bool short_name_of(const Election& election, const std::string& name, int32_t code, std::string& short_name)
{
    if (code != kNoPartyCode && election.parties[static_cast<size_t>(code)].name == name) {
        short_name = election.parties[static_cast<size_t>(code)].short_name;
        return true;
    }
    const auto own = kOwnShortNames.find(name);
    if (own == kOwnShortNames.end())
        return fail(std::to_string(election.year) + ": no short name for the list " + name);
    short_name = own->second;
    return true;
}

// An empty field is valid and means a list without a district code; it becomes kNoPartyCode. Other
// text must be a whole number from 0 to kPartyCodes - 1.
bool code_of(const Table& table, size_t row, const std::string& column, int32_t& code)
{
    const std::string& text = field(table, row, column);
    if (text.empty()) {
        code = kNoPartyCode;
        return true;
    }
    int64_t value = 0;
    if (!number_field(table, row, column, value))
        return false;
    // The code is later used as an index into election.parties, so this bound also protects
    // short_name_of.
    if (value < 0 || value >= ElectionProfile::kPartyCodes)
        return fail(where(table, row) + "party code " + text + " out of range");
    code = static_cast<int32_t>(value);
    return true;
}

// The official national seats by list name, where published.
bool national_seats(const std::string& pr, int32_t year, std::map<std::string, int32_t>& seats)
{
    Table table;
    if (!read_table(pr + "pr_seats_national.csv", {"year", "party", "seats"}, table))
        return false;
    for (size_t row = 0; row < table.rows.size(); ++row) {
        // The table holds several elections, and rows of other years are passed over before their
        // seats are parsed. If the year has no row, the map stays empty and the function still
        // succeeds; check_national_seats relies on that.
        if (field(table, row, "year") != std::to_string(year))
            continue;
        int64_t value = 0;
        if (!number_field(table, row, "seats", value))
            return false;
        seats[field(table, row, "party")] = static_cast<int32_t>(value);
    }
    return true;
}

// Appends the blocs in file order. The later steps use bloc_index directly as an index into this
// vector, so blocs must be empty on entry and the numbering is checked row by row.
bool read_blocs(const std::string& pr, int32_t year, std::vector<PrBloc>& blocs)
{
    Table table;
    if (!read_table(pr + "pr_blocs_" + std::to_string(year) + ".csv",
                    {"year", "bloc_index", "bloc_name", "pref_indices", "seats"}, table))
        return false;
    for (size_t row = 0; row < table.rows.size(); ++row) {
        int64_t index = 0, seats = 0;
        if (!number_field(table, row, "bloc_index", index) || !number_field(table, row, "seats", seats))
            return false;
        // The next index must equal the number of blocs read so far: the third row has to carry
        // index 2. A gap, a repeated number or a row of another year is refused.
        if (index != static_cast<int64_t>(blocs.size()) || field(table, row, "year") != std::to_string(year))
            return fail(where(table, row) + "blocs must be numbered from 0 in order, of " +
                        std::to_string(year));
        PrBloc bloc;
        bloc.name = field(table, row, "bloc_name");
        bloc.seats = static_cast<int32_t>(seats);
        const std::string& prefectures = field(table, row, "pref_indices");
        size_t start = 0;
        // With "8 9" the pieces are "8" from 0 to 1 and "9" from 2 to 3; start then becomes 4,
        // past the size 3, and the loop ends. The "<=" makes a trailing blank give one more, empty
        // piece, which goes to whole_number too instead of being dropped silently.
        while (start <= prefectures.size()) {
            size_t end = prefectures.find(' ', start);
            if (end == std::string::npos)
                end = prefectures.size();
            const std::optional<int32_t> k =
                whole_number(std::string_view(prefectures).substr(start, end - start), 0,
                             ElectionProfile::kPrefectures - 1);
            if (!k)
                return fail(where(table, row) + "pref_indices '" + prefectures +
                            "' is not a list of prefecture numbers 0..46 separated by single blanks");
            bloc.prefectures.push_back(*k);
            start = end + 1;
        }
        blocs.push_back(std::move(bloc));
    }
    return true;
}

// The row of each list of the seats table, by bloc and list name; false when
// a list is named twice in its bloc.
bool index_seat_rows(const Table& seats, std::map<std::pair<int64_t, std::string>, size_t>& seat_rows)
{
    for (size_t row = 0; row < seats.rows.size(); ++row) {
        int64_t bloc = 0;
        if (!number_field(seats, row, "bloc_index", bloc))
            return false;
        // insert() leaves an existing entry alone and reports false in second, which is how a
        // repeated list is noticed. Without this check one of the two seat figures would be
        // ignored.
        if (!seat_rows.insert({{bloc, field(seats, row, "party")}, row}).second)
            return fail(where(seats, row) + "a list named twice in its bloc");
    }
    return true;
}

// The official seats of each bloc's lists add up to the bloc's seats.
bool check_bloc_seats(const PrTier& tier)
{
    // A bloc that received no lists sums to 0 and so fails unless its own seats are 0.
    for (const PrBloc& bloc : tier.blocs) {
        int32_t sum = 0;
        for (const PrList& list : bloc.lists)
            sum += list.official_seats;
        if (sum != bloc.seats)
            return fail(std::to_string(tier.year) + " " + bloc.name + ": the lists' seats add up to " +
                        std::to_string(sum) + ", the bloc has " + std::to_string(bloc.seats));
    }
    return true;
}

// The lists of each bloc with their votes, codes and official seats.
bool read_lists(const std::string& pr, const Election& election, PrTier& tier)
{
    // The tier's blocs must have been read before, since each row is matched to its bloc by index
    // and name. The votes table leads: its row order becomes the order of the lists in a bloc,
    // which is the index that DualCandidate::list refers to. The seats table is consulted through
    // seat_rows and may be in another order.
    const std::string year = std::to_string(tier.year);
    Table votes, seats;
    if (!read_table(pr + "pr_votes_" + year + ".csv",
                    {"year", "bloc_index", "bloc_name", "party", "votes", "smd_code"}, votes) ||
        !read_table(pr + "pr_seats_" + year + ".csv",
                    {"year", "bloc_index", "bloc_name", "party", "seats", "smd_code"}, seats))
        return false;
    std::map<std::pair<int64_t, std::string>, size_t> seat_rows;
    if (!index_seat_rows(seats, seat_rows))
        return false;
    // The loop below looks from the votes to the seats and would pass over a list that has seats
    // but no votes row. Comparing the counts first makes such a list show.
    if (seat_rows.size() != votes.rows.size())
        return fail(seats.path + ": " + std::to_string(seat_rows.size()) + " lists, " + votes.path + " has " +
                    std::to_string(votes.rows.size()));
    // Starts below the first index, so that bloc 0 is accepted as the first row's bloc.
    int64_t last_bloc = -1;
    for (size_t row = 0; row < votes.rows.size(); ++row) {
        int64_t bloc_index = 0;
        if (!number_field(votes, row, "bloc_index", bloc_index))
            return false;
        // Rows of one bloc may follow each other, but the index must not go back. The upper bound
        // is tested before the name, because the name test indexes tier.blocs.
        if (field(votes, row, "year") != year || bloc_index < last_bloc ||
            bloc_index >= static_cast<int64_t>(tier.blocs.size()) ||
            field(votes, row, "bloc_name") != tier.blocs[static_cast<size_t>(bloc_index)].name)
            return fail(where(votes, row) + "not a row of a bloc of " + year + " in bloc order");
        last_bloc = bloc_index;
        PrBloc& bloc = tier.blocs[static_cast<size_t>(bloc_index)];
        PrList list;
        list.name = field(votes, row, "party");
        // int64_t{1} makes the shift a 64-bit one; a plain 1 << 50 would not fit an int.
        const auto milli = parse_milli_votes(field(votes, row, "votes"), int64_t{1} << 50);
        if (!milli)
            return fail(where(votes, row) + "votes '" + field(votes, row, "votes") + "'");
        list.votes_milli = *milli;
        // The code has to be read first, because short_name_of decides by it whether the party's
        // short name applies.
        if (!code_of(votes, row, "smd_code", list.code) ||
            !short_name_of(election, list.name, list.code, list.short_name))
            return false;
        const auto seat_row = seat_rows.find({bloc_index, list.name});
        if (seat_row == seat_rows.end())
            return fail(where(votes, row) + list.name + " has no row in " + seats.path);
        int32_t seat_code = 0;
        int64_t official = 0;
        if (!code_of(seats, seat_row->second, "smd_code", seat_code) ||
            !number_field(seats, seat_row->second, "seats", official))
            return false;
        // Two empty code fields agree as well, both being kNoPartyCode.
        if (seat_code != list.code)
            return fail(where(seats, seat_row->second) + "code " + std::to_string(seat_code) + ", " +
                        votes.path + " gives " + std::to_string(list.code));
        list.official_seats = static_cast<int32_t>(official);
        bloc.lists.push_back(std::move(list));
    }
    // The sums make sense only once the last row is in its bloc.
    return check_bloc_seats(tier);
}

// Returns null both for a bloc number out of range and for an unknown name, so callers can pass
// numbers straight from a file. index is written only when the list is found. The pointer goes
// into the bloc's vector and would dangle if lists were added; convert has read all lists before
// the first call.
PrList* find_list(PrTier& tier, int64_t bloc, const std::string& name, int32_t* index = nullptr)
{
    if (bloc < 0 || bloc >= static_cast<int64_t>(tier.blocs.size()))
        return nullptr;
    std::vector<PrList>& lists = tier.blocs[static_cast<size_t>(bloc)].lists;
    for (size_t l = 0; l < lists.size(); ++l) {
        if (lists[l].name == name) {
            if (index)
                *index = static_cast<int32_t>(l);
            return &lists[l];
        }
    }
    return nullptr;
}

// The votes of all the candidates of a district.
int64_t district_total(const std::vector<ImportedCandidate>& candidates)
{
    // Summed in 64 bits, the width in which the published sums are compared.
    int64_t total = 0;
    for (const ImportedCandidate& c : candidates)
        total += c.votes;
    return total;
}

// The list of a dual candidate: the list of bloc `bloc` the row names, his
// prefecture one of the bloc's.
bool place_on_list(const Table& table, size_t row, PrTier& tier, int64_t bloc, DualCandidate& candidate)
{
    // The caller must have set candidate.prefecture already, as it is checked below against the
    // bloc's prefectures.
    candidate.bloc = static_cast<int32_t>(bloc);
    if (!find_list(tier, bloc, field(table, row, "pr_list_party"), &candidate.list))
        return fail(where(table, row) + "no list " + field(table, row, "pr_list_party") + " in bloc " +
                    std::to_string(bloc));
    // Indexing with bloc is fine at this point: find_list has returned a list, so the number is in
    // range.
    const std::vector<int32_t>& prefectures = tier.blocs[static_cast<size_t>(bloc)].prefectures;
    if (std::find(prefectures.begin(), prefectures.end(), candidate.prefecture) == prefectures.end())
        return fail(where(table, row) + "the prefecture is not in bloc " + std::to_string(bloc));
    return true;
}

// Places the published dual candidates in their districts' source tables.
bool read_duals(const std::string& pr, const Election& election, PrTier& tier)
{
    Table table;
    if (!read_table(pr + "pr_dual_candidates_" + std::to_string(tier.year) + ".csv",
                    {"year", "pref_index", "district_no", "candidate_name", "pr_list_party", "pr_bloc_index",
                     "dual", "won_smd", "votes", "district_votes_sum", "dual_below_10pct"},
                    table))
        return false;
    for (size_t row = 0; row < table.rows.size(); ++row) {
        int64_t dual = 0, k = 0, district_no = 0, votes = 0, won = 0, sum = 0, below = 0, bloc = 0;
        if (!number_field(table, row, "dual", dual))
            return false;
        // Candidates who stood in a district only are skipped before their other columns are read,
        // so those may be blank.
        if (dual == 0)
            continue;
        if (!number_field(table, row, "pref_index", k) ||
            !number_field(table, row, "district_no", district_no) ||
            !number_field(table, row, "votes", votes) || !number_field(table, row, "won_smd", won) ||
            !number_field(table, row, "district_votes_sum", sum) ||
            !number_field(table, row, "dual_below_10pct", below) ||
            !number_field(table, row, "pr_bloc_index", bloc))
            return false;
        // The table counts districts from 1, the results key them from 0: district_no 1 of
        // prefecture 12 is looked up as {12, 0}.
        const auto district = election.results->districts.find(
            {static_cast<int32_t>(k), static_cast<int32_t>(district_no - 1)});
        if (district == election.results->districts.end())
            return fail(where(table, row) + "no such district in the results");
        const std::string& name = field(table, row, "candidate_name");
        const std::vector<ImportedCandidate>& candidates = district->second.candidates;
        const auto by_name = std::find_if(candidates.begin(), candidates.end(),
                                          [&](const ImportedCandidate& c) { return c.name == name; });
        if (by_name == candidates.end())
            return fail(where(table, row) + name + " is not a candidate of the district in the results");
        // The votes confirm that the name matched in the results belongs to the person in the
        // table.
        if (by_name->votes != votes)
            return fail(where(table, row) + name + " has " + std::to_string(by_name->votes) +
                        " votes in the results");
        const int64_t district_votes = district_total(candidates);
        // The candidate's index in the district's candidates. Index 0 is taken as the winner, here
        // and in count_list_duals, so both depend on the imported candidates standing in order of
        // votes.
        const auto position = static_cast<int32_t>(by_name - candidates.begin());
        // Three independent checks against the results. For the winner, position 0 with won_smd 0
        // gives true != false and is refused, and so is position 2 with won_smd 1. The one-tenth
        // flag is computed anew from the candidate's votes and the whole district's total.
        if (district_votes != sum || (position == 0) != (won == 1) ||
            below_one_tenth(votes, district_votes) != (below == 1))
            return fail(where(table, row) + name +
                        ": the district's votes, the winner or the one-tenth flag differ "
                        "from the results");
        DualCandidate candidate;
        candidate.prefecture = static_cast<int32_t>(k);
        candidate.district = static_cast<int32_t>(district_no - 1);
        candidate.position = position;
        candidate.name = name;
        // Fills in the bloc and the list; the prefecture it checks was set just above.
        if (!place_on_list(table, row, tier, bloc, candidate))
            return false;
        tier.duals.push_back(std::move(candidate));
    }
    // In the order of their places: district after district, by votes.
    std::sort(tier.duals.begin(), tier.duals.end(), [](const DualCandidate& a, const DualCandidate& b) {
        // std::tie compares the parts from left to right: prefecture 12, district 0, position 3
        // comes before prefecture 12, district 1, position 0.
        return std::tie(a.prefecture, a.district, a.position) <
               std::tie(b.prefecture, b.district, b.position);
    });
    return true;
}

// The usable lengths of the table above for the lists of the tier's year.
bool apply_fixed_lengths(PrTier& tier)
{
    // Years without an entry pass through unchanged. An entry whose list is missing is an error,
    // since it would otherwise have no effect without anyone noticing.
    for (const FixedLength& fixed : kFixedLengths) {
        if (fixed.year != tier.year)
            continue;
        PrList* list = find_list(tier, fixed.bloc, fixed.list);
        if (!list)
            return fail(std::to_string(tier.year) + ": no list " + fixed.list + " in bloc " +
                        std::to_string(fixed.bloc));
        list->length = fixed.usable;
        // Marks the length as already usable. Without the mark the length still contains the dual
        // candidates who won their district or stayed under one tenth.
        list->length_fixed = true;
    }
    return true;
}

// The dual candidates of list `index` of bloc `bloc`: how many, how many won
// their district, and how many of the others have under one tenth of its votes.
void count_list_duals(const Election& election, const PrTier& tier, int64_t bloc, int32_t index,
                      int32_t& found, int32_t& won, int32_t& below)
{
    // Adds to the three counters without resetting them, so the caller has to start them at 0.
    for (const DualCandidate& candidate : tier.duals) {
        if (candidate.bloc != bloc || candidate.list != index)
            continue;
        ++found;
        // at() throws on an unknown district, but read_duals found each candidate's district and
        // position in these same results, so both look-ups succeed.
        const auto& district = election.results->districts.at({candidate.prefecture, candidate.district});
        const int64_t votes = district.candidates[static_cast<size_t>(candidate.position)].votes;
        // A winner is never counted under one tenth as well. Each candidate is thus taken off the
        // list's length at most once in read_lengths.
        if (candidate.position == 0)
            ++won;
        else if (below_one_tenth(votes, district_total(district.candidates)))
            ++below;
    }
}

// The lengths of the lists that ran out, from pr_lists_YEAR.csv (2014 on) or
// the table above (2005, 2009).
bool read_lengths(const std::string& pr, const Election& election, PrTier& tier)
{
    const std::string year = std::to_string(tier.year);
    // Runs for each year with blocs; the entries themselves decide which years are affected.
    if (!apply_fixed_lengths(tier))
        return false;
    // No file of list lengths is read for these years; lists not named in kFixedLengths keep their
    // length unset.
    if (tier.year < 2014)
        return true;
    Table table;
    if (!read_table(pr + "pr_lists_" + year + ".csv",
                    {"year", "bloc_index", "party", "list_len", "dual", "dual_won_smd", "dual_below_10pct",
                     "removed_from_list", "usable_len", "usable_status", "seats"},
                    table))
        return false;
    for (size_t row = 0; row < table.rows.size(); ++row) {
        int64_t bloc = 0, seats = 0;
        if (!number_field(table, row, "bloc_index", bloc) || !number_field(table, row, "seats", seats))
            return false;
        int32_t index = 0;
        PrList* list = find_list(tier, bloc, field(table, row, "party"), &index);
        // The seats are compared for each row, including those whose length is not used, to show
        // that both tables mean the same list.
        if (!list || list->official_seats != seats)
            return fail(where(table, row) + "not a list of the votes table with these seats");
        // Other rows do not state a definite usable length, so the list's length stays unset.
        if (field(table, row, "usable_status") != "exact")
            continue;
        int64_t length = 0, usable = 0, removed = 0;
        if (!number_field(table, row, "list_len", length) || !number_field(table, row, "usable_len", usable))
            return false;
        // An empty field means that nobody was removed, and removed keeps its 0.
        if (!field(table, row, "removed_from_list").empty() &&
            !number_field(table, row, "removed_from_list", removed))
            return false;
        // Without published dual candidates the usable length cannot be derived, so the published
        // figure is stored as it is and marked fixed.
        if (!duals_known(tier.year)) {
            list->length = static_cast<int32_t>(usable);
            list->length_fixed = true;
            continue;
        }
        // The length before the dual candidates are taken off. With list_len 20, 1 removed, 5
        // district winners and 2 under one tenth, 19 is stored and 19 - 5 - 2 = 12 must equal
        // usable_len.
        list->length = static_cast<int32_t>(length - removed);
        // The published counts must follow from the list's dual candidates.
        int64_t dual = 0, won = 0, below = 0;
        if (!number_field(table, row, "dual", dual) || !number_field(table, row, "dual_won_smd", won) ||
            !number_field(table, row, "dual_below_10pct", below))
            return false;
        int32_t found = 0, found_won = 0, found_below = 0;
        count_list_duals(election, tier, bloc, index, found, found_won, found_below);
        // All three counts must match, not just the resulting length, as two wrong counts could
        // cancel each other out: 4 won and 3 under one tenth would also give 12.
        if (found != dual || found_won != won || found_below != below ||
            *list->length - found_won - found_below != usable)
            return fail(where(table, row) + "the list's dual candidates give " + std::to_string(found) +
                        " dual, " + std::to_string(found_won) + " won, " + std::to_string(found_below) +
                        " under one tenth: not the published counts");
    }
    return true;
}

// The seats of each list name added up over the blocs equal the national figures.
bool check_national_seats(const std::string& pr, const PrTier& tier)
{
    std::map<std::string, int32_t> published;
    if (!national_seats(pr, tier.year, published))
        return false;
    // No national figures for this year, so there is nothing to compare and the check passes.
    if (published.empty())
        return true;
    std::map<std::string, int32_t> summed;
    for (const PrBloc& bloc : tier.blocs)
        for (const PrList& list : bloc.lists)
            if (list.official_seats > 0)
                summed[list.name] += list.official_seats;
    // From the national figures to the blocs: finds a party with national seats that has fewer,
    // more or none over the blocs. summed[name] creates a 0 for an unknown name, which then
    // differs from seats. Each of the two loops may add entries to the other map, not to the one
    // it walks through.
    for (const auto& [name, seats] : published)
        if (seats > 0 && summed[name] != seats)
            return fail(std::to_string(tier.year) + " " + name + ": " + std::to_string(summed[name]) +
                        " seats over the blocs, " + std::to_string(seats) + " nationally");
    // The opposite direction: finds a list with seats in the blocs that the national table does
    // not name at all. The first loop cannot see it.
    for (const auto& [name, seats] : summed)
        if (published[name] != seats)
            return fail(std::to_string(tier.year) + " " + name + ": " + std::to_string(seats) +
                        " seats over the blocs, " + std::to_string(published[name]) + " nationally");
    return true;
}

// Fills tier.national for the elections kept by national totals. Their blocs are read as well, but
// just to check the seats; they are not stored in the tier.
bool read_national(const std::string& pr, const Election& election, PrTier& tier)
{
    const std::string year = std::to_string(tier.year);
    Table table;
    if (!read_table(pr + "pr_national_1996_2003.csv", {"year", "party", "votes", "seats", "smd_code"}, table))
        return false;
    for (size_t row = 0; row < table.rows.size(); ++row) {
        // The table covers several elections; rows of the others are skipped before their figures
        // are parsed.
        if (field(table, row, "year") != year)
            continue;
        NationalList list;
        list.name = field(table, row, "party");
        int64_t seats = 0;
        const auto milli = parse_milli_votes(field(table, row, "votes"), int64_t{1} << 50);
        if (!milli)
            return fail(where(table, row) + "votes '" + field(table, row, "votes") + "'");
        list.votes_milli = *milli;
        if (!number_field(table, row, "seats", seats) || !code_of(table, row, "smd_code", list.code) ||
            !short_name_of(election, list.name, list.code, list.short_name))
            return false;
        list.official_seats = static_cast<int32_t>(seats);
        tier.national.push_back(std::move(list));
    }
    std::vector<PrBloc> blocs;
    if (!read_blocs(pr, tier.year, blocs))
        return false;
    int32_t bloc_seats = 0;
    for (const PrBloc& bloc : blocs)
        bloc_seats += bloc.seats;
    // A year without a row in the national table is refused by the first test, even if the seat
    // sums happened to agree.
    if (tier.national.empty() || tier.seats() != bloc_seats)
        return fail(year + ": the national lists have " + std::to_string(tier.seats()) +
                    " seats, the blocs " + std::to_string(bloc_seats));
    return true;
}

// The files read back to the same tier.
bool reads_back(const PrTier& tier, const Election& election)
{
    // Works on the formatted text in memory, before convert saves anything, so a tier that would
    // not survive the round trip leaves the output folder untouched.
    const std::string year = std::to_string(tier.year);
    if (!tier.per_bloc()) {
        const PrParse parsed = parse_pr_national(format_pr_national(tier), tier.year);
        return (parsed.tier && *parsed.tier == tier) ||
               fail(year + ": " + kPrNationalFileName + " does not read back: " + parsed.error);
    }
    PrParse parsed = parse_pr_lists(format_pr_lists(tier), tier.year);
    if (!parsed.tier)
        return fail(year + ": " + kPrListsFileName + " does not read back: " + parsed.error);
    if (!tier.duals.empty()) {
        // The dual candidates are parsed against the tier just read from the lists' text, so the
        // lists have to come first. The profile is present here: duals are filled only for years
        // in which read_election set it.
        const std::string error = parse_pr_duals(format_pr_duals(tier), *election.profile, *parsed.tier);
        if (!error.empty())
            return fail(year + ": " + kPrDualsFileName + " does not read back: " + error);
    }
    // The comparison with the tier comes last, when both the lists and the dual candidates have
    // been read back.
    return *parsed.tier == tier || fail(year + ": the files do not read back to the same tier");
}

// Builds one election's tier in memory, checks it and saves it last, so a failed check writes no
// files. Both folders must end with a separator, because file names are simply appended to them.
bool convert(const std::string& raw, const std::string& out, int32_t year)
{
    const std::string pr = raw + "pr/";
    Election election;
    if (!read_election(raw, year, election))
        return false;
    PrTier tier;
    tier.year = year;
    // Elections before 2005 are kept as national totals, the later ones bloc by bloc.
    if (year < 2005) {
        if (!read_national(pr, election, tier))
            return false;
    } else {
        // The order matters, and || stops at the first failure: read_lists needs the blocs,
        // read_duals needs the lists to place candidates on, and read_lengths counts the
        // candidates read_duals has placed.
        if (!read_blocs(pr, year, tier.blocs) || !read_lists(pr, election, tier) ||
            (duals_known(year) && !read_duals(pr, election, tier)) || !read_lengths(pr, election, tier) ||
            !check_national_seats(pr, tier))
            return false;
    }
    if (!reads_back(tier, election))
        return false;
    std::error_code error;
    // An output folder that already exists is no error; parent folders are created as needed.
    std::filesystem::create_directories(out, error);
    if (error)
        return fail("cannot create " + out + ": " + error.message());
    std::string failure;
    return save_pr_tier(tier, out, failure) || fail(failure);
}

// The years with a proportional tier: every shipped single-member election,
// the built-in 2014 among them, in year order.
std::vector<int32_t> tier_years()
{
    // The built-in election is put in by hand and the shipped ones follow, hence the sort at the
    // end.
    std::vector<int32_t> years = {profile_2014().year};
    for (const ShippedElection& election : shipped_election_list())
        if (election.kind == ElectionKind::SingleMember)
            years.push_back(election.year);
    std::sort(years.begin(), years.end());
    return years;
}

bool convert_shipped(const std::string& raw, const std::string& data)
{
    bool ok = true;
    for (const int32_t year : tier_years()) {
        const std::string folder = year == profile_2014().year ? "tables/" : std::to_string(year) + "/";
        // convert() stands to the left of &&, so it runs for each year even after one has failed.
        // All the problems are then reported in one run, while ok stays false once it has become
        // false.
        ok = convert(raw, data + folder, year) && ok;
    }
    return ok;
}

// Returns the exit status for a wrong call, 2, which differs from the 1 of a failed conversion.
int usage()
{
    std::fprintf(stderr, "usage: convert_pr RAW_FOLDER OUTPUT_FOLDER YEAR\n"
                         "       convert_pr --shipped RAW_FOLDER DATA_FOLDER\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    // Tested first, because both forms have three arguments; otherwise "--shipped" would be taken
    // for the raw folder and the data folder for the year.
    if (args.size() == 3 && args[0] == "--shipped")
        return convert_shipped(with_separator(args[1]), with_separator(args[2])) ? 0 : 1;
    if (args.size() == 3) {
        const int32_t year = whole_number(args[2]).value_or(0); // 0: no election's year
        const std::vector<int32_t> years = tier_years();
        // Refuses text that is not a number, which became 0, as well as years without a
        // proportional tier, before any file is opened.
        if (std::find(years.begin(), years.end(), year) == years.end()) {
            std::fprintf(stderr, "convert_pr: no proportional tier of %s is known\n", args[2].c_str());
            return usage();
        }
        return convert(with_separator(args[0]), with_separator(args[1]), year) ? 0 : 1;
    }
    return usage();
}
