// Font choice of the window: a Japanese gothic face, picked explicitly so
// that kanji take their Japanese forms whatever the desktop's language.
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

namespace quorix::qt {

// The face the dialogs were designed with.
inline const QString kDesignFace = QStringLiteral("ＭＳ ゴシック");

// Installed Japanese gothic faces, best first ("ＭＳ ゴシック" where present,
// then IPAGothic, Noto Sans CJK JP, then any other face with Japanese
// coverage). Empty when the system has none.
QStringList japanese_gothic_families();

// A font of the first Japanese gothic face with the others as fallbacks.
QFont japanese_font(double point_size);
// The same at a height in pixels.
QFont japanese_pixel_font(int pixel_size);

// Maps a face name asked for by the program ("ＭＳ ゴシック", "MS UI Gothic")
// to the families to use: the face itself when installed, else the Japanese gothics.
QStringList families_for_face(const QString& face);

// Application-wide font (message boxes, menus, file chooser).
void install_application_font();

} // namespace quorix::qt
