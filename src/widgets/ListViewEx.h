#pragma once

#include <QStringList>
#include <QTreeWidget>

#include <functional>

namespace vestrel {

// A list view that takes files dropped from the desktop while AcceptFiles is on: one
// OnDragFileName per local file, in the order the drop gives them.
class TListViewEx : public QTreeWidget {
public:
    explicit TListViewEx(QWidget* parent = nullptr);

    bool AcceptFiles() const { return m_acceptFiles; }
    void SetAcceptFiles(bool accept);

    std::function<void(TListViewEx* sender, const QString& fileName)> OnDragFileName;

    // The files of a drop, as the drop event hands them on.
    void DropFiles(const QStringList& fileNames);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool m_acceptFiles = false;
};

} // namespace vestrel
