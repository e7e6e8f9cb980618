// The choice of the two elections the window works on: the single-member one
// of election types 0 and 1 and the multi-member one of type 2. 2014 and 1993
// are built in; every other election is a folder named by its year, in the
// working folder or, until it is first chosen, in the shipped data (from where
// it is copied, so the user's edits and saves never reach the shipped files).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/election_profile.h"

namespace quorix {

struct Session;

struct ElectionOffer
{
    ElectionProfile profile; // of an unreadable election: its year and kind alone
    std::string folder;      // where its tables are read from
    bool shipped = false;    // still in the shipped data: copied on first choice
    // Why a folder of the working folder cannot be read ("profile.txt
    // 12行目: ..."); such an election is listed so that its folder is never
    // replaced by the shipped copy, and choosing it says what is wrong.
    std::string error;
};

// The elections of one kind the user can choose, in year order.
std::vector<ElectionOffer> offered_elections(const Session& session, ElectionKind kind);

// "2024年"
std::string election_entry(const ElectionProfile& profile);
// The entry of an offer: "2024年", or "2024年 (profile.txt 12行目: ...)".
std::string offer_entry(const ElectionOffer& offer);

// Fills the two election lists and selects the elections in use.
void fill_election_lists(Session& session);

// The user chose an entry of an election list: the election's tables replace
// those of its kind. Unsaved edits of those tables are given up only after a
// question; a choice that is not carried out leaves the former election
// selected and loaded. Returns true when the election changed.
bool election_selection_changed(Session& session, ElectionKind kind);

// Loads the tables of an election of its kind from its folder. When one of
// them cannot be loaded the built-in election of that kind is loaded again
// from the working folder, so the tables never stay half read. A
// single-member election's proportional tier is read with its tables
// (Session::load_sd_tier). True when the election's own tables were loaded.
bool load_chosen_election(Session& session, const ElectionProfile& profile, const std::string& folder);

// Whether an election is one of the two the program has always known.
bool built_in_election(const ElectionProfile& profile);

// The title prefix naming the elections in use when they are not the built-in
// ones ("2024年小選挙区・1993年中選挙区："), else "".
std::string elections_in_title(const Session& session);

} // namespace quorix
