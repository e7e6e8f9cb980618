// Where the source tables of an election are: the 2014 and 1993 elections in
// the folder "tables/" of the data folder (their profiles are built in), any
// other election in a folder named by its year, holding "profile.txt" and the
// two source tables of its kind (SDC-1.csv and SDP-1.csv, or MDC-1.csv and
// MDP-1.csv).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "data/election_profile.h"
#include "data/startup.h"

namespace quorix {

struct ElectionData;
class LogSink;

struct ElectionFolder
{
    std::string folder; // ending in its separator
    ElectionProfile profile;
};

struct ElectionLookup
{
    std::optional<ElectionFolder> election;
    std::string error; // why there is none: the file and what is wrong
};

// "profile.txt"
inline constexpr const char* kProfileFileName = "profile.txt";

// An election the program ships in the data folder beside the built-in 2014
// and 1993: its folder is named by its year, its profile is built from its
// raw results (data/raw/) with this ordinal and polling day.
struct ShippedElection
{
    int32_t year;
    int32_t ordinal;
    const char* date; // YYYY-MM-DD
    ElectionKind kind;
};

// Every election shipped in a folder of its own, in year order: the one list
// the converter builds and the help texts name.
std::span<const ShippedElection> shipped_election_list();

// The years of the shipped elections of one kind, the built-in one among
// them, in year order: "1983, 1986, 1993".
std::string shipped_years(ElectionKind kind);

// The election of `year` under `data_root` ("" or ending in its separator,
// such as the program's data/ folder).
ElectionLookup shipped_election(const std::string& data_root, int32_t year);

// The election whose profile.txt is in `folder` ("" or ending in its separator).
ElectionLookup election_in_folder(const std::string& folder);

// Every election held under `root` ("" or ending in its separator) in a
// folder named by its year, such as "2024/", in year order. A folder whose
// profile cannot be read, or is of another year, is passed over here and
// listed by unreadable_elections_under.
std::vector<ElectionFolder> elections_under(const std::string& root);

// A folder named by a year whose profile cannot be read (a typo after editing
// it by hand, say): what it holds is the user's, and must not be replaced.
struct UnreadableElection
{
    int32_t year = 0;
    std::string folder; // ending in its separator
    // "profile.txt 12行目: ..." or "profile.txt: cannot be read"
    std::string error;
    // The kind its tables say (SDC-1.csv: single-member, MDC-1.csv:
    // multi-member); nothing when it holds neither or both.
    std::optional<ElectionKind> kind;
};
std::vector<UnreadableElection> unreadable_elections_under(const std::string& root);

// Copies an election's profile, its two source tables and the files of its
// proportional tier (those it has) into `to_folder`
// (ending in its separator; created when missing), each file written whole
// through a temporary file. False, with `error` naming the file, when a file
// cannot be read or written.
bool copy_election(const ElectionFolder& election, const std::string& to_folder, std::string& error);

// Makes the election the one of the source tables of its kind (use_election)
// and loads its two tables from its folder, district table first, as the
// start-up does: the first that fails stops, with the start-up's message.
StartupResult load_election(const ElectionFolder& election, ElectionData& ed, LogSink& log);

} // namespace quorix
