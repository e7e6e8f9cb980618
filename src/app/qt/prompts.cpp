/*
 * Answers the window's modal boxes from a script, or opens real Qt boxes when nothing is scripted.
 * question and saveFileName look first at their own queue, then at the automatic flag, and open a
 * box only when neither applies; message and about look at the flag alone, so a queued answer does
 * not stop them from opening. Queues, flag and records are function-local statics shared by the
 * whole process, so leftovers reach the next user until reset is called.
 */
#include "app/qt/prompts.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>

#include <algorithm>

#include "app/qt/about_dialog.h"
#include "charts/file_chooser.h"

namespace quorix::qt {

namespace {

const QString kBoxTitle = QStringLiteral("Quorix");

} // namespace

std::deque<bool>& Prompts::answers()
{
    static std::deque<bool> queue;
    return queue;
}

std::deque<QString>& Prompts::fileNames()
{
    static std::deque<QString> queue;
    return queue;
}

std::vector<Prompts::Record>& Prompts::records()
{
    static std::vector<Record> list;
    return list;
}

bool& Prompts::automatic()
{
    static bool on = false;
    return on;
}

void Prompts::setNextAnswer(bool yes)
{
    answers().push_back(yes);
}

void Prompts::setNextFileName(const QString& path)
{
    fileNames().push_back(path);
}

void Prompts::setAutoAnswer(bool on)
{
    automatic() = on;
}

void Prompts::reset()
{
    answers().clear();
    fileNames().clear();
    records().clear();
    automatic() = false;
}

const std::vector<Prompts::Record>& Prompts::history()
{
    return records();
}

QStringList Prompts::texts(Kind kind)
{
    QStringList list;
    for (const Record& record : records()) {
        if (record.kind == kind)
            list << record.text;
    }
    return list;
}

QString Prompts::laidOut(const QString& text, const QFont& font, int max_width)
{
    const QFontMetrics metrics(font);
    QStringList lines;
    for (QString rest : text.split(QLatin1Char('\n'))) {
        // Each pass moves at least one character into lines, so the loop ends. A mark in last
        // position is not tried as a cut, since it would leave an empty line behind.
        while (metrics.horizontalAdvance(rest) > max_width) {
            qsizetype cut = -1;
            for (qsizetype i = 0; i + 1 < rest.size(); ++i) {
                const QChar c = rest[i];
                if ((c == QChar(0xFF1A) || c == QChar(0x3001)) &&
                    metrics.horizontalAdvance(rest.left(i + 1)) <= max_width)
                    cut = i + 1; // "：" or "、"
            }
            if (cut < 0)
                break; // no place to break: the label wraps it
            lines << rest.left(cut);
            rest = rest.mid(cut);
        }
        lines << rest;
    }
    return lines.join(QLatin1Char('\n'));
}

void Prompts::fitText(QMessageBox& box, const QString& text)
{
    // The box is as wide as its longest line (up to most of the screen), so
    // the label does not wrap a line in the middle of a word.
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    // Without that label the box keeps the text its constructor got, with no added breaks.
    if (!label)
        return;
    const QScreen* screen = box.screen() ? box.screen() : QGuiApplication::primaryScreen();
    // Three quarters of the available width: 1920 pixels give 1440.
    const int most = screen ? screen->availableGeometry().width() * 3 / 4 : 900;
    const QString shown = laidOut(text, label->font(), most);
    box.setText(shown);
    const QFontMetrics metrics(label->font());
    int widest = 0;
    for (const QString& line : shown.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    // One average character of slack is added to the widest line. The cap matters for a line with
    // no break mark, which laidOut returns wider than the limit.
    label->setMinimumWidth(std::min(widest + metrics.averageCharWidth(), most));
}

void Prompts::message(QWidget* parent, const QString& text)
{
    if (automatic()) {
        records().push_back(Record{Kind::Ok, text});
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, kBoxTitle, text, QMessageBox::Ok, parent);
    // Plain text keeps Qt from reading characters such as "<" in a message as markup.
    box.setTextFormat(Qt::PlainText);
    fitText(box, text);
    box.exec();
}

bool Prompts::question(QWidget* parent, const QString& text, bool default_yes)
{
    if (!answers().empty() || automatic()) {
        records().push_back(Record{Kind::YesNo, text, !default_yes});
        // An empty queue here means the flag is on; the answer is then yes even where the default
        // button is No.
        if (answers().empty())
            return true;
        const bool yes = answers().front();
        answers().pop_front();
        return yes;
    }
    QMessageBox box(QMessageBox::Question, kBoxTitle, text, QMessageBox::Yes | QMessageBox::No, parent);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(default_yes ? QMessageBox::Yes : QMessageBox::No);
    fitText(box, text);
    // Closing the box without choosing Yes counts as no.
    return box.exec() == QMessageBox::Yes;
}

std::optional<QString> Prompts::saveFileName(QWidget* parent, const QString& filter,
                                             const QString& defaultSuffix)
{
    if (!fileNames().empty() || automatic()) {
        records().push_back(Record{Kind::SaveAs, filter});
        if (fileNames().empty())
            return std::nullopt;
        // Copied before the pop destroys the element. With suffix "csv", "out" becomes "out.csv"
        // while "out.txt" stays as it is.
        QString path = fileNames().front();
        fileNames().pop_front();
        if (path.isEmpty())
            return std::nullopt;
        // The chooser adds the default extension to a name that has none.
        if (!defaultSuffix.isEmpty() && QFileInfo(path).suffix().isEmpty())
            path += QLatin1Char('.') + defaultSuffix;
        return path;
    }
    QFileDialog chooser(parent, QStringLiteral("名前を付けて保存"));
    chooser.setAcceptMode(QFileDialog::AcceptSave);
    chooser.setFileMode(QFileDialog::AnyFile);
    chooser.setNameFilter(filter);
    chooser.setDefaultSuffix(defaultSuffix);
    chooser.setOption(QFileDialog::DontConfirmOverwrite);
    charts::show_columns_whole(chooser);
    if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty())
        return std::nullopt;
    return chooser.selectedFiles().first();
}

void Prompts::about(QWidget* parent)
{
    // Built even when no box opens, because the record takes its caption from the dialog.
    CAboutDlg dialog(parent);
    if (automatic()) {
        records().push_back(Record{Kind::About, dialog.windowTitle()});
        return;
    }
    dialog.exec();
}

} // namespace quorix::qt
