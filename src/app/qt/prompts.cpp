#include "app/qt/prompts.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

#include "app/qt/about_dialog.h"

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

bool Prompts::autoAnswer()
{
    return automatic();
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

void Prompts::message(QWidget* parent, const QString& text)
{
    if (automatic()) {
        records().push_back(Record{Kind::Ok, text});
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, kBoxTitle, text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

bool Prompts::question(QWidget* parent, const QString& text, bool default_yes)
{
    if (!answers().empty() || automatic()) {
        records().push_back(Record{Kind::YesNo, text, !default_yes});
        if (answers().empty())
            return true;
        const bool yes = answers().front();
        answers().pop_front();
        return yes;
    }
    QMessageBox box(QMessageBox::Question, kBoxTitle, text, QMessageBox::Yes | QMessageBox::No, parent);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(default_yes ? QMessageBox::Yes : QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

std::optional<QString> Prompts::saveFileName(QWidget* parent, const QString& filter,
                                             const QString& defaultSuffix)
{
    if (!fileNames().empty() || automatic()) {
        records().push_back(Record{Kind::SaveAs, filter});
        if (fileNames().empty())
            return std::nullopt;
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
    if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty())
        return std::nullopt;
    return chooser.selectedFiles().first();
}

void Prompts::about(QWidget* parent)
{
    CAboutDlg dialog(parent);
    if (automatic()) {
        records().push_back(Record{Kind::About, dialog.windowTitle()});
        return;
    }
    dialog.exec();
}

} // namespace quorix::qt
