// quorix: the desktop window.
#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>

#include <clocale>
#include <cstdio>
#include <cstring>

#include "app/qt/about_dialog.h"
#include "app/qt/fonts.h"
#include "app/qt/prompts.h"
#include "app/qt/quorix_app.h"
#include "app/qt/quorix_window.h"
#include "app/qt/translations.h"

namespace {

// Hidden option for the documentation: "--screenshot FILE" opens the window
// on the tables of the current folder, answers every box, lets the first
// paints settle, saves the client area as an image and ends.
int take_screenshot(const char* path)
{
    quorix::qt::Prompts::setAutoAnswer(true);
    quorix::qt::CQuorixApp app;
    app.create();
    quorix::qt::QuorixWindow& window = app.window();
    window.show();
    QElapsedTimer waited;
    waited.start();
    int settled = -1;
    while (waited.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        if (window.paint_count() > 0 && window.paint_count() == settled)
            break;
        settled = window.paint_count();
    }
    const bool saved = window.screenshot().save(QString::fromLocal8Bit(path));
    window.close();
    if (!saved) {
        std::fprintf(stderr, "quorix: cannot write %s\n", path);
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    // Qt takes the locale from the environment; the program's number texts
    // (printf, strtod) must use the C conventions whatever it is.
    std::setlocale(LC_NUMERIC, "C");
    // The application's registered name; no setting is ever read or written under it.
    QCoreApplication::setOrganizationName(
        QString::fromUtf8("アプリケーション ウィザードで生成されたローカル アプリケーション"));
    QCoreApplication::setApplicationName(QStringLiteral("Quorix"));
    // The program speaks Japanese; so do Qt's own dialogs and buttons.
    quorix::qt::install_japanese_translations(application);
    quorix::qt::install_application_font();
    QApplication::setWindowIcon(quorix::qt::application_icon());

    if (argc == 3 && std::strcmp(argv[1], "--screenshot") == 0)
        return take_screenshot(argv[2]);

    quorix::qt::CQuorixApp app;
    return app.InitInstance();
}
