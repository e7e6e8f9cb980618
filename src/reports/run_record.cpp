/*
 * Turns a run's settings into an ordered list of key and value texts, and that list into table
 * comments or chart titles. A record starts in record_of_run, a simulation adds its draws, and
 * run_record_fields decides which fields apply; run_record_header prints them and read_run_record
 * parses them back. Titles are built from the list rather than the record, so a table read back
 * can be titled like a fresh run. The key strings are the link between these steps: a key renamed
 * in one place silently drops out of the titles.
 */
#include "reports/run_record.h"

#include <charconv>

#include "data/election_profile.h"
#include "data/text_format.h"
#include "reports/election_runs.h"
#include "reports/seat_summary.h"
#include "tally/poll.h"
#include "tally/swing.h"

namespace quorix {

namespace {

// The shortest text that reads back as the same value ("2.5", "0.1", "1e-05").
std::string shortest(double value)
{
    char buffer[64];
    // to_chars ignores the locale and writes no terminating zero, hence the string built from the
    // pointer range; the shortest form of a double fits easily in 64 characters.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// Points of a swing with their sign: "+5", "-0.5", "0".
std::string signed_swing(int32_t hundredths)
{
    // Only the plus is added here, so 500 gives "+5" and zero stays bare.
    return (hundredths > 0 ? "+" : "") + format_swing(hundredths);
}

// The first match wins. The pointer refers into `fields` and is good only while that vector is
// unchanged; nullptr means an absent key, unlike a present but empty value.
const std::string* value_of(const std::vector<RecordField>& fields, const char* key)
{
    for (const RecordField& field : fields) {
        if (field.first == key)
            return &field.second;
    }
    return nullptr;
}

} // namespace

std::vector<RecordField> run_record_fields(const RunRecord& record)
{
    std::vector<RecordField> fields;
    fields.emplace_back("election", election_type_name(record.type, record.year));
    fields.emplace_back("type", format_int(record.type));
    fields.emplace_back(record.type == 0 ? "tally" : "method",
                        slot_label(record.type, record.slot, record.fdn));
    fields.emplace_back("yr", shortest(record.yr));
    if (record.type != 0) {
        fields.emplace_back("cv", format_int(record.cv));
        fields.emplace_back("fdn", format_int(record.fdn));
    }
    fields.emplace_back("swing", signed_swing(record.swing));
    if (record.draws) {
        fields.emplace_back("draws", format_int(record.draws->draws));
        fields.emplace_back("noise", shortest(record.draws->noise));
        fields.emplace_back("national_noise", shortest(record.draws->national_noise));
        // The seed is an unsigned 64-bit number and must be printed in full, or the draws could
        // not be repeated.
        fields.emplace_back("seed", std::to_string(record.draws->seed));
    }
    // Only a run with pacts names them: the records of all others stay as they were.
    if (!record.pacts.empty())
        fields.emplace_back("pacts", record.pacts);
    // The poll's text decides for the whole group: with it empty, the list shares, model and error
    // are left out too.
    if (!record.poll.empty()) {
        fields.emplace_back("poll", record.poll);
        if (!record.poll_list.empty())
            fields.emplace_back("poll_list", record.poll_list);
        fields.emplace_back("swing_model", record.swing_model);
        if (record.draws)
            fields.emplace_back("poll_error", shortest(record.poll_error));
    }
    return fields;
}

std::string run_record_header(const RunRecord& record)
{
    std::string header;
    for (const auto& [key, value] : run_record_fields(record))
        header += "# " + key + ": " + value + "\n";
    return header;
}

std::vector<RecordField> read_run_record(const std::vector<std::string>& comment_lines)
{
    std::vector<RecordField> fields;
    for (const std::string& line : comment_lines) {
        // "# key: value"; other comments are no field.
        size_t from = line.find_first_not_of("# ");
        // The first ": " after the key splits the line, so a value may contain colons itself. "#
        // yr: 2.5" has its key at 2 and its colon at 4, giving "yr" and "2.5".
        const size_t colon = line.find(": ", from);
        if (from == std::string::npos || colon == std::string::npos)
            continue;
        fields.emplace_back(line.substr(from, colon - from), line.substr(colon + 2));
    }
    return fields;
}

std::vector<std::string> run_record_title_lines(const std::vector<RecordField>& fields)
{
    std::vector<std::string> lines;
    if (fields.empty())
        return lines;
    // Appends a field only when it is present, with a full-width space between parts, so "tally"
    // and "method" can both be asked for although a record has just one.
    auto part = [&](std::string& line, const char* key, const char* label, const char* unit = "") {
        if (const std::string* value = value_of(fields, key)) {
            if (!line.empty())
                line += "　";
            line += label + *value + unit;
        }
    };
    std::string first;
    part(first, "election", "");
    part(first, "type", "TY=");
    part(first, "tally", "集計タイプ0～");
    part(first, "method", "方式0～");
    part(first, "yr", "Yr=");
    part(first, "cv", "Cv=");
    part(first, "fdn", "Fdn=", "%");
    std::string second;
    part(second, "swing", "スイング", "ポイント");
    part(second, "draws", "N=");
    part(second, "noise", "選挙区SD=");
    part(second, "national_noise", "全国SD=");
    part(second, "seed", "シード=");
    part(second, "pacts", "選挙協力 ");
    std::string third;
    part(third, "poll", "世論調査 ");
    part(third, "poll_list", "比例 ");
    part(third, "swing_model", "モデル ");
    part(third, "poll_error", "調査誤差SD=");
    lines.push_back(first);
    if (!second.empty())
        lines.push_back(second);
    if (!third.empty())
        lines.push_back(third);
    return lines;
}

RunRecord record_of_run(const ElectionProfile& profile, const RunSettings& settings)
{
    RunRecord record;
    record.type = settings.type;
    record.year = profile.year;
    record.slot = settings.slot;
    record.yr = settings.params.yr;
    record.cv = settings.params.cv;
    record.fdn = settings.params.fdn;
    record.swing = settings.swing;
    record.pacts = pacts_record_text(settings.pacts);
    // Without a poll the three texts stay empty, which keeps the poll fields out of the record.
    if (settings.poll.poll) {
        record.poll = settings.poll.poll->text;
        record.poll_list = settings.poll.poll->list_text;
        record.swing_model = swing_model_name(settings.poll.model);
    }
    return record;
}

} // namespace quorix
