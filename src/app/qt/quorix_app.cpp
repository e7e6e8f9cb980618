/*
 * Owns the window and the dialog and keeps them linked in a fixed order: detach, destroy the
 * dialog, then the window. create must come before run, which uses the window unchecked.
 */
#include "app/qt/quorix_app.h"

#include "app/qt/quorix_window.h"
#include "app/quorix_dlg.h"

namespace quorix::qt {

CQuorixApp::CQuorixApp() = default;

CQuorixApp::~CQuorixApp()
{
    if (window_)
        window_->attach(nullptr);
    dialog_.reset();
    window_.reset();
}

int CQuorixApp::create(const std::string& working_folder)
{
    if (window_)
        window_->attach(nullptr);
    // On a repeated create the old dialog goes before the window it refers to is replaced.
    dialog_.reset();
    window_ = std::make_unique<QuorixWindow>();
    // The dialog holds all election data (over half a megabyte): on the heap.
    dialog_ = std::make_unique<CQuorixDlg>(*window_);
    dialog_->working_folder = working_folder;
    dialog_->shipped_folder = QUORIX_DATA_DIR;
    window_->attach(dialog_.get());
    return dialog_->OnInitDialog();
}

int CQuorixApp::run()
{
    window_->exec();
    return 0;
}

int CQuorixApp::InitInstance()
{
    create();
    return run();
}

} // namespace quorix::qt
