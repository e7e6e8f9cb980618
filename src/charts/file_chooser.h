// The save-as chooser of the chart and scenario windows (and the main
// window's): Qt's own file dialog, wide enough that the columns of its file
// list (name, size, type, date) show whole instead of "790…tes".
#pragma once

#include <QString>

class QFileDialog;
class QWidget;

namespace quorix::charts {

// Gives the chooser's file list columns sized to their contents, the name
// taking the rest, and the chooser a width that holds them.
void show_columns_whole(QFileDialog& chooser);

// Asks for a file to save to, starting at `path` (a folder and a name, or a
// name alone); `filters` as QFileDialog takes them, `selected_filter` (may be
// null) the filter shown first and, afterwards, the one chosen. "" when
// cancelled.
QString choose_save_file(QWidget* parent, const QString& title, const QString& path, const QString& filters,
                         QString* selected_filter = nullptr);

} // namespace quorix::charts
