/*
 * Feeds arbitrary bytes to one source-table loader and aborts the process when a rule about the
 * outcome is broken. The bytes become a file in a private temporary folder, and a dialog that
 * already holds the shipped tables loads that file. A refused load is compared with a snapshot
 * taken beforehand; an accepted one is checked for ranges and totals, saved, loaded into a second
 * dialog and compared. Vote tables that pass are then run through the election types built on
 * them. The dialog's working folder decides where each load or save goes, so it is switched
 * between the shipped, input and output folders in a fixed order.
 */
#include "harness.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "app/dialog_runs.h"
#include "app/quorix_dlg.h"
#include "app/tally_command.h"
#include "data/election_data.h"
#include "data/source_tables.h"
#include "drivers/scripted_window.h"
#include "tally/single_member.h"
#include "ui/controls.h"

#ifndef QUORIX_SOURCE_DIR
#error "QUORIX_SOURCE_DIR must name the source tree"
#endif

namespace quorix::fuzz {
namespace {

struct Folder
{
    std::string path;
    Folder()
    {
        // mkdtemp overwrites the six X characters in place, so it needs a writable string;
        // afterwards the pattern holds the real folder name.
        std::string pattern = (std::filesystem::temp_directory_path() / "quorix-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            fail("cannot create a temporary folder");
        path = pattern + "/";
    }
    ~Folder()
    {
        // The overload with an error code does not throw on a file system error, which matters in
        // a destructor: an exception leaving it would end the program.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

// The lead byte gives the length of the sequence, and each byte after it must have the form
// 10xxxxxx. For E3 81 82 the lead E3 gives length 3, and 81 and 82 masked with C0 both give 80, so
// the text passes. The leads 80 to C1 and F5 to FF are refused at once. An empty text is valid.
bool valid_utf8(const std::string& text)
{
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        size_t length = 0;
        if (lead < 0x80)
            length = 1;
        else if (lead >= 0xC2 && lead <= 0xDF)
            length = 2;
        else if (lead >= 0xE0 && lead <= 0xEF)
            length = 3;
        else if (lead >= 0xF0 && lead <= 0xF4)
            length = 4;
        else
            return false;
        // A sequence cut off by the end of the text is refused here, before the loop below would
        // read past it.
        if (i + length > text.size())
            return false;
        for (size_t j = 1; j < length; ++j) {
            if ((static_cast<unsigned char>(text[i + j]) & 0xC0) != 0x80)
                return false;
        }
        i += length;
    }
    return true;
}

// One loader (mode 0) or saver (mode 1) on a dialog's tables and working
// folder, its messages shown in the dialog's window: 0 done, -1 the file
// could not be opened or written, -2 the content was refused.
template <TableKind Kind> int table_io(CQuorixDlg& dlg, int mode)
{
    MessageBoxLog log(dlg.win);
    const TableStatus status = mode == 0 ? load_table(Kind, dlg.working_folder, dlg.ed, log)
                                         : save_table(Kind, dlg.working_folder, dlg.ed, log);
    return status == TableStatus::Ok ? 0 : status == TableStatus::NotFound ? -1 : -2;
}

using FileIo = int (*)(CQuorixDlg&, int);

// Ties a table to the file name its loader expects in the working folder and to the function that
// loads or saves it.
struct TableInfo
{
    const char* name;
    FileIo io;
    FileIo prerequisite; // district table loaded first (vote tables), or null
};

TableInfo info(Table table)
{
    switch (table) {
    case Table::Sdc:
        return {"SDC-1.csv", table_io<TableKind::SDC>, nullptr};
    case Table::Sdp:
        return {"SDP-1.csv", table_io<TableKind::SDP>, table_io<TableKind::SDC>};
    case Table::Mdc:
        return {"MDC-1.csv", table_io<TableKind::MDC>, nullptr};
    case Table::Mdp:
        return {"MDP-1.csv", table_io<TableKind::MDP>, table_io<TableKind::MDC>};
    }
    // Reached only for a value outside the enumeration. fail does not return, so no return value
    // is needed here.
    fail("unknown table");
}

// The window is declared before the dialog because the dialog is built on it and keeps using it;
// members are destroyed in reverse order, so the window outlives the dialog.
struct Session
{
    ScriptedWindow win;
    std::unique_ptr<CQuorixDlg> dlg = std::make_unique<CQuorixDlg>(win);
    ElectionData& ed() { return dlg->ed; }
};

// A session with the shipped district table loaded when the table needs one.
// With loaded_already, the shipped table itself is loaded too, so that a load
// of the input is seen to keep or replace what the table held.
std::unique_ptr<Session> prepared_session(const TableInfo& table, bool loaded_already)
{
    auto s = std::make_unique<Session>();
    s->dlg->working_folder = shipped_folder();
    // The district table goes first: it gives the candidate counts by which the votes are later
    // summed and compared.
    if (table.prerequisite)
        QUORIX_FUZZ_CHECK(table.prerequisite(*s->dlg, 0) == 0);
    if (loaded_already)
        QUORIX_FUZZ_CHECK(table.io(*s->dlg, 0) == 0);
    // The shipped tables must load without a message. This also means that boxes found after the
    // next load come from that load alone.
    QUORIX_FUZZ_CHECK(s->win.boxes.empty());
    return s;
}

// Districts of prefecture k in the single-member tables, which follow the 2014 profile. The checks
// use it as the bound of the cells in use, which may be fewer than kSdMaxDistricts.
int sd_districts(int k)
{
    return profile_2014().districts[static_cast<size_t>(k)];
}

// The same bound for the multi-member tables, which follow the 1993 profile.
int md_districts(int k)
{
    return profile_1993().districts[static_cast<size_t>(k)];
}

// Every value of the table lies where the rest of the program can index with it.
void check_ranges(Table table, const ElectionData& ed)
{
    // The loops run over the full capacity of the arrays, not only the districts of the profile,
    // so a value written outside the used part is checked too.
    for (int k = 0; k < kPrefectures; ++k) {
        switch (table) {
        case Table::Sdc:
            for (int d = 0; d < kSdMaxDistricts; ++d)
                QUORIX_FUZZ_CHECK(ed.sd_candidates[k][d] >= 0 && ed.sd_candidates[k][d] <= kSdMaxCandidates);
            break;
        case Table::Mdc:
            for (int d = 0; d < kMdMaxDistricts; ++d) {
                const MdDistrict& district = ed.md_districts[k][d];
                QUORIX_FUZZ_CHECK(district.candidates >= 0 && district.candidates <= kMdMaxCandidates);
                QUORIX_FUZZ_CHECK(district.seats >= 0 && district.seats <= 10);
            }
            break;
        case Table::Sdp:
            for (int d = 0; d < kSdMaxDistricts; ++d) {
                for (const SdVote& vote : ed.sd_votes[k][d])
                    QUORIX_FUZZ_CHECK(vote.votes >= 0 && vote.party >= 0 && vote.party < kParties);
            }
            break;
        case Table::Mdp:
            for (int d = 0; d < kMdMaxDistricts; ++d) {
                for (const MdVote& vote : ed.md_votes[k][d])
                    QUORIX_FUZZ_CHECK(vote.votes >= 0 && vote.party >= 0 && vote.party < kParties);
            }
            break;
        }
    }
}

// The totals a successful load leaves agree with its table.
void check_totals(Table table, const ElectionData& ed)
{
    // The sums are 64-bit, so large vote counts cannot wrap here and hide a wrong total in the
    // election data.
    int64_t districts = 0, seats = 0, candidates = 0, votes = 0;
    for (int k = 0; k < kPrefectures; ++k) {
        switch (table) {
        case Table::Sdc:
            for (int d = 0; d < sd_districts(k); ++d) {
                ++districts;
                candidates += ed.sd_candidates[k][d];
            }
            break;
        case Table::Mdc:
            for (int d = 0; d < md_districts(k); ++d) {
                ++districts;
                seats += ed.md_districts[k][d].seats;
                candidates += ed.md_districts[k][d].candidates;
            }
            break;
        case Table::Sdp:
            for (int d = 0; d < sd_districts(k); ++d) {
                // Only the candidates counted by the district table contribute; vote cells beyond
                // that count are not part of the total.
                for (int c = 0; c < ed.sd_candidates[k][d]; ++c)
                    votes += ed.sd_votes[k][d][c].votes;
            }
            break;
        case Table::Mdp:
            for (int d = 0; d < md_districts(k); ++d) {
                for (int c = 0; c < ed.md_districts[k][d].candidates; ++c)
                    votes += ed.md_votes[k][d][c].votes;
            }
            break;
        }
    }
    switch (table) {
    case Table::Sdc:
        // Each single-member district has one seat, so the seat total must equal the district
        // total. Index 0 belongs to the SDC and SDP tables, index 2 to MDC and MDP.
        QUORIX_FUZZ_CHECK(ed.total_districts[0] == districts && ed.total_seats[0] == districts);
        QUORIX_FUZZ_CHECK(ed.total_candidates[0] == candidates);
        break;
    case Table::Mdc:
        QUORIX_FUZZ_CHECK(ed.total_districts[2] == districts && ed.total_seats[2] == seats);
        QUORIX_FUZZ_CHECK(ed.total_candidates[2] == candidates);
        break;
    case Table::Sdp:
        QUORIX_FUZZ_CHECK(ed.total_votes[0] == votes);
        break;
    case Table::Mdp:
        QUORIX_FUZZ_CHECK(ed.total_votes[2] == votes);
        break;
    }
}

// Compares two elections field by field over the cells in use, then their totals. For the vote
// tables the candidate counts of a bound the loop; they fit b as well, because both sessions
// loaded the same shipped district table.
bool same_table(Table table, const ElectionData& a, const ElectionData& b)
{
    for (int k = 0; k < kPrefectures; ++k) {
        switch (table) {
        case Table::Sdc:
            for (int d = 0; d < sd_districts(k); ++d) {
                if (a.sd_candidates[k][d] != b.sd_candidates[k][d])
                    return false;
            }
            break;
        case Table::Mdc:
            for (int d = 0; d < md_districts(k); ++d) {
                if (a.md_districts[k][d].seats != b.md_districts[k][d].seats ||
                    a.md_districts[k][d].candidates != b.md_districts[k][d].candidates)
                    return false;
            }
            break;
        case Table::Sdp:
            for (int d = 0; d < sd_districts(k); ++d) {
                for (int c = 0; c < a.sd_candidates[k][d]; ++c) {
                    if (a.sd_votes[k][d][c].votes != b.sd_votes[k][d][c].votes ||
                        a.sd_votes[k][d][c].party != b.sd_votes[k][d][c].party)
                        return false;
                }
            }
            break;
        case Table::Mdp:
            for (int d = 0; d < md_districts(k); ++d) {
                for (int c = 0; c < a.md_districts[k][d].candidates; ++c) {
                    if (a.md_votes[k][d][c].votes != b.md_votes[k][d][c].votes ||
                        a.md_votes[k][d][c].party != b.md_votes[k][d][c].party)
                        return false;
                }
            }
            break;
        }
    }
    for (int t : {0, 2}) {
        if (a.total_districts[t] != b.total_districts[t] || a.total_candidates[t] != b.total_candidates[t] ||
            a.total_seats[t] != b.total_seats[t] || a.total_votes[t] != b.total_votes[t])
            return false;
    }
    return true;
}

// The bytes of the table a load writes.
std::string table_bytes(Table table, const ElectionData& ed)
{
    // Takes in the whole storage, including cells beyond the districts in use. It serves to
    // compare one election with itself before and after a load; two separate elections are
    // compared by same_table.
    auto bytes = [](const auto& cell_table) {
        const auto& cells = cell_table.cells();
        return std::string(reinterpret_cast<const char*>(cells.data()), cells.size() * sizeof cells[0]);
    };
    switch (table) {
    case Table::Sdc:
        return bytes(ed.sd_candidates);
    case Table::Sdp:
        return bytes(ed.sd_votes);
    case Table::Mdc:
        return bytes(ed.md_districts);
    case Table::Mdp:
        return bytes(ed.md_votes);
    }
    fail("unknown table");
}

// check_ranges has already limited the seats to 10, so in practice this finds a district with
// exactly ten.
bool has_unpackable_seats(const ElectionData& ed)
{
    for (int k = 0; k < kPrefectures; ++k) {
        for (int d = 0; d < md_districts(k); ++d) {
            if (ed.md_districts[k][d].seats > 9)
                return true;
        }
    }
    return false;
}

// A vote table that loaded is used: the election types built on it are
// chosen and their first tally or allocation runs (fast mode, default
// parameters). Whatever the file held, this ends with messages at most.
void use_loaded_votes(Table table, Session& s)
{
    CQuorixDlg& dlg = *s.dlg;
    // Cleared once for the whole run, so the check at the end covers the messages of all types
    // tried.
    s.win.clear_boxes();
    dlg.ui.fast_mode = 1;
    // A single-member vote table feeds types 0 and 1, a multi-member one only type 2; the -1 fills
    // the unused place and ends the loop.
    const int types[2][2] = {{0, 1}, {2, -1}};
    for (int e : types[table == Table::Sdp ? 0 : 1]) {
        if (e < 0)
            break;
        // The election-type choice takes its parameters from these fields, so they are filled
        // before each call.
        s.win.set_text(ctl::YrField, "2.5");
        s.win.set_text(ctl::Param, "1");
        if (choose_election_type(dlg, e) != 0)
            continue; // refused with a message
        QUORIX_FUZZ_CHECK(s.ed().TY == e);
        // Type 0 gets the last tally type. The other types get allocation method 2, which runs
        // methods 0 and 1 on its way.
        if (e == 0)
            tally_single_member(dlg.ed, kTallyTypes - 1);
        else
            run_allocation_method(dlg, 2);
    }
    check_boxes(s.win);
}

} // namespace

bool verbose()
{
    // Read once, on the first call. Any value turns it on, even an empty one, since only the
    // presence of the variable is tested.
    static const bool on = std::getenv("QUORIX_FUZZ_VERBOSE") != nullptr;
    return on;
}

const std::string& work_folder()
{
    // Created on the first call and shared by all later inputs of the process, so the files in it
    // are overwritten from one input to the next. Its destructor runs at a normal exit; abort,
    // which fail uses, does not run it.
    static const Folder folder;
    return folder.path;
}

std::string shipped_folder()
{
    return std::string(QUORIX_SOURCE_DIR) + "/data/tables/";
}

void write_file(const std::string& path, const uint8_t* data, size_t size)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        fail("cannot write " + path);
    // An empty input skips fwrite and still leaves an existing file of zero length, which the
    // loader must cope with.
    if (size > 0 && std::fwrite(data, 1, size, file) != size)
        fail("cannot write " + path);
    // Buffered bytes may reach the disk only at the close, so a full disk can first show up here.
    if (std::fclose(file) != 0)
        fail("cannot write " + path);
}

std::string read_file(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        fail("cannot read " + path);
    std::string bytes;
    char chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.append(chunk, n);
    std::fclose(file);
    return bytes;
}

void fail(const std::string& what)
{
    std::fprintf(stderr, "quorix fuzz check failed: %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

void check_boxes(const ScriptedWindow& win)
{
    for (const ScriptedWindow::Box& box : win.boxes) {
        QUORIX_FUZZ_CHECK(!box.text.empty());
        QUORIX_FUZZ_CHECK(valid_utf8(box.text));
    }
}

namespace {

// The districts, candidates, seats and votes of the three kinds of table: a
// refused load leaves them as they were.
using Totals = std::array<std::array<int32_t, kTypes>, 4>;

// One row per kind of total, one column per election type, so that a single array comparison
// covers them all.
Totals totals_of(const ElectionData& ed)
{
    Totals totals;
    for (size_t i = 0; i < kTypes; ++i) {
        totals[0][i] = ed.total_districts[i];
        totals[1][i] = ed.total_candidates[i];
        totals[2][i] = ed.total_seats[i];
        totals[3][i] = ed.total_votes[i];
    }
    return totals;
}

// What loaded saves, and what is saved loads back the same; a vote table that
// loaded is then used.
void check_round_trip(Table table, const TableInfo& t, Session& s)
{
    // Saving to a folder of its own keeps the output apart from the input file of the same name.
    const std::string out = work_folder() + "out/";
    s.dlg->working_folder = out;
    const int saved = t.io(*s.dlg, 1);
    check_boxes(s.win);
    if (table == Table::Mdc && has_unpackable_seats(s.ed())) {
        // Ten seats (a value like 4.96) load, but the packed value cannot hold them.
        QUORIX_FUZZ_CHECK(saved == -2 && s.win.boxes.size() == 1);
        return;
    }
    QUORIX_FUZZ_CHECK(saved == 0 && s.win.boxes.empty());
    // The second session loads any district table it needs from the shipped folder, so the working
    // folder may be switched to the output only afterwards. It starts without the table under
    // test, so what it holds must come from the saved file.
    auto back = prepared_session(t, false);
    back->dlg->working_folder = out;
    QUORIX_FUZZ_CHECK(t.io(*back->dlg, 0) == 0);
    QUORIX_FUZZ_CHECK(back->win.boxes.empty());
    QUORIX_FUZZ_CHECK(same_table(table, s.ed(), back->ed()));
    // This comes last because choosing a type and tallying work on the election data of s, which
    // the comparison above needs as it was loaded.
    if (table == Table::Sdp || table == Table::Mdp)
        use_loaded_votes(table, s);
}

} // namespace

int run_table_load(Table table, const uint8_t* data, size_t size)
{
    const TableInfo t = info(table);
    const std::string in = work_folder() + "in/";
    std::filesystem::create_directories(in);
    std::filesystem::create_directories(work_folder() + "out/");
    write_file(in + t.name, data, size);

    auto s = prepared_session(t, true);
    const ElectionData& ed = s->ed();
    // ed refers to the live election, so the state to compare with must be copied before the load.
    const Totals totals_before = totals_of(ed);
    const std::string table_before = table_bytes(table, ed);
    s->dlg->working_folder = in;
    const int result = t.io(*s->dlg, 0);

    if (verbose()) {
        std::printf("  load %s: %d\n", t.name, result);
        for (const std::string& text : s->win.message_texts())
            std::printf("  box: %s\n", text.c_str());
    }
    QUORIX_FUZZ_CHECK(result == 0 || result == -2); // the file is there: -1 cannot happen
    // Success is silent and a refusal shows exactly one box, which is why boxes[0] can be read
    // below without a further test.
    QUORIX_FUZZ_CHECK(s->win.boxes.size() == (result == 0 ? 0u : 1u));
    check_boxes(s->win);
    check_ranges(table, ed);
    QUORIX_FUZZ_CHECK(read_file(in + t.name) == std::string(reinterpret_cast<const char*>(data), size));
    // rfind with position 0 only tests the start of the text. A message beginning with "2,(k,dm)="
    // marks the mismatched row label, for which the cells may differ; the totals must be unchanged
    // even then.
    if (result != 0) {
        // Refused content leaves the table as it was; a row label that does
        // not match keeps the rows read before it.
        if (s->win.boxes[0].text.rfind("2,(k,dm)=", 0) != 0)
            QUORIX_FUZZ_CHECK(table_bytes(table, ed) == table_before);
        QUORIX_FUZZ_CHECK(totals_of(ed) == totals_before);
        return 0;
    }
    check_totals(table, ed);
    check_round_trip(table, t, *s);
    return 0;
}

} // namespace quorix::fuzz
