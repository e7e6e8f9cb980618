#include "data/source_tables.h"

#include <algorithm>
#include <charconv>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>

#include "data/election_data.h"
#include "data/election_profile.h"
#include "data/log_sink.h"
#include "data/text_file.h"

namespace quorix {
namespace {

constexpr const char* kSdcName = "SDC-1.csv";
constexpr const char* kSdpName = "SDP-1.csv";
constexpr const char* kMdcName = "MDC-1.csv";
constexpr const char* kMdpName = "MDP-1.csv";

// The packed 1993 value holds the seats in its first decimal digit.
constexpr int32_t kMaxPackedSeats = 9;

std::string string_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));

std::string string_printf(const char* format, ...)
{
    char buffer[512];
    va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return length < 0 ? std::string()
                      : std::string(buffer, std::min<size_t>(static_cast<size_t>(length), sizeof buffer - 1));
}

std::string format_int(int32_t value)
{
    return std::to_string(value);
}

bool is_space(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Districts of prefecture k in an election, never beyond the room of its tables.
int districts_of(const ElectionProfile& profile, int k)
{
    return std::clamp(profile.districts[static_cast<size_t>(k)], 0, source_table_districts(profile));
}

// Columns numbered in the header of a district table and in the column line
// of a vote table: as many as the built-in election of the kind has, more
// when an election needs them.
int district_columns(const ElectionProfile& profile)
{
    return source_table_districts(profile);
}

int candidate_columns(const ElectionProfile& profile)
{
    return source_table_candidates(profile);
}

enum class Cell {
    Number,    // a number followed by its comma (or, with the comma missing, a line break)
    NotNumber, // anything else up to the next comma; reads as 0
    TooLarge,  // a number beyond what the value type holds
    End,       // nothing left in the file: the file was cut
};

// Reads a source table the way the files are laid out: a line break in a
// pattern matches any run of white space (so LF and CR LF files read alike),
// "%s" takes a run of non-white bytes, and a number must be followed directly
// by its comma. The file's bytes are scanned as they are: numbers, commas and
// white space are ASCII, and no byte of a two-byte code page 932 character
// takes one of those values, so the names need no decoding. The same holds for
// UTF-8, so a file saved in UTF-8 reads the same numbers; the byte-order mark
// such a file may begin with is skipped, else it would take the header's place.
class TableScanner
{
public:
    explicit TableScanner(std::string bytes) : bytes_(std::move(bytes))
    {
        if (bytes_.compare(0, 3, "\xEF\xBB\xBF") == 0)
            pos_ = 3;
    }

    void skip_space()
    {
        while (pos_ < bytes_.size() && is_space(bytes_[pos_]))
            ++pos_;
    }

    // "\n%s": a header or a name, read and dropped.
    void skip_token()
    {
        skip_space();
        while (pos_ < bytes_.size() && !is_space(bytes_[pos_]))
            ++pos_;
    }

    // A literal character, left in place when it does not match.
    bool literal(char c)
    {
        if (pos_ < bytes_.size() && bytes_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }

    // "%d,". value is set in every case (0 unless a number was read); text is
    // the cell as written, for messages.
    Cell int_cell(int64_t& value, std::string& text)
    {
        value = 0;
        size_t end = 0;
        if (!begin_cell(text, end))
            return Cell::End;
        if (ends_cell(end) && parse_integer(text, value)) {
            pos_ = bytes_[end] == ',' ? end + 1 : end;
            return value < INT32_MIN || value > INT32_MAX ? Cell::TooLarge : Cell::Number;
        }
        value = 0;
        skip_bad_cell();
        return Cell::NotNumber;
    }

    // "%lg,".
    Cell real_cell(double& value, std::string& text)
    {
        value = 0.0;
        size_t end = 0;
        if (!begin_cell(text, end))
            return Cell::End;
        bool out_of_range = false;
        if (ends_cell(end) && parse_real(text, value, out_of_range)) {
            pos_ = bytes_[end] == ',' ? end + 1 : end;
            return out_of_range ? Cell::TooLarge : Cell::Number;
        }
        value = 0.0;
        skip_bad_cell();
        return Cell::NotNumber;
    }

    // "\n%d,": a row label; -1 when none can be read (no label is negative).
    int32_t label()
    {
        int64_t value = 0;
        std::string text;
        switch (int_cell(value, text)) {
        case Cell::Number:
            return static_cast<int32_t>(value);
        case Cell::TooLarge:
            return value < 0 ? INT32_MIN : INT32_MAX;
        default:
            return -1;
        }
    }

    // A value that is read and dropped (column numbers, row labels of the
    // vote files: nothing compares them).
    void skip_cell()
    {
        int64_t value = 0;
        std::string text;
        int_cell(value, text);
    }

private:
    // Skips the white space before a cell and finds where its text ends (the
    // next comma or white space). False at the end of the file, and for a
    // cell that runs into the end of the file: every line of a whole file
    // ends with a comma, so the file was cut inside that cell.
    bool begin_cell(std::string& text, size_t& end)
    {
        skip_space();
        if (pos_ >= bytes_.size()) {
            text.clear();
            return false;
        }
        end = pos_;
        while (end < bytes_.size() && bytes_[end] != ',' && !is_space(bytes_[end]))
            ++end;
        text.assign(bytes_, pos_, end - pos_);
        if (end == bytes_.size()) {
            pos_ = end;
            return false;
        }
        return true;
    }

    // What may follow a number: its comma, or a line break when the comma at the
    // end of a row is missing (a spreadsheet that drops trailing commas); the
    // number then keeps its value, as "%d," reads it. Blanks before a comma do not.
    bool ends_cell(size_t end) const
    {
        for (size_t i = end; i < bytes_.size(); ++i) {
            if (bytes_[i] == ',')
                return i == end;
            if (bytes_[i] == '\n' || bytes_[i] == '\r')
                return true;
            if (!is_space(bytes_[i]))
                return false;
        }
        return true;
    }

    // A cell that is not a number: the reading goes on after its comma. A line
    // break ends it too, so a bad last cell cannot swallow the next line.
    void skip_bad_cell()
    {
        while (pos_ < bytes_.size() && bytes_[pos_] != ',' && bytes_[pos_] != '\n' && bytes_[pos_] != '\r')
            ++pos_;
        literal(',');
    }

    // Optional sign and at least one digit, nothing else. The magnitude stops
    // growing far beyond the int32 range, so any length of digits is safe.
    static bool parse_integer(std::string_view text, int64_t& value)
    {
        size_t i = 0;
        bool negative = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            negative = text[i] == '-';
            ++i;
        }
        if (i == text.size())
            return false;
        int64_t magnitude = 0;
        for (; i < text.size(); ++i) {
            if (text[i] < '0' || text[i] > '9')
                return false;
            if (magnitude < (int64_t{1} << 40))
                magnitude = magnitude * 10 + (text[i] - '0');
        }
        value = negative ? -magnitude : magnitude;
        return true;
    }

    // A decimal real number (as "%lg" reads it, optional sign), the whole cell.
    // from_chars ignores the process locale, so "." is always the point.
    static bool parse_real(std::string_view text, double& value, bool& out_of_range)
    {
        if (!text.empty() && text[0] == '+') {
            text.remove_prefix(1);
            if (!text.empty() && (text[0] == '+' || text[0] == '-'))
                return false;
        }
        if (text.empty())
            return false;
        const auto [ptr, error] =
            std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
        if (ptr != text.data() + text.size())
            return false;
        if (error == std::errc::result_out_of_range) {
            out_of_range = true;
            return true;
        }
        return error == std::errc();
    }

    std::string bytes_;
    size_t pos_ = 0;
};

// "%lg": six significant digits, "." whatever the process locale.
std::string format_lg(double value)
{
    char buffer[64];
    const auto [end, error] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    return error == std::errc() ? std::string(buffer, end) : std::string("0");
}

// --- Messages of refused content: file, prefecture, district (from 1), and
// the candidate slot (from 1) where one is concerned.

std::string place(const char* file, int k, int d)
{
    return string_printf("%s: %d:%s 第%d区", file, k, short_name(prefecture_names[k]).c_str(), d + 1);
}

std::string place(const char* file, int k, int d, int c)
{
    return place(file, k, d) + string_printf(" 候補%d", c + 1);
}

const char* stop_text(bool saving)
{
    return saving ? "。保存を中止しました" : "。読み込みを中止しました";
}

std::string count_message(const char* file, int k, int d, const std::string& count, int most, bool saving)
{
    return place(file, k, d) + "の候補者数 " + count + string_printf(" は 0～%d の範囲外です", most) +
           stop_text(saving);
}

std::string packed_value_message(int k, int d, const std::string& value, int most)
{
    return place(kMdcName, k, d) + "の値 " + value +
           string_printf(" は範囲外です（候補者数は 0～%d）", most) + stop_text(false);
}

std::string seats_message(int k, int d, int32_t seats)
{
    return place(kMdcName, k, d) +
           string_printf("の定数 %d は 0～%d の範囲外です。書き込むと読み戻せない値のため", seats,
                         kMaxPackedSeats) +
           "、保存を中止しました";
}

std::string vote_message(const char* file, int k, int d, int c, const std::string& votes)
{
    return place(file, k, d, c) + "の得票数 " + votes +
           " は扱える範囲（-2147483648～2147483647）を超えています" + stop_text(false);
}

std::string negative_vote_message(const char* file, int k, int d, int c, const std::string& votes,
                                  bool saving)
{
    return place(file, k, d, c) + "の得票数 " + votes + " は負の値です" + stop_text(saving);
}

std::string vote_sum_message(const char* file, int k, int d, int c, bool saving)
{
    return place(file, k, d, c) +
           string_printf(
               "までの得票数の合計が上限 %lld を超えています（ボルダ化の得点が整数の範囲に収まりません）",
               static_cast<long long>(kMaxVoteTotal)) +
           stop_text(saving);
}

std::string party_message(const char* file, int k, int d, int c, const std::string& party, bool saving)
{
    return place(file, k, d, c) + "の政党番号 " + party +
           string_printf(" は 0～%d の範囲外です", kParties - 1) + stop_text(saving);
}

// A value the file ends before: a cut file is refused rather than read as zeros.
std::string cut_message(const std::string& where, const char* value_name)
{
    return where + "の" + value_name + "がありません（ファイルが途中で終わっています）" + stop_text(false);
}

TableStatus refuse(LogSink& log, const std::string& text)
{
    log.message(text);
    return TableStatus::Refused;
}

// The table a load writes, as it was before: content that is refused leaves
// the table as it was. (A row label that does not match keeps the rows read
// before it: the start-up's message then names the file to put right.)
template <class Table> class TableBackup
{
public:
    explicit TableBackup(Table& table) : table_(table), copy_(table) {}
    TableStatus refuse(LogSink& log, const std::string& text) const
    {
        table_ = copy_;
        return quorix::refuse(log, text);
    }

private:
    Table& table_;
    Table copy_;
};

bool open_table(const std::string& folder, const char* name, const char* failure_suffix, std::string& bytes,
                LogSink& log)
{
    if (read_whole_file(folder + name, bytes))
        return true;
    log.message(std::string(name) + failure_suffix);
    return false;
}

// Writes through a temporary file and a rename: a failed save leaves the
// previous file as it was.
TableStatus write_table(const std::string& folder, const char* name, const TextFileWriter& writer,
                        LogSink& log)
{
    if (writer.save(folder + name))
        return TableStatus::Ok;
    log.message(std::string(name) + " notFound");
    return TableStatus::NotFound;
}

bool adds_beyond_vote_total(int64_t& sum, int64_t value)
{
    sum += value;
    return sum > kMaxVoteTotal;
}

// Reads the row label of prefecture k; on a mismatch shows "2,(k,dm)=(k,label)".
bool row_label_matches(TableScanner& in, int k, LogSink& log)
{
    const int32_t label = in.label();
    if (label == k)
        return true;
    log.message(string_printf("2,(k,dm)=(%d,%d)", k, label));
    return false;
}

// --- SDC-1.csv

TableStatus load_sdc(const std::string& folder, LoadedTables& ed, LogSink& log)
{
    std::string bytes;
    if (!open_table(folder, kSdcName, " not loaded", bytes, log))
        return TableStatus::NotFound;
    const ElectionProfile& profile = ed.sd_profile;
    const int32_t most = profile.max_candidates;
    const TableBackup backup(ed.sd_candidates);
    TableScanner in(std::move(bytes));
    in.skip_token(); // "\n%s,": the header line, never compared
    in.literal(',');
    int32_t districts = 0;
    int32_t candidates = 0;
    for (int k = 0; k < kPrefectures; ++k) {
        districts += districts_of(profile, k);
        if (!row_label_matches(in, k, log))
            return TableStatus::Refused;
        for (int d = 0; d < districts_of(profile, k); ++d) {
            int64_t value = 0;
            std::string text;
            const Cell cell = in.int_cell(value, text);
            if (cell == Cell::End)
                return backup.refuse(log, cut_message(place(kSdcName, k, d), "候補者数"));
            // No district of the election has more candidates than its profile allows.
            if (cell == Cell::TooLarge || value < 0 || value > most)
                return backup.refuse(log, count_message(kSdcName, k, d, text, most, false));
            ed.sd_candidates[k][d] = static_cast<int32_t>(value);
            candidates += static_cast<int32_t>(value);
        }
    }
    ed.total_districts[0] = districts;
    ed.total_seats[0] = districts; // one seat per single-member district
    ed.total_candidates[0] = candidates;
    return TableStatus::Ok;
}

TableStatus save_sdc(const std::string& folder, const LoadedTables& ed, LogSink& log)
{
    const ElectionProfile& profile = ed.sd_profile;
    const int32_t most = profile.max_candidates;
    for (int k = 0; k < kPrefectures; ++k) {
        for (int d = 0; d < districts_of(profile, k); ++d) {
            const int32_t count = ed.sd_candidates[k][d];
            if (count < 0 || count > most)
                return refuse(log, count_message(kSdcName, k, d, format_int(count), most, true));
        }
    }
    TextFileWriter out;
    out.put("\n,");
    for (int column = 1; column <= district_columns(profile); ++column)
        out.printf("%d,", column);
    for (int k = 0; k < kPrefectures; ++k) {
        out.printf("\n%d,", k);
        for (int d = 0; d < districts_of(profile, k); ++d)
            out.printf("%d,", ed.sd_candidates[k][d]);
    }
    return write_table(folder, kSdcName, out, log);
}

// --- MDC-1.csv: candidates + seats / 10 packed in one real number

TableStatus load_mdc(const std::string& folder, LoadedTables& ed, LogSink& log)
{
    std::string bytes;
    if (!open_table(folder, kMdcName, " notFound", bytes, log))
        return TableStatus::NotFound;
    const ElectionProfile& profile = ed.md_profile;
    const int32_t most = profile.max_candidates;
    const TableBackup backup(ed.md_districts);
    TableScanner in(std::move(bytes));
    in.skip_token();
    in.literal(',');
    int32_t districts = 0;
    int32_t seats_sum = 0;
    int32_t candidates_sum = 0;
    for (int k = 0; k < kPrefectures; ++k) {
        districts += districts_of(profile, k);
        if (!row_label_matches(in, k, log))
            return TableStatus::Refused;
        for (int d = 0; d < districts_of(profile, k); ++d) {
            double value = 0.0;
            std::string text;
            const Cell cell = in.real_cell(value, text);
            if (cell == Cell::End)
                return backup.refuse(log, cut_message(place(kMdcName, k, d), "値"));
            // The whole part is the candidate count, 0 to the profile's most.
            // (Also refuses NaN, infinities and negatives, including -0.5,
            // whose seat digit would come out negative.)
            if (cell == Cell::TooLarge || !(value >= 0.0 && value < most + 1.0))
                return backup.refuse(log, packed_value_message(k, d, text, most));
            const int32_t candidates = static_cast<int32_t>(value);
            const double seat_digit = (value - candidates) * 10.0;
            const int32_t seats = static_cast<int32_t>(seat_digit + 0.5); // half away from zero
            ed.md_districts[k][d] = MdDistrict{seats, candidates};
            seats_sum += seats;
            candidates_sum += candidates;
        }
    }
    ed.total_districts[2] = districts;
    ed.total_seats[2] = seats_sum;
    ed.total_candidates[2] = candidates_sum;
    return TableStatus::Ok;
}

TableStatus save_mdc(const std::string& folder, const LoadedTables& ed, LogSink& log)
{
    const ElectionProfile& profile = ed.md_profile;
    const int32_t most = profile.max_candidates;
    for (int k = 0; k < kPrefectures; ++k) {
        for (int d = 0; d < districts_of(profile, k); ++d) {
            const MdDistrict& district = ed.md_districts[k][d];
            if (district.candidates < 0 || district.candidates > most)
                return refuse(log,
                              count_message(kMdcName, k, d, format_int(district.candidates), most, true));
            // Ten or more seats would spill into the candidate count.
            if (district.seats < 0 || district.seats > kMaxPackedSeats)
                return refuse(log, seats_message(k, d, district.seats));
        }
    }
    TextFileWriter out;
    out.put("\nMDC-1,");
    for (int column = 0; column < district_columns(profile); ++column)
        out.printf("%d,", column);
    for (int k = 0; k < kPrefectures; ++k) {
        out.printf("\n%d,", k);
        for (int d = 0; d < districts_of(profile, k); ++d) {
            const MdDistrict& district = ed.md_districts[k][d];
            const double packed = static_cast<double>(district.seats) * 0.1 + district.candidates;
            out.put(format_lg(packed) + ",");
        }
    }
    return write_table(folder, kMdcName, out, log);
}

// --- SDP-1.csv and MDP-1.csv: blocks of prefectures, a votes line and a party
// line per district. The two files differ in their names and sizes only.

struct VoteFile
{
    const char* name;
    const char* header; // written after the first line break
    bool header_comma;  // the loader reads the header and names with "%s,"
};

constexpr VoteFile kSdp{kSdpName, "SPD-1,TY=,", false};
constexpr VoteFile kMdp{kMdpName, "MPD-1,", true};

// Accessors to the two tables, so one loader and one saver serve both; Ed is
// LoadedTables for a load and const LoadedTables for a save.
template <class Ed> struct SdTable
{
    Ed& ed;
    const ElectionProfile& profile() const { return ed.sd_profile; }
    int32_t candidates(int k, int d) const { return ed.sd_candidates[k][d]; }
    auto& votes(int k, int d, int c) { return ed.sd_votes[k][d][c].votes; }
    auto& party(int k, int d, int c) { return ed.sd_votes[k][d][c].party; }
    auto& all() { return ed.sd_votes; }
    auto& total() { return ed.total_votes[0]; }
};

template <class Ed> struct MdTable
{
    Ed& ed;
    const ElectionProfile& profile() const { return ed.md_profile; }
    int32_t candidates(int k, int d) const { return ed.md_districts[k][d].candidates; }
    auto& votes(int k, int d, int c) { return ed.md_votes[k][d][c].votes; }
    auto& party(int k, int d, int c) { return ed.md_votes[k][d][c].party; }
    auto& all() { return ed.md_votes; }
    auto& total() { return ed.total_votes[2]; }
};

// The lines before a prefecture's districts: its name and the column numbers.
void skip_prefecture_header(TableScanner& in, const VoteFile& file, const ElectionProfile& profile)
{
    in.skip_token(); // the prefecture name
    if (file.header_comma)
        in.literal(',');
    in.skip_space();
    if (in.literal(','))
        in.literal(',');
    for (int column = 0; column < candidate_columns(profile); ++column)
        in.skip_cell(); // the column numbers
}

// Reads one line of district (k, d): its two row labels (d, then 0 for the
// votes or 1 for the parties), then n cells, each handed to take(c, cell,
// value, text), which returns the refusal's message or nothing. A line cut
// short is refused as lacking its `value_name`.
template <class Take>
std::optional<std::string> read_district_line(TableScanner& in, const VoteFile& file, int k, int d, int32_t n,
                                              const char* value_name, Take take)
{
    in.skip_cell();
    in.skip_cell();
    for (int c = 0; c < n; ++c) {
        int64_t value = 0;
        std::string text;
        const Cell cell = in.int_cell(value, text);
        if (cell == Cell::End)
            return cut_message(place(file.name, k, d, c), value_name);
        if (std::optional<std::string> refused = take(c, cell, value, text))
            return refused;
    }
    return std::nullopt;
}

// Reads the votes line and the party line of district (k, d), adding the
// votes to `sum`; the refusal's message when its count or a cell is refused.
template <class Table>
std::optional<std::string> read_district_lines(TableScanner& in, const VoteFile& file, Table& table, int k,
                                               int d, int64_t& sum)
{
    // A count of 0 or less gives empty lines; more than the profile
    // allows can only come from the district table itself.
    const int32_t n = table.candidates(k, d);
    const int32_t most = table.profile().max_candidates;
    if (n > most)
        return count_message(file.name, k, d, format_int(n), most, false);
    const auto take_votes = [&](int c, Cell cell, int64_t value,
                                const std::string& text) -> std::optional<std::string> {
        if (cell == Cell::TooLarge)
            return vote_message(file.name, k, d, c, text);
        // A vote count below 0 would pass for the ordering's marker of
        // an excluded candidate (-1) and upset the Borda shares.
        if (value < 0)
            return negative_vote_message(file.name, k, d, c, text, false);
        if (adds_beyond_vote_total(sum, value))
            return vote_sum_message(file.name, k, d, c, false);
        table.votes(k, d, c) = static_cast<int32_t>(value);
        return std::nullopt;
    };
    const auto take_party = [&](int c, Cell cell, int64_t value,
                                const std::string& text) -> std::optional<std::string> {
        // Party codes index the party tables everywhere.
        if (cell == Cell::TooLarge || value < 0 || value >= kParties)
            return party_message(file.name, k, d, c, text, false);
        table.party(k, d, c) = static_cast<int32_t>(value);
        return std::nullopt;
    };
    if (std::optional<std::string> refused = read_district_line(in, file, k, d, n, "得票数", take_votes))
        return refused;
    return read_district_line(in, file, k, d, n, "政党番号", take_party);
}

template <class Table>
TableStatus load_votes(const std::string& folder, const VoteFile& file, Table table, LogSink& log)
{
    std::string bytes;
    if (!open_table(folder, file.name, " notFound", bytes, log))
        return TableStatus::NotFound;
    const ElectionProfile& profile = table.profile();
    const TableBackup backup(table.all());
    TableScanner in(std::move(bytes));
    in.skip_token(); // the header, never compared
    if (file.header_comma)
        in.literal(',');
    int64_t sum = 0;
    for (int k = 0; k < kPrefectures; ++k) {
        skip_prefecture_header(in, file, profile);
        for (int d = 0; d < districts_of(profile, k); ++d) {
            if (std::optional<std::string> refused = read_district_lines(in, file, table, k, d, sum))
                return backup.refuse(log, *refused);
        }
    }
    table.total() = static_cast<int32_t>(sum);
    return TableStatus::Ok;
}

template <class Table>
TableStatus save_votes(const std::string& folder, const VoteFile& file, Table table, LogSink& log)
{
    // Only what the loader accepts is written, so the file always reads back.
    const ElectionProfile& profile = table.profile();
    const int32_t most = profile.max_candidates;
    int64_t sum = 0;
    for (int k = 0; k < kPrefectures; ++k) {
        for (int d = 0; d < districts_of(profile, k); ++d) {
            const int32_t n = table.candidates(k, d);
            if (n > most)
                return refuse(log, count_message(file.name, k, d, format_int(n), most, true));
            for (int c = 0; c < n; ++c) {
                const int32_t party = table.party(k, d, c);
                if (party < 0 || party >= kParties)
                    return refuse(log, party_message(file.name, k, d, c, format_int(party), true));
                const int32_t votes = table.votes(k, d, c);
                if (votes < 0)
                    return refuse(log, negative_vote_message(file.name, k, d, c, format_int(votes), true));
                if (adds_beyond_vote_total(sum, votes))
                    return refuse(log, vote_sum_message(file.name, k, d, c, true));
            }
        }
    }
    TextFileWriter out;
    out.put("\n");
    out.put(file.header);
    for (int k = 0; k < kPrefectures; ++k) {
        out.put("\n" + prefecture_names[k]);
        out.put("\n,,");
        for (int column = 1; column <= candidate_columns(profile); ++column)
            out.printf("%d,", column);
        for (int d = 0; d < districts_of(profile, k); ++d) {
            const int32_t n = table.candidates(k, d);
            out.printf("\n%d,%d,", d, 0);
            for (int c = 0; c < n; ++c)
                out.printf("%d,", table.votes(k, d, c));
            out.printf("\n%d,%d,", d, 1);
            for (int c = 0; c < n; ++c)
                out.printf("%d,", table.party(k, d, c));
        }
    }
    return write_table(folder, file.name, out, log);
}

} // namespace

const char* table_file_name(TableKind kind)
{
    switch (kind) {
    case TableKind::SDC:
        return kSdcName;
    case TableKind::SDP:
        return kSdpName;
    case TableKind::MDC:
        return kMdcName;
    case TableKind::MDP:
        return kMdpName;
    }
    return "";
}

TableStatus load_table(TableKind kind, const std::string& folder, LoadedTables& ed, LogSink& log)
{
    switch (kind) {
    case TableKind::SDC:
        return load_sdc(folder, ed, log);
    case TableKind::SDP:
        return load_votes(folder, kSdp, SdTable<LoadedTables>{ed}, log);
    case TableKind::MDC:
        return load_mdc(folder, ed, log);
    case TableKind::MDP:
        return load_votes(folder, kMdp, MdTable<LoadedTables>{ed}, log);
    }
    return TableStatus::NotFound;
}

TableStatus save_table(TableKind kind, const std::string& folder, const LoadedTables& ed, LogSink& log)
{
    switch (kind) {
    case TableKind::SDC:
        return save_sdc(folder, ed, log);
    case TableKind::SDP:
        return save_votes(folder, kSdp, SdTable<const LoadedTables>{ed}, log);
    case TableKind::MDC:
        return save_mdc(folder, ed, log);
    case TableKind::MDP:
        return save_votes(folder, kMdp, MdTable<const LoadedTables>{ed}, log);
    }
    return TableStatus::NotFound;
}

} // namespace quorix
