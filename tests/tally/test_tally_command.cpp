// Button 1007 under the menu choices: the election-type choice and the tally.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "app/tally_command.h"
#include "data/text_format.h"
#include "reports/seat_summary.h"
#include "support/ui_support.h"
#include "tally/single_member.h"
#include "tally_fixture.h"

namespace quorix {
namespace {

using test::choose_type;
using test::press_command;
using test::Session;

TEST(TallyCommand, ChoosingATypeStoresItsParametersAndLocksTheFields)
{
    struct Case
    {
        int e;
        const char* yr;
        const char* cv;
        const char* message;
        int32_t Y;
        double r;
        int32_t stored_cv; // Cv[e] afterwards (type 0 leaves Cv alone)
        bool multi_member; // the legend of the 1993 parties
    };
    const Case cases[] = {
        {0, "2.5", "7", "指定しました", 2, 0.5, 1, 0},
        {1, "2", "0", "中選挙区を作成しました", 1, 1.0, 0, 0},
        {1, " 3.25 ", " 0", "中選挙区を作成しました", 3, 0.25, 0, 0},
        {2, "0.4", "-1", "初期設定をしました", 0, 0.4, -1, 1},
        // What a Japanese input method types: full-width digits, point and sign.
        {1, "３．２５", "２", "中選挙区を作成しました", 3, 0.25, 2, 0},
        {2, "１．５", "－１", "初期設定をしました", 1, 0.5, -1, 1},
    };
    for (const Case& c : cases) {
        Session session;
        ElectionData& ed = session.ed();
        choose_type(session, c.e, c.yr, c.cv);
        EXPECT_EQ(session.win.message_texts(), std::vector<std::string>{c.message}) << c.yr;
        EXPECT_EQ(ed.TY, c.e);
        EXPECT_DOUBLE_EQ(ed.Yr[c.e], *parse_typed_real(c.yr));
        EXPECT_EQ(ed.borda_Y, c.Y) << c.yr;
        EXPECT_DOUBLE_EQ(ed.borda_r, c.r) << c.yr;
        EXPECT_EQ(ed.Cv[c.e], c.stored_cv) << c.yr;
        EXPECT_EQ(session.win.text(ctl::YrLabel), "選挙タイプ");
        EXPECT_TRUE(session.win.read_only(ctl::YrLabel));
        EXPECT_EQ(session.win.text(ctl::YrField), format_int(c.e));
        EXPECT_TRUE(session.win.read_only(ctl::YrField));
        const std::string legend_start =
            c.multi_member ? " 0:自民, 1:公明, 2:社会," : " 0:自民, 1:公明, 2:民主,";
        EXPECT_EQ(session.win.text(ctl::MessageLine).rfind(legend_start, 0), 0u)
            << session.win.text(ctl::MessageLine);
        // Type 0 leaves 1030 as typed; types 1 and 2 write Cv back.
        EXPECT_EQ(session.win.text(ctl::Param), c.e == 0 ? std::string(c.cv) : format_int(c.stored_cv));
    }
}

// A Borda rate or consolidation limit that is no number is refused, not cut
// to its leading digits, and so is a Cv outside -1..99 (as a Yr outside 0..4
// is): nothing changes, the type, Yr and Cv included.
TEST(TallyCommand, RefusesParametersThatAreNoNumberOrOutsideTheirRange)
{
    struct Case
    {
        int e;
        const char* yr;
        const char* cv;
        const char* message;
    };
    const Case cases[] = {
        {0, "abc", "", kBordaRateRefused},
        {1, " 3.25abc", "1", kBordaRateRefused},
        {1, "", "1", kBordaRateRefused},
        {2, "１．５x", "-1", kBordaRateRefused},
        {1, "1,5", "1", kBordaRateRefused},
        {1, "2.5", "x", kConsolidationRefused},
        {1, "2.5", "1.5", kConsolidationRefused},
        {2, "0", "", kConsolidationRefused},
        {2, "0", "－１ｘ", kConsolidationRefused},
        {1, "2.5", "100", kConsolidationRangeRefused},
        {1, "2.5", "-2", kConsolidationRangeRefused},
        {2, "0", "１００", kConsolidationRangeRefused},
        {2, "0", "2147483647", kConsolidationRangeRefused},
        {1, "2.5", "99999999999", kConsolidationRangeRefused},
    };
    for (const Case& c : cases) {
        Session session;
        ElectionData& ed = session.ed();
        choose_type(session, c.e, c.yr, c.cv);
        EXPECT_EQ(session.win.message_texts(), std::vector<std::string>{c.message}) << c.yr << " " << c.cv;
        EXPECT_EQ(ed.TY, -1);
        EXPECT_DOUBLE_EQ(ed.Yr[c.e], c.e == 2 ? 0.0 : 2.5);
        EXPECT_EQ(ed.Cv[c.e], c.e == 2 ? -1 : 1);
        EXPECT_TRUE(ed.candidate_list.empty());
        EXPECT_EQ(session.win.text(ctl::YrField), c.yr);
        EXPECT_FALSE(session.win.read_only(ctl::YrField));
    }
}

// "指定" twice in a row (the button, or Enter in a field): after the first
// choice 1039 shows the type, read-only, and the second keeps the Yr stored
// instead of reading the type's number as the rate. On the shipped tables the
// results are those of a single choice, for each type.
TEST(TallyCommand, SecondChoiceInARowKeepsTheStoredYr)
{
    ASSERT_TRUE(test::file_exists(test::shipped_tables_dir() + "SDC-1.csv"))
        << "the shipped tables are missing";
    for (const int e : {0, 1, 2}) {
        const int slot = e == 0 ? 4 : 0;
        auto run = [&](Session& session, int presses) {
            ASSERT_EQ(session.open(test::shipped_tables_dir()), 0);
            test::repaint(session);
            test::choose_menu1(session, 0);
            test::choose_menu2(session, e);
            session.win.user_type(ctl::YrField, "0");
            for (int i = 0; i < presses; ++i) {
                session.dlg->on_command();
                EXPECT_EQ(session.win.text(ctl::YrField), format_int(e));
                EXPECT_TRUE(session.win.read_only(ctl::YrField));
                EXPECT_DOUBLE_EQ(session.ed().Yr[e], 0.0) << e << " press " << i + 1;
                EXPECT_EQ(session.ed().borda_Y, 0);
                EXPECT_DOUBLE_EQ(session.ed().borda_r, 0.0);
            }
            test::choose_menu1(session, 1);
            test::choose_menu2(session, slot);
            session.dlg->on_command();
        };
        Session once;
        run(once, 1);
        Session twice;
        run(twice, 2);
        const SeatSummary a = collect_seats(once.ed(), slot);
        const SeatSummary b = collect_seats(twice.ed(), slot);
        for (int t = 0; t <= slot; ++t)
            for (int p = 0; p < kParties; ++p)
                EXPECT_EQ(b.seats[t][p], a.seats[t][p]) << "type " << e << " slot " << t << " party " << p;
        EXPECT_EQ(twice.ed().TY, e);
    }
}

// After a run the status line says what was computed: in fast mode a method
// may show no box at all (method 0 of types 1 and 2 shows none).
TEST(TallyCommand, StatusLineSaysWhatWasComputed)
{
    Session session;
    for (int k = 0; k < kPrefectures; ++k)
        for (int d = 0; d < profile_2014().districts[static_cast<size_t>(k)]; ++d)
            test::set_sd_district(session.ed(), k, d, {{1000 + d, 0}, {500, 2}});
    choose_type(session, 1, "2.5", "1");
    session.win.clear_boxes();
    session.dlg->ui.fast_mode = 1;
    press_command(session, 1, 0);
    EXPECT_TRUE(session.win.boxes.empty()) << ::testing::PrintToString(session.win.message_texts());
    EXPECT_EQ(session.win.status, "2014年小→中変換：0:単純集計まで集計しました（Yr=2.5, Cv=1）：計295議席");
    session.win.set_text(ctl::Param, "30");
    press_command(session, 1, 5);
    EXPECT_EQ(session.win.status,
              "2014年小→中変換：5:政党(30%)→選挙区まで集計しました（Yr=2.5, Cv=1, Fdn=30%）：計295議席");
    // A method the user declines runs nothing and says nothing.
    session.win.set_status("");
    session.win.queue_answer(false);
    press_command(session, 1, 5);
    EXPECT_EQ(session.win.status, "");

    // Setting up another type replaces the former type's result on the status line.
    choose_type(session, 0, "2");
    EXPECT_EQ(session.win.status, "2014年小選挙区直接を指定しました");
    press_command(session, 1, 4);
    EXPECT_EQ(session.win.status, "2014年小選挙区直接：4:ボルダ→協力まで集計しました（Yr=2）：計295議席");
}

// A run whose checks raise alarms completes, and its status line counts them
// after what was computed: it does not read as a clean run.
TEST(TallyCommand, StatusLineCountsTheCheckAlarmsOfARunThatCompleted)
{
    Session session;
    for (int k = 0; k < kPrefectures; ++k)
        for (int d = 0; d < profile_2014().districts[static_cast<size_t>(k)]; ++d)
            test::set_sd_district(session.ed(), k, d, {{1000 + d, 0}, {500, 2}});
    // 東京都 1..3 merge into a district of 3 seats with one candidate.
    test::set_sd_district(session.ed(), 7, 0, {{800, 0}});
    test::set_sd_district(session.ed(), 7, 1, {});
    test::set_sd_district(session.ed(), 7, 2, {});
    choose_type(session, 1, "2.5", "-1");
    session.win.clear_boxes();
    session.dlg->ui.fast_mode = 1;
    press_command(session, 1, 0);
    EXPECT_EQ(session.win.message_texts(),
              std::vector<std::string>{"EditCAN=NG:(Scn,GST.Scn)=(293,295)@Sta=0"});
    EXPECT_EQ(session.win.status,
              "2014年小→中変換：0:単純集計まで集計しました（Yr=2.5, Cv=-1）：計293議席（チェック警告1件）");

    // The single-member tally: 東京都 2 and 3 fill no seat under tally types 0 and 1.
    choose_type(session, 0, "2.5");
    press_command(session, 1, 1);
    EXPECT_EQ(session.win.status,
              "2014年小選挙区直接：1:野党協力集計まで集計しました（Yr=2.5）：計293議席（チェック警告2件）");
}

TEST(TallyCommand, RefusesABordaRateOutsideZeroToFour)
{
    for (const char* yr : {"4.01", "-0.5", "5", "inf", "nan", "1e400"}) {
        Session session;
        ElectionData& ed = session.ed();
        choose_type(session, 0, "1");
        const int32_t list_size = static_cast<int32_t>(ed.candidate_list.size());
        session.win.clear_boxes();
        session.win.set_read_only(ctl::YrField, false);
        choose_type(session, 1, yr, "0");
        EXPECT_EQ(session.win.message_texts(), std::vector<std::string>{kBordaRateRefused}) << yr;
        EXPECT_EQ(ed.TY, 0) << yr;
        EXPECT_DOUBLE_EQ(ed.Yr[1], 2.5) << yr;
        EXPECT_EQ(ed.Cv[1], 1) << yr;
        EXPECT_EQ(ed.borda_Y, 0) << yr;
        EXPECT_DOUBLE_EQ(ed.borda_r, 1.0) << yr;
        EXPECT_EQ(static_cast<int32_t>(ed.candidate_list.size()), list_size);
        EXPECT_EQ(ed.district_count[1][0], 0);
        EXPECT_EQ(session.win.text(ctl::YrField), yr);
        EXPECT_FALSE(session.win.read_only(ctl::YrField));
    }
}

TEST(TallyCommand, TallyBeforeAnyTypeShowsOnlyItsMessage)
{
    Session session;
    press_command(session, 1, 4);
    EXPECT_EQ(session.win.message_texts(), std::vector<std::string>{"集計タイプが未設定です"});
    EXPECT_EQ(session.ed().TY, -1);
    EXPECT_TRUE(session.ed().candidate_list.empty());
    EXPECT_EQ(session.ed().initial_seats, 0);
}

TEST(TallyCommand, ReportMenuDoesNothing)
{
    Session session;
    test::set_sd_district(session.ed(), 0, 0, {{100, 0}, {80, 2}});
    choose_type(session, 0, "2.5");
    session.win.clear_boxes();
    session.win.set_text(ctl::Param, "30");
    const StatsRecord before = session.ed().district_stats[0][0];
    press_command(session, 2, 2);
    EXPECT_TRUE(session.win.boxes.empty());
    EXPECT_EQ(session.ed().TY, 0);
    EXPECT_EQ(session.ed().Fdn, 50);
    EXPECT_EQ(session.ed().district_stats[0][0].elected_votes[0], before.elected_votes[0]);
    EXPECT_EQ(session.ed().district_stats[0][0].tally_total[0], 0);
    EXPECT_EQ(session.win.text(ctl::YrField), "0");
}

TEST(TallyCommand, AllocationRunReadsFdnAndComputesTheInitialSeats)
{
    Session session;
    for (int k = 0; k < kPrefectures; ++k)
        for (int d = 0; d < profile_2014().districts[static_cast<size_t>(k)]; ++d)
            test::set_sd_district(session.ed(), k, d, {{1000 + d, 0}, {500, 2}});
    choose_type(session, 1, "2.5", "1");
    ASSERT_EQ(session.ed().total_seats[1], 295);
    session.win.set_text(ctl::Param, "30");
    press_command(session, 1, 5);
    EXPECT_EQ(session.ed().Fdn, 30);
    EXPECT_EQ(session.ed().initial_seats, 88);
    // Typed with a Japanese input method.
    session.win.set_text(ctl::Param, "４０");
    press_command(session, 1, 5);
    EXPECT_EQ(session.ed().Fdn, 40);
    EXPECT_EQ(session.ed().initial_seats, 118);
}

TEST(ComputeInitialSeats, TruncatesAndNeverOverflows)
{
    struct Case
    {
        int32_t fdn, seats, expected;
    };
    const Case cases[] = {
        {50, 295, 147},  {30, 295, 88},   {0, 295, 0},
        {100, 511, 511}, {-30, 295, -88}, {INT32_MAX, 511, INT32_MAX},
    };
    for (const Case& c : cases)
        EXPECT_EQ(compute_initial_seats(c.fdn, c.seats), c.expected) << c.fdn;
}

TEST(TallyCommand, SingleMemberTallyWithoutATallyTypeRunsNothing)
{
    Session session;
    test::set_sd_district(session.ed(), 0, 0, {{100, 0}, {80, 2}});
    choose_type(session, 0, "2.5");
    session.win.clear_boxes();
    session.win.list_clear(ctl::Menu2); // nothing selected in M2
    test::select_entry(session.win, ctl::Menu1, 1);
    session.dlg->on_command();
    EXPECT_TRUE(session.win.boxes.empty());
    EXPECT_EQ(session.ed().district_stats[0][0].tally_total[0], 0);
}

// Fdn outside 0..100, or no whole number, is refused before methods 4 and 5
// run: every result, the stored share and the initial seats stay as they were.
TEST(TallyCommand, RefusesAnInitialShareOutsideZeroToHundred)
{
    Session session;
    for (int k = 0; k < kPrefectures; ++k)
        for (int d = 0; d < profile_2014().districts[static_cast<size_t>(k)]; ++d)
            test::set_sd_district(session.ed(), k, d, {{1000 + d, k % 3}, {500 + k, 2}});
    choose_type(session, 1, "2.5", "1");
    session.win.set_text(ctl::Param, "50");
    press_command(session, 1, 5);
    const ElectionData& ed = session.ed();
    ASSERT_EQ(ed.initial_seats, 147);
    std::vector<CandidateRecord> candidates = ed.candidate_list;
    std::vector<int32_t> party_seats;
    for (const StatsRecord& party : ed.party_stats)
        party_seats.insert(party_seats.end(), std::begin(party.elected), std::end(party.elected));

    for (const char* fdn : {"-1", "101", "150", "abc", "", "50%", "5.5", "99999999999"}) {
        for (const int method : {4, 5}) {
            session.win.clear_boxes();
            session.win.set_text(ctl::Param, fdn);
            press_command(session, 1, method);
            EXPECT_EQ(session.win.message_texts(), std::vector<std::string>{kInitialShareRefused}) << fdn;
            EXPECT_EQ(ed.Fdn, 50) << fdn;
            EXPECT_EQ(ed.initial_seats, 147) << fdn;
            std::vector<int32_t> seats_now;
            for (const StatsRecord& party : ed.party_stats)
                seats_now.insert(seats_now.end(), std::begin(party.elected), std::end(party.elected));
            EXPECT_EQ(seats_now, party_seats) << fdn;
            ASSERT_EQ(ed.candidate_list.size(), candidates.size());
            for (size_t i = 0; i < candidates.size(); ++i)
                ASSERT_EQ(std::memcmp(ed.candidate_list[i].elected, candidates[i].elected,
                                      sizeof candidates[i].elected),
                          0)
                    << fdn << " candidate " << i;
        }
    }

    // The bounds and blanks around a number are accepted; methods 0..3 do not
    // read the share, so the field (Cv of the type choice, say) is not checked.
    for (const char* fdn : {"0", "100", " 30 ", "１００"}) {
        int32_t value = -1;
        EXPECT_TRUE(parse_initial_share(fdn, value)) << fdn;
    }
    session.win.clear_boxes();
    session.win.set_text(ctl::Param, "abc");
    press_command(session, 1, 3);
    EXPECT_TRUE(
        std::none_of(session.win.boxes.begin(), session.win.boxes.end(),
                     [](const ScriptedWindow::Box& box) { return box.text == kInitialShareRefused; }));
}

// A district without candidates fills no seat under any tally type: the tally
// says how many seats were filled and where, before its end message.
TEST(TallyCommand, SingleMemberTallyNamesTheSeatsLeftUnfilled)
{
    Session session;
    for (int k = 0; k < kPrefectures; ++k)
        for (int d = 0; d < profile_2014().districts[static_cast<size_t>(k)]; ++d)
            test::set_sd_district(session.ed(), k, d, {{1000 + d, 0}, {900, 2}});
    choose_type(session, 0, "2.5");
    session.win.clear_boxes();
    press_command(session, 1, 4);
    EXPECT_EQ(session.win.message_texts(), std::vector<std::string>{"集計は終了しました"});

    session.ed().sd_candidates[7][0] = 0; // 東京都 第1区
    choose_type(session, 0, "2.5");
    session.win.clear_boxes();
    press_command(session, 1, 1);
    EXPECT_EQ(session.win.message_texts(),
              (std::vector<std::string>{"当選者が決まらない選挙区があり、埋まらない議席があります\n"
                                        "集計タイプ0：295議席中294議席（当選者なし1区：東京都 第1区）\n"
                                        "集計タイプ1：295議席中294議席（当選者なし1区：東京都 第1区）",
                                        "集計は終了しました"}));

    // Many districts: five are named, the rest counted.
    for (int d = 1; d < 7; ++d)
        session.ed().sd_candidates[7][d] = 0;
    choose_type(session, 0, "2.5");
    session.win.clear_boxes();
    press_command(session, 1, 0);
    EXPECT_EQ(
        session.win.message_texts(),
        (std::vector<std::string>{"当選者が決まらない選挙区があり、埋まらない議席があります\n"
                                  "集計タイプ0：295議席中288議席（当選者なし7区：東京都 第1区、東京都 第2区、"
                                  "東京都 第3区、東京都 第4区、東京都 第5区 ほか2区）",
                                  "集計は終了しました"}));
}

} // namespace
} // namespace quorix
