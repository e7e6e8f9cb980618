// Where a word-wrapped label may break its lines. Qt breaks Japanese text
// between any two characters, which splits words ("過 / 半数なし"); these
// labels break only after "、", "，", "。", "：" and the ideographic blank "　"
// that separates their items, and at their own line ends. A word joiner
// (U+2060, which is not drawn) holds every other pair of characters together,
// and a blank inside an item becomes a no-break space.
#pragma once

#include <QString>

class QLabel;

namespace quorix::qt {

// The text with a word joiner between every two characters that must stay
// on one line.
QString joined_words(const QString& text);
// The text as written, without the joiners (and with its blanks).
QString without_joiners(QString text);
// Sets a word-wrapped label's text, breakable only as above.
void set_wrapped_text(QLabel* label, const QString& text);

} // namespace quorix::qt
