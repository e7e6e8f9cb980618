#include "ui/election_choice.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <system_error>

#include "data/shipped_elections.h"
#include "data/startup.h"
#include "data/text_format.h"
#include "ui/controls.h"
#include "ui/menus.h"
#include "ui/session.h"
#include "ui/table_view.h"

namespace quorix {

namespace {

const ElectionProfile& built_in_of(ElectionKind kind)
{
    return kind == ElectionKind::MultiMember ? profile_1993() : profile_2014();
}

const ElectionProfile& in_use(const Session& session, ElectionKind kind)
{
    return kind == ElectionKind::MultiMember ? session.ed.md_profile : session.ed.sd_profile;
}

int list_of(ElectionKind kind)
{
    return kind == ElectionKind::MultiMember ? ctl::MdElection : ctl::SdElection;
}

// The source tables of a kind, indexed like the table menu (0 SDC, 1 MDC, 2 SDP, 3 MDP).
std::array<int, 2> tables_of(ElectionKind kind)
{
    return kind == ElectionKind::MultiMember ? std::array<int, 2>{1, 3} : std::array<int, 2>{0, 2};
}

const char* kind_name(ElectionKind kind)
{
    return kind == ElectionKind::MultiMember ? "中選挙区" : "小選挙区";
}

int index_in(const std::vector<ElectionOffer>& offers, const ElectionProfile& profile)
{
    for (size_t i = 0; i < offers.size(); ++i) {
        if (offers[i].error.empty() && same_election(offers[i].profile, profile))
            return static_cast<int>(i);
    }
    return -1;
}

// Whether an election of that year and kind is offered already (readable or not).
bool year_offered(const std::vector<ElectionOffer>& offers, int32_t year, ElectionKind kind)
{
    return std::any_of(offers.begin(), offers.end(), [&](const ElectionOffer& offer) {
        return offer.profile.year == year && offer.profile.kind == kind;
    });
}

void fill_list(Session& session, ElectionKind kind)
{
    const int id = list_of(kind);
    const std::vector<ElectionOffer> offers = offered_elections(session, kind);
    session.win.list_clear(id);
    for (const ElectionOffer& offer : offers)
        session.win.list_append(id, offer_entry(offer));
    session.win.list_select(id, index_in(offers, in_use(session, kind)));
}

} // namespace

bool built_in_election(const ElectionProfile& profile)
{
    return same_election(profile, built_in_of(profile.kind));
}

std::string election_entry(const ElectionProfile& profile)
{
    return format_int(profile.year) + "年";
}

std::string offer_entry(const ElectionOffer& offer)
{
    if (offer.error.empty())
        return election_entry(offer.profile);
    return election_entry(offer.profile) + " (" + offer.error + ")";
}

std::vector<ElectionOffer> offered_elections(const Session& session, ElectionKind kind)
{
    std::vector<ElectionOffer> offers;
    offers.push_back(ElectionOffer{built_in_of(kind), session.working_folder, false, {}});
    auto add = [&](const std::vector<ElectionFolder>& found, bool shipped) {
        for (const ElectionFolder& election : found) {
            if (election.profile.kind != kind || year_offered(offers, election.profile.year, kind))
                continue;
            offers.push_back(ElectionOffer{election.profile, election.folder, shipped, {}});
        }
    };
    // The working folder's copy first: it holds the user's saved edits.
    add(elections_under(session.working_folder), false);
    // A folder of the working folder whose profile does not read is the
    // user's too: it is listed with its error in the list of its kind (both
    // lists when its tables do not tell), so no shipped copy replaces it.
    for (const UnreadableElection& unreadable : unreadable_elections_under(session.working_folder)) {
        if ((unreadable.kind && *unreadable.kind != kind) || year_offered(offers, unreadable.year, kind))
            continue;
        ElectionOffer offer;
        offer.profile.year = unreadable.year;
        offer.profile.kind = kind;
        offer.folder = unreadable.folder;
        offer.error = unreadable.error;
        offers.push_back(std::move(offer));
    }
    if (!session.shipped_folder.empty() && session.shipped_folder != session.working_folder)
        add(elections_under(session.shipped_folder), true);
    // The election in use stays on the list even when its folder has gone.
    if (index_in(offers, in_use(session, kind)) < 0)
        offers.push_back(ElectionOffer{in_use(session, kind), session.tables_folder(kind), false, {}});
    std::sort(offers.begin(), offers.end(),
              [](const ElectionOffer& a, const ElectionOffer& b) { return a.profile.year < b.profile.year; });
    return offers;
}

void fill_election_lists(Session& session)
{
    fill_list(session, ElectionKind::SingleMember);
    fill_list(session, ElectionKind::MultiMember);
}

namespace {

// The tables of load_chosen_election.
bool load_election_tables(Session& session, const ElectionProfile& profile, const std::string& folder)
{
    MessageBoxLog log(session.win);
    if (built_in_election(profile)) {
        use_election(session.ed, profile);
    } else if (load_election(ElectionFolder{folder, profile}, session.ed, log).ok()) {
        return true;
    } else {
        use_election(session.ed, built_in_of(profile.kind));
    }
    const bool multi = profile.multi_member();
    bool loaded = true;
    for (const TableKind kind :
         {multi ? TableKind::MDC : TableKind::SDC, multi ? TableKind::MDP : TableKind::SDP}) {
        if (loaded && load_table(kind, session.working_folder, session.ed, log) != TableStatus::Ok) {
            log.message(startup_failure_message(kind));
            loaded = false;
        }
    }
    return loaded && built_in_election(profile);
}

} // namespace

bool load_chosen_election(Session& session, const ElectionProfile& profile, const std::string& folder)
{
    const bool loaded = load_election_tables(session, profile, folder);
    // The proportional tier goes with the single-member tables in use (the
    // built-in election's when the chosen one did not load).
    if (!profile.multi_member())
        session.load_sd_tier();
    return loaded;
}

namespace {

// Whether the offer may replace the election of its kind: its data reads, and
// edits of the tables it replaces are given up only after a question. Tells
// the user why not.
bool may_replace(Session& session, ElectionKind kind, const ElectionOffer& offer)
{
    if (!offer.error.empty()) {
        session.win.message_box(election_entry(offer.profile) + "の選挙データ（" + offer.folder +
                                "）は読めません：\n" + offer.error + "\n" + kProfileFileName +
                                "を直してから選んでください。フォルダーの表はそのまま残しています。");
        return false;
    }
    // Each table is named with the year of its election, the one the switch
    // leaves (the tables of 2014 and 1993 included).
    const std::string year = "（" + election_entry(in_use(session, kind)) + "）";
    std::string unsaved;
    for (const int table : tables_of(kind)) {
        if (session.ui.unsaved[table])
            unsaved += std::string(unsaved.empty() ? "" : ", ") + table_file_of(table) + year;
    }
    return unsaved.empty() ||
           session.win.ask_yes_no_default_no("保存されていない更新があります：" + unsaved +
                                             "\n選挙を切り替えると更新は失われます。切り替えますか");
}

// The user works on a copy of a shipped election: saves go to the working
// folder, never into the shipped data. Copies it into a folder of the working
// folder named by its year and points the offer there; false (after telling
// the user) when no copy was made.
bool copy_shipped_election(Session& session, ElectionOffer& offer)
{
    const std::string copy = session.working_folder + format_int(offer.profile.year) + "/";
    std::string error;
    // Only into a folder that is not there yet: whatever is there is the user's.
    std::error_code failed;
    if (std::filesystem::exists(copy, failed) || failed) {
        session.win.message_box("作業フォルダーに" + copy + "が既にあるため、" +
                                election_entry(offer.profile) + "の選挙データを複写しませんでした。");
        return false;
    }
    if (!copy_election(ElectionFolder{offer.folder, offer.profile}, copy, error)) {
        session.win.message_box("選挙データを作業フォルダーに複写できませんでした：" + error);
        return false;
    }
    offer.folder = copy;
    return true;
}

// Loads the offered election in place of the one of its kind and brings the
// lists, menus, legend and table view in line with it. True when its own
// tables were loaded.
bool replace_election(Session& session, ElectionKind kind, const ElectionOffer& offer)
{
    // A working election built from the former tables goes with them (the
    // load sets no type then).
    const int former_type = session.ed.TY;
    const bool type_of_kind =
        kind == ElectionKind::MultiMember ? session.ed.TY == 2 : session.ed.TY == 0 || session.ed.TY == 1;
    const bool loaded = load_chosen_election(session, offer.profile, offer.folder);
    for (const int table : tables_of(kind))
        session.ui.unsaved[table] = false;
    if (session.ui.shown.table >= 0 &&
        (session.ui.shown.table % 2 != 0) == (kind == ElectionKind::MultiMember))
        clear_table_view(session);
    fill_list(session, kind);
    // The menus name the election: the type menu's entries and the table
    // menu's district counts follow it. A tally menu of the type that went
    // with the former tables has nothing left to run: the window goes back
    // to the type menu, on that type, for its "指定".
    if (type_of_kind && activity_of(session.ui.menu1_choice) == Activity::Tally) {
        session.ui.menu1_choice = 0;
        session.win.list_select(ctl::Menu1, 0);
        session.ui.menu2_choice = former_type;
    }
    refill_menu2(session);
    enter_menu_state(session, session.ui.menu1_choice, session.ui.menu2_choice);
    // The party legend names the parties of the election just chosen.
    show_party_legend(session, in_use(session, kind));
    const std::string name = election_entry(in_use(session, kind)) + kind_name(kind) + "選挙";
    if (loaded)
        session.win.set_status(name + "を読み込みました" +
                               (type_of_kind ? "：選挙タイプの指定から始めます" : ""));
    else
        session.win.set_status(election_entry(offer.profile) + kind_name(kind) +
                               "選挙を読み込めませんでした：" + name + "に戻しました");
    session.win.repaint();
    return loaded;
}

} // namespace

bool election_selection_changed(Session& session, ElectionKind kind)
{
    const int id = list_of(kind);
    const std::vector<ElectionOffer> offers = offered_elections(session, kind);
    const int current = index_in(offers, in_use(session, kind));
    const int chosen = session.win.list_selected(id);
    if (chosen < 0 || chosen >= static_cast<int>(offers.size()) || chosen == current)
        return false;
    ElectionOffer offer = offers[static_cast<size_t>(chosen)];
    if (!may_replace(session, kind, offer) || (offer.shipped && !copy_shipped_election(session, offer))) {
        // The former election stays selected, as it stays loaded.
        session.win.list_select(id, current);
        return false;
    }
    return replace_election(session, kind, offer);
}

std::string elections_in_title(const Session& session)
{
    if (built_in_election(session.ed.sd_profile) && built_in_election(session.ed.md_profile))
        return std::string();
    return election_entry(session.ed.sd_profile) + "小選挙区・" + election_entry(session.ed.md_profile) +
           "中選挙区：";
}

} // namespace quorix
