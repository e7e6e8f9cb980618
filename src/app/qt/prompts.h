// Every modal box the window opens goes through here, so that tests (and the
// headless screenshot) can answer boxes in advance and none blocks on a
// modal loop: set the next answer or file name, or answer everything at once.
#pragma once

#include <QString>
#include <QStringList>

#include <deque>
#include <optional>
#include <vector>

class QFont;
class QMessageBox;
class QWidget;

namespace quorix::qt {

class Prompts
{
public:
    enum class Kind { Ok, YesNo, SaveAs, About };
    struct Record
    {
        Kind kind;
        QString text;            // message text; for SaveAs the filter; for About the caption
        bool default_no = false; // YesNo: "No" was the default button
    };

    // The next yes/no question answers this without opening.
    static void setNextAnswer(bool yes);
    // The next save-as chooser returns this path without opening; an empty
    // path stands for a cancelled chooser.
    static void setNextFileName(const QString& path);
    // While on, no box opens: OK boxes and the about box close at once,
    // questions without a scripted answer get "Yes", choosers without a
    // scripted file name are cancelled.
    static void setAutoAnswer(bool on);
    // Forgets the script and the history.
    static void reset();

    // Boxes answered from the script, in order (boxes that really opened are not recorded).
    static const std::vector<Record>& history();
    static QStringList texts(Kind kind);

    // OK box, title "Quorix".
    static void message(QWidget* parent, const QString& text);
    // Question icon, Yes and No; true for Yes. The default button (Enter) is
    // Yes, or No with default_yes false.
    static bool question(QWidget* parent, const QString& text, bool default_yes = true);
    // Save-as chooser with one filter; no overwrite prompt. Nothing when cancelled.
    static std::optional<QString> saveFileName(QWidget* parent, const QString& filter,
                                               const QString& defaultSuffix);
    // The about box.
    static void about(QWidget* parent);

    // A box's text laid out for a width of at most `max_width` pixels in
    // `font`: a line too wide is broken after its last "：" or "、" that
    // keeps the first part within the width (Japanese has no blanks to break
    // at, and a break anywhere else splits a word: "してく / ださい").
    static QString laidOut(const QString& text, const QFont& font, int max_width);

private:
    static void fitText(QMessageBox& box, const QString& text);
    static std::deque<bool>& answers();
    static std::deque<QString>& fileNames();
    static std::vector<Record>& records();
    static bool& automatic();
};

} // namespace quorix::qt
