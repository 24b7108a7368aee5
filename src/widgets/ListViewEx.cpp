/*
 * A QTreeWidget without root decoration. While AcceptFiles is on, it accepts drags that carry URLs
 * and turns each drop into local file paths for DropFiles. With AcceptFiles off, every drag event
 * goes to QTreeWidget's own handling.
 */
#include "ListViewEx.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

namespace vestrel {

TListViewEx::TListViewEx(QWidget* parent) : QTreeWidget(parent)
{
    setRootIsDecorated(false);
}

void TListViewEx::SetAcceptFiles(bool accept)
{
    m_acceptFiles = accept;
    setAcceptDrops(accept);
    // The viewport receives the drag events of a scroll area, so it has to accept drops as well.
    viewport()->setAcceptDrops(accept);
}

void TListViewEx::DropFiles(const QStringList& fileNames)
{
    if (!m_acceptFiles || !OnDragFileName)
        return;
    for (const QString& name : fileNames)
        OnDragFileName(this, name);
}

void TListViewEx::dragEnterEvent(QDragEnterEvent* event)
{
    if (m_acceptFiles && event->mimeData()->hasUrls())
        event->acceptProposedAction();
    else
        QTreeWidget::dragEnterEvent(event);
}

void TListViewEx::dragMoveEvent(QDragMoveEvent* event)
{
    if (m_acceptFiles && event->mimeData()->hasUrls())
        event->acceptProposedAction();
    else
        QTreeWidget::dragMoveEvent(event);
}

void TListViewEx::dropEvent(QDropEvent* event)
{
    if (!m_acceptFiles || !event->mimeData()->hasUrls()) {
        QTreeWidget::dropEvent(event);
        return;
    }
    QStringList files;
    // URLs that are not local files are skipped. The drop is still accepted when none are local,
    // and DropFiles then calls nothing.
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            files << url.toLocalFile();
    event->acceptProposedAction();
    DropFiles(files);
}

} // namespace vestrel
