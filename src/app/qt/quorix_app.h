// The application object: creates the main window and the main dialog, runs
// the window initialisation (the start-up load) and then the window until the
// user ends it.
#pragma once

#include <memory>
#include <string>

namespace quorix {
class CQuorixDlg;
}

namespace quorix::qt {

class QuorixWindow;

class CQuorixApp
{
public:
    CQuorixApp();
    ~CQuorixApp();
    CQuorixApp(const CQuorixApp&) = delete;
    CQuorixApp& operator=(const CQuorixApp&) = delete;

    // The whole run: create, initialise, run modally; returns the exit code.
    int InitInstance();

    // Creates the window and the main dialog reading its tables from
    // working_folder ("" = the current folder, else ending in '/'), and runs
    // the window initialisation. Returns the start-up load's result; the
    // window opens whatever it is.
    int create(const std::string& working_folder = std::string());
    // Shows the window modally until "処理終了", Escape or the close box ends it.
    int run();

    QuorixWindow& window() { return *window_; }
    CQuorixDlg& dialog() { return *dialog_; }

private:
    // The window outlives the dialog, which holds a reference to it.
    std::unique_ptr<QuorixWindow> window_;
    std::unique_ptr<CQuorixDlg> dialog_;
};

} // namespace quorix::qt
