// The blocs the vote transforms work with, by party code, taken from the
// election's profile: opposition cooperation pools the opposition bloc's
// votes, and the Borda transform keeps second preferences inside the ruling
// or the opposition bloc. Independents are code 10 (and any larger code of a
// hand-edited table); a code outside 0..10 belongs to neither party bloc.
#pragma once

#include <array>
#include <cstdint>

#include "data/election_data.h"
#include "data/election_profile.h"

namespace quorix {

class PartyBlocs
{
public:
    explicit PartyBlocs(const ElectionProfile& profile)
    {
        for (int p = 0; p < kParties; ++p) {
            const Bloc bloc = profile.parties[static_cast<size_t>(p)].bloc;
            // Code 10 is the independents whatever the profile says.
            bloc_[static_cast<size_t>(p)] = p == kIndependent          ? kNone
                                            : bloc == Bloc::Ruling     ? kRuling
                                            : bloc == Bloc::Opposition ? kOpposition
                                                                       : kNone;
        }
    }

    bool ruling(int32_t party) const { return at(party) == kRuling; }
    bool opposition(int32_t party) const { return at(party) == kOpposition; }

private:
    enum Kind : uint8_t { kNone, kRuling, kOpposition };
    Kind at(int32_t party) const
    {
        return party >= 0 && party < kParties ? bloc_[static_cast<size_t>(party)] : kNone;
    }
    std::array<Kind, kParties> bloc_{};
};

// The blocs of the election the working election type is built from (the
// single-member election while no type is chosen).
inline PartyBlocs working_blocs(const ElectionData& ed)
{
    return PartyBlocs(profile_of_type(ed, ed.TY));
}

} // namespace quorix
