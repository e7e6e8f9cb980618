/*
 * Checks the conversion between UTF-8 and code page 932, and the writer that stores reports in
 * that encoding. Text gathered with put() and printf() comes out of save() encoded, with each line
 * feed turned into CR LF, and no temporary file with .tmp~ added to the target's name may remain.
 * Failure is reported by a false result and must leave the output string or the old file as it
 * was.
 */
#include <gtest/gtest.h>

#include <string>

#include "data/text_codec.h"
#include "data/text_file.h"
#include "support/test_support.h"

namespace quorix {
namespace {

TEST(TextCodec, ReportTextsRoundTripThroughCodePage932)
{
    // Fixed bytes pin down each direction, since matching errors in both would cancel out in a
    // round trip. Trail bytes can look like ASCII: 党 is 93 7d, and 7d alone is a closing brace.
    const struct
    {
        const char* utf8;
        const char* cp932;
    } cases[] = {
        {"～", "\x81\x60"}, // FULLWIDTH TILDE, the code page's own wave dash
        {"与党合計", "\x97\x5e\x93\x7d\x8d\x87\x8c\x76"},
        {"野党合計", "\x96\xec\x93\x7d\x8d\x87\x8c\x76"},
        {"無所属計", "\x96\xb3\x8f\x8a\x91\xae\x8c\x76"},
        {" 0:北海道", " 0:\x96\x6b\x8a\x43\x93\xb9"},
        {"SPD-1,TY=,", "SPD-1,TY=,"},
    };
    for (const auto& c : cases) {
        std::string bytes;
        ASSERT_TRUE(utf8_to_cp932(c.utf8, bytes)) << c.utf8;
        EXPECT_EQ(bytes, c.cp932) << c.utf8;
        std::string back;
        ASSERT_TRUE(cp932_to_utf8(bytes, back));
        EXPECT_EQ(back, c.utf8);
    }
    for (const char* text :
         {"14:神奈川", "10:無所", "がロードできませんでした\n当該Fileが所定Folerに存在するか",
          "1:2014年小→中変換", "3:選挙区＝政党↑", "5:政党(?%)→選挙区↑"}) {
        std::string bytes, back;
        ASSERT_TRUE(utf8_to_cp932(text, bytes)) << text;
        ASSERT_TRUE(cp932_to_utf8(bytes, back));
        EXPECT_EQ(back, text);
    }
}

TEST(TextCodec, TextOutsideTheCodePageIsRefusedAndLeavesTheOutputAlone)
{
    std::string out = "unchanged";
    // 票 does encode, so a converter that wrote its output as it went would already have changed
    // the string before meeting the emoji.
    EXPECT_FALSE(utf8_to_cp932("票\xF0\x9F\x98\x80", out)); // an emoji has no code page 932 form
    EXPECT_EQ(out, "unchanged");
    EXPECT_FALSE(cp932_to_utf8("\x81", out)); // a lead byte without its trail byte
    EXPECT_EQ(out, "unchanged");
}

TEST(TextFileWriter, WritesCrLfAndCodePage932)
{
    test::TempDir dir;
    TextFileWriter writer;
    writer.put("\n与党合計,");
    writer.printf("%d,%s,", 12, "～");
    writer.put("\nend,");
    ASSERT_TRUE(writer.save(dir.file("out.csv")));
    EXPECT_EQ(test::read_bytes(dir.file("out.csv")),
              "\r\n\x97\x5e\x93\x7d\x8d\x87\x8c\x76,12,\x81\x60,\r\nend,");
    EXPECT_FALSE(test::file_exists(dir.file("out.csv.tmp~")));
}

TEST(TextFileWriter, FailedSaveLeavesTheTargetUntouched)
{
    test::TempDir dir;
    const std::string target = dir.file("keep.csv");
    test::write_bytes(target, "original\r\n");

    TextFileWriter unencodable;
    unencodable.put("\n\xF0\x9F\x98\x80");
    EXPECT_FALSE(unencodable.save(target));
    EXPECT_EQ(test::read_bytes(target), "original\r\n");

    TextFileWriter fine;
    fine.put("\nnew");
    EXPECT_FALSE(fine.save(dir.file("no-such-folder/keep.csv")));
    EXPECT_EQ(test::read_bytes(target), "original\r\n");
    // This name belongs to the unencodable save above, which must not leave a temporary file
    // beside the target.
    EXPECT_FALSE(test::file_exists(dir.file("keep.csv.tmp~")));
}

TEST(TextFileWriter, SyncLaterStillReplacesTheTargetWhole)
{
    // Deferred syncing changes when the bytes reach the disk, not what the
    // folder shows: the file is renamed into place complete, with no
    // temporary left, and a failure still leaves the old file.
    test::TempDir dir;
    const std::string target = dir.file("report.csv");
    test::write_bytes(target, "old");
    TextFileWriter writer;
    writer.put("\nnew,");
    ASSERT_TRUE(writer.save(target, Durability::SyncLater));
    EXPECT_EQ(test::read_bytes(target), "\r\nnew,");
    EXPECT_FALSE(test::file_exists(target + ".tmp~"));
    EXPECT_FALSE(writer.save(dir.file("no-such-folder/report.csv"), Durability::SyncLater));
    // Saves made with SyncLater leave the flush to a later call such as this one, which reports a
    // missing folder by returning false.
    EXPECT_TRUE(sync_folder(dir.path()));
    EXPECT_FALSE(sync_folder(dir.file("no-such-folder/")));
}

} // namespace
} // namespace quorix
