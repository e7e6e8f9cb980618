#include "ui/session.h"

#include "data/shipped_elections.h"
#include "data/startup.h"
#include "data/text_format.h"
#include "ui/controls.h"
#include "ui/election_choice.h"
#include "ui/menus.h"

namespace quorix {

int Session::startup_load()
{
    // The parameters and window state every run starts from. They are set
    // before any file is read, so a start that fails on a file still leaves
    // them defined.
    set_default_parameters(ed);

    // Fast mode off; the tally menu gives the check box its caption.
    win.set_checked(ctl::FastMode, false);
    ui.fast_mode = 0;
    win.set_text(ctl::FastMode, "");

    // The guidance panel: from the left edge of menu M1 to the right edge of
    // the message line, 4 pixels below the message line, 30 pixels high (in
    // window coordinates, where the panel is painted).
    ui.menu1_rect = win.control_rect(ctl::Menu1);
    ui.message_line_rect = win.control_rect(ctl::MessageLine);
    ui.panel_left = ui.menu1_rect.left;
    ui.panel_top = ui.message_line_rect.bottom + 4;
    ui.panel_width = ui.message_line_rect.right - ui.menu1_rect.left;
    ui.panel_height = 30;

    ui.menu1_choice = 0;
    ui.menu2_choice = 2;
    ui.prefecture_choice = 0;
    fill_menu1(*this);
    fill_menu2(*this);
    fill_prefectures(*this);

    // The four tables of the built-in elections first, as always; an election
    // chosen in their place is loaded again after them.
    const ElectionProfile chosen[] = {ed.sd_profile, ed.md_profile};
    for (const ElectionProfile* built_in : {&profile_2014(), &profile_1993()}) {
        if (!same_election(profile_of_type(ed, built_in->multi_member() ? 2 : 0), *built_in))
            use_election(ed, *built_in);
    }
    MessageBoxLog log(win);
    const StartupResult result = load_source_tables(working_folder, ed, log);
    if (result.ok()) {
        for (const ElectionProfile& profile : chosen) {
            if (!built_in_election(profile))
                load_chosen_election(*this, profile, election_folder(profile));
        }
    }
    if (result.ok() && built_in_election(ed.sd_profile))
        load_sd_tier();
    fill_election_lists(*this);
    if (result.failed != TableKind::SDC) {
        // No election type yet: 1039 shows the type, read-only, until the
        // election-type menu makes it the Borda rate field again.
        win.set_read_only(ctl::YrField, true);
        win.set_text(ctl::YrField, format_int(ed.TY));
    }
    return result.step();
}

TableStatus Session::save_source_table(TableKind kind)
{
    MessageBoxLog log(win);
    const bool multi = kind == TableKind::MDC || kind == TableKind::MDP;
    return save_table(kind, tables_folder(multi ? ElectionKind::MultiMember : ElectionKind::SingleMember), ed,
                      log);
}

void Session::load_sd_tier()
{
    sd_tier.reset();
    MessageBoxLog log(win);
    auto tier = std::make_shared<PrTier>();
    const ElectionFolder folder{election_folder(ed.sd_profile), ed.sd_profile};
    switch (load_pr_tier(folder, *tier, log)) {
    case PrTierStatus::Loaded:
        sd_tier = std::move(tier);
        break;
    case PrTierStatus::Refused:
        log.message(election_entry(ed.sd_profile) +
                    "の比例代表の表を読めませんでした：衆議院全体は小選挙区の議席だけで示します");
        break;
    case PrTierStatus::None:
        break;
    }
}

std::string Session::tables_folder(ElectionKind kind) const
{
    return election_folder(kind == ElectionKind::MultiMember ? ed.md_profile : ed.sd_profile);
}

std::string Session::election_folder(const ElectionProfile& profile) const
{
    if (built_in_election(profile))
        return working_folder;
    return working_folder + std::to_string(profile.year) + "/";
}

} // namespace quorix
