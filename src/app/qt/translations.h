// Qt's own Japanese texts for its standard dialogs (file choosers, the
// buttons of message and question boxes).
#pragma once

class QCoreApplication;

namespace quorix::qt {

// Loads Qt's Japanese translation of its standard dialogs into the
// application. Returns false when the translation file is not installed; the
// dialogs then keep Qt's English texts.
bool install_japanese_translations(QCoreApplication& application);

} // namespace quorix::qt
