// Where the source tables of an election are: the 2014 and 1993 elections in
// the folder "tables/" of the data folder (their profiles are built in), any
// other election in a folder named by its year, holding "profile.txt" and the
// two source tables of its kind (SDC-1.csv and SDP-1.csv, or MDC-1.csv and
// MDP-1.csv).
#pragma once

#include <cstdint>
#include <optional>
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

// The election of `year` under `data_root` ("" or ending in its separator,
// such as the program's data/ folder).
ElectionLookup shipped_election(const std::string& data_root, int32_t year);

// The election whose profile.txt is in `folder` ("" or ending in its separator).
ElectionLookup election_in_folder(const std::string& folder);

// Every election held under `root` ("" or ending in its separator) in a
// folder named by its year, such as "2024/", in year order. A folder whose
// profile cannot be read, or is of another year, is passed over.
std::vector<ElectionFolder> elections_under(const std::string& root);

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
