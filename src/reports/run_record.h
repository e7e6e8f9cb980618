// What a scenario run was, written with everything saved from it: the
// tables open with it as comment lines, the charts carry it in their titles.
// The record is enough to run the same analysis again (in the window or
// with quorix-batch).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace quorix {

// The draws of a simulation.
struct DrawSettings
{
    int32_t draws = 0;
    double noise = 0.0;          // district swing SD, points
    double national_noise = 0.0; // national swing SD, points
    uint64_t seed = 0;
};

struct RunRecord
{
    int type = -1;
    int year = 0;  // of the election the type is built from (0: the built-in one)
    int slot = -1; // the tally type (type 0) or method run: slots 0..slot are shown
    double yr = 0.0;
    int32_t cv = 0;                    // types 1 and 2
    int32_t fdn = 0;                   // types 1 and 2
    int32_t swing = 0;                 // uniform swing towards the opposition, hundredths of a point
    std::optional<DrawSettings> draws; // a simulation's; none for a single run
    std::string pacts;                 // electoral pacts (pacts_record_text), "" for none
    // A poll's district shares as the batch takes them ("自民=30,中道=20"), ""
    // without one; its own list shares ("" = the district's); its swing model.
    std::string poll;
    std::string poll_list;
    std::string swing_model;
    double poll_error = 0.0; // a simulation around a poll: SD of each named share, points
};

struct ElectionProfile;
struct RunSettings;

// The record of a run of `settings` of an election of `profile`: its type,
// slot, parameters, swing, pacts and poll (no draws: a simulation adds them).
RunRecord record_of_run(const ElectionProfile& profile, const RunSettings& settings);

// A field of the record: its key and its value as text.
using RecordField = std::pair<std::string, std::string>;

// The fields in a fixed order: election ("2014年小→中変換"), type, tally
// (type 0) or method ("5:政党(50%)→選挙区"), yr, cv and fdn (types 1 and 2
// only: type 0 has neither), swing (points with their sign, "+5"), and for a
// simulation draws, noise, national_noise and seed, then pacts when the run
// had electoral pacts ("2,3,4,6; 3>4:82"), and last with a poll poll,
// poll_list (when it has its own list shares), swing_model and, in a
// simulation, poll_error. Reals are written in
// the shortest text that reads back as the same value.
std::vector<RecordField> run_record_fields(const RunRecord& record);

// The record as the comment lines that open a table, one field a line:
// "# election: 2014年小→中変換\n", "# type: 1\n", ... Spreadsheet and data
// frame readers skip them when told that "#" opens a comment (pandas:
// read_csv(path, comment="#"); R: read.csv(path, comment.char = "#")).
std::string run_record_header(const RunRecord& record);

// The fields of the comment lines a table opens with (as run_record_header
// writes them), in order; empty when it has none.
std::vector<RecordField> read_run_record(const std::vector<std::string>& comment_lines);

// The record for a chart's title, in two lines: the election, its type, the
// tally or method and the parameters; then the swing and the draws.
std::vector<std::string> run_record_title_lines(const std::vector<RecordField>& fields);

} // namespace quorix
