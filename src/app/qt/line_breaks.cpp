#include "app/qt/line_breaks.h"

#include <QLabel>

namespace quorix::qt {

namespace {

constexpr QChar kWordJoiner(0x2060);
// Qt breaks a line at any ASCII blank; inside an item ("過半数 233") the
// blank is a no-break space instead, which looks the same.
constexpr QChar kNoBreakSpace(0x00a0);

// A line may end after these.
bool breaks_after(QChar c)
{
    static const QString kBreaks = QStringLiteral("、，。：　\n");
    return kBreaks.contains(c);
}

} // namespace

QString joined_words(const QString& text)
{
    QString joined;
    joined.reserve(text.size() * 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        joined += text[i] == QLatin1Char(' ') ? kNoBreakSpace : text[i];
        const bool last = i + 1 == text.size();
        // A surrogate pair is one character; a line end breaks by itself.
        if (last || text[i].isHighSurrogate() || breaks_after(text[i]) || text[i + 1] == QLatin1Char('\n'))
            continue;
        joined += kWordJoiner;
    }
    return joined;
}

QString without_joiners(QString text)
{
    return text.remove(kWordJoiner).replace(kNoBreakSpace, QLatin1Char(' '));
}

void set_wrapped_text(QLabel* label, const QString& text)
{
    const QString joined = joined_words(text);
    if (label->text() != joined)
        label->setText(joined);
}

} // namespace quorix::qt
