/*
 * Asks for a save path with a QFileDialog built afresh for each call. The mode and filters are set
 * first, then the starting folder and name; the columns and the size come last, just before the
 * dialog runs.
 */
#include "charts/file_chooser.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QTreeView>

#include <algorithm>

namespace quorix::charts {

void show_columns_whole(QFileDialog& chooser)
{
    // The detail view of Qt's own dialog (a native dialog has none).
    for (QTreeView* view : chooser.findChildren<QTreeView*>()) {
        QHeaderView* header = view->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(QHeaderView::ResizeToContents);
        // Must follow the call for all sections, which would set column 0 back to its contents.
        // With the last section's stretch off, the name column alone takes up the spare width.
        header->setSectionResizeMode(0, QHeaderView::Stretch);
    }
    // Room for a name of 40 characters beside the size, type and date.
    const QFontMetrics metrics(chooser.font());
    chooser.resize(std::max(chooser.sizeHint().width(), metrics.horizontalAdvance(QLatin1Char('M')) * 90),
                   std::max(chooser.sizeHint().height(), metrics.height() * 28));
}

QString choose_save_file(QWidget* parent, const QString& title, const QString& path, const QString& filters,
                         QString* selected_filter)
{
    QFileDialog chooser(parent, title);
    chooser.setAcceptMode(QFileDialog::AcceptSave);
    chooser.setFileMode(QFileDialog::AnyFile);
    chooser.setNameFilter(filters);
    const QFileInfo start(path);
    // A bare "votes.svg" starts in the current directory, which absolutePath resolves it against.
    chooser.setDirectory(start.absolutePath());
    chooser.selectFile(start.fileName());
    if (selected_filter && !selected_filter->isEmpty())
        chooser.selectNameFilter(*selected_filter);
    show_columns_whole(chooser);
    if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty())
        return QString();
    // Reached only after a choice, so cancelling leaves the caller's filter as it was.
    if (selected_filter)
        *selected_filter = chooser.selectedNameFilter();
    return chooser.selectedFiles().first();
}

} // namespace quorix::charts
