// All six allocation methods on the shipped 2014 and 1993 tables, driven
// through the main dialog as a user would: choose the election type with its
// default parameters, then run method 5 with the default initial share.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <ostream>

#include "support/alloc_fixture.h"
#include "ui/controls.h"

namespace quorix::test {
namespace {

// Each selection is followed by an explicit call of its handler, with the first menu handled
// before the second one is selected.
void choose(Session& s, int menu1, int menu2)
{
    s.win.user_select(ctl::Menu1, menu1);
    s.dlg->on_menu1_changed();
    s.win.user_select(ctl::Menu2, menu2);
    s.dlg->on_menu2_changed();
}

struct RealCase
{
    int ty;
    const char* Yr;
    const char* Cv;
    int32_t seats;
    bool fast;
};

// GoogleTest finds this function by argument-dependent lookup, so it has to stay in the namespace
// of RealCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const RealCase& c, std::ostream* os)
{
    *os << "type " << c.ty << ", Yr " << c.Yr << ", Cv " << c.Cv;
}

class RealData : public ::testing::TestWithParam<RealCase>
{
};

TEST_P(RealData, Method5RunsEveryMethodAndFillsEverySeat)
{
    const RealCase& c = GetParam();
    ASSERT_TRUE(require_shipped_tables());
    Session s;
    ASSERT_EQ(s.open(shipped_tables_dir()), 0);

    choose(s, 0, c.ty);
    s.win.user_type(ctl::YrField, c.Yr);
    s.win.user_type(ctl::Param, c.Cv);
    // Boxes from the setup are dropped, so that the check below proves that this command itself
    // showed a message.
    s.win.clear_boxes();
    s.dlg->on_command();
    ASSERT_FALSE(s.win.boxes.empty()) << "choosing the election type showed no message";
    ASSERT_EQ(s.ed().TY, c.ty);
    ASSERT_EQ(s.ed().total_seats[c.ty], c.seats);

    // Choosing the menu ticks fast mode; the user may untick it afterwards.
    choose(s, 1, 5);
    s.win.set_checked(ctl::FastMode, c.fast);
    s.dlg->on_fast_mode_clicked();
    s.win.user_type(ctl::Param, "50");
    s.win.clear_boxes();
    s.dlg->on_command();

    const std::vector<std::string> texts = s.win.message_texts();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front(), "政党(指定%)→選挙区ベースまでの集計をします。OK?(y/n)");
    EXPECT_EQ(texts.back(), "全て完了しました");
    // Integer division rounds the half down: 295 seats give 147 and 511 give 255. The second step
    // has to fill the other 148 or 256.
    EXPECT_EQ(s.ed().initial_seats, c.seats * 50 / 100);
    // These are fragments of alarm messages, searched for anywhere in a text. The step names below
    // have to stand at its start.
    for (const char* alarm : {"EditCAN=NG", "(c0,c1,WST.Scn)", "異常結果", "ABC=", "AGC="}) {
        EXPECT_FALSE(std::any_of(texts.begin(), texts.end(), [&](const std::string& t) {
            return t.find(alarm) != std::string::npos;
        })) << alarm;
    }
    if (c.fast) {
        // The two messages are the question and the closing text, so fast mode hides the step
        // logs.
        EXPECT_EQ(texts.size(), 2u);
    } else {
        // Step logs of every method, the trials of method 3 among them.
        for (const char* step :
             {"Step0終了", "Step1終了", "Step2終了,tcn=", "Scn,ComOk=", "2:集計最終結果,共通当選/仮定数=",
              "4:選挙区→政党：政党当選分=", "5:政党→選挙区：選挙区当選分="}) {
            EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [&](const std::string& t) {
                return t.rfind(step, 0) == 0;
            })) << step;
        }
    }

    std::printf("TY %d seats by party (codes 0..10):\n", c.ty);
    // The seats are counted in three ways that have to agree: over the candidates, as a sum of the
    // party records, and party by party. A party record that was not updated shows up here even
    // when the total is right.
    for (int m = 0; m < kSlots; ++m) {
        EXPECT_EQ(elected_count(s.ed(), m), c.seats) << "method " << m;
        const std::vector<int> seats = seats_by_party(s.ed(), m);
        int party_total = 0;
        for (int q = 0; q < kParties; ++q)
            party_total += s.ed().party_stats[q].elected[m];
        EXPECT_EQ(party_total, c.seats) << "method " << m;
        std::printf("  m%d:", m);
        for (int q = 0; q < kParties; ++q) {
            EXPECT_EQ(s.ed().party_stats[q].elected[m], seats[static_cast<size_t>(q)]) << m << "/" << q;
            std::printf(" %s %d",
                        profile_of_type(s.ed(), s.ed().TY).parties[static_cast<size_t>(q)].short_name.c_str(),
                        seats[static_cast<size_t>(q)]);
        }
        std::printf("\n");
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, RealData,
                         ::testing::Values(RealCase{1, "2.5", "1", 295, true},
                                           RealCase{2, "0", "-1", 511, false}),
                         [](const ::testing::TestParamInfo<RealCase>& param) {
                             // The name is made from the type alone, and GoogleTest requires
                             // unique names within a suite. A further case with type 1 or 2 would
                             // need more in its name.
                             return "type" + std::to_string(param.param.ty);
                         });

} // namespace
} // namespace quorix::test
