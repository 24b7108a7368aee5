/*
 * Registers the process item's stored properties and its two events with the store's class
 * description, and supplies the error handler that turns a failed application start into a notice
 * followed by the error sound.
 */
#include "ProcessItem.h"

#include "common/StringHelpers.h"

#include "common/Notices.h"
#include "common/Sounds.h"

namespace vestrel {

using namespace store;
using namespace Qt::Literals::StringLiterals;

const ClassInfo& TProcessItem::staticClassInfo()
{
    using T = TProcessItem;
    // The names are listed in the order of the enumerators of TRunKind and TCloseKind, so each
    // name sits at the index of the value it names.
    static const EnumNames runKinds = {"rkConnected", "rkManual", "rkStartUp"};
    static const EnumNames closeKinds = {"ckNone", "ckDisconnected", "ckExit"};
    static const ClassInfo info =
        ClassBuilder<T>("TProcessItem", &TDataCollectionItem::staticClassInfo())
            .string("Nome", &T::Nome, &T::SetNome)
            .string("Path", &T::Path, &T::SetPath)
            .string("WorkingDirectory", &T::WorkingDirectory, &T::SetWorkingDirectory)
            .string("CommandLine", &T::CommandLine, &T::SetCommandLine)
            .enumeration("RunKind", &T::RunKind, &T::SetRunKind, runKinds)
            .enumeration("CloseKind", &T::CloseKind, &T::SetCloseKind, closeKinds)
            .integer("CmdShow", &T::CmdShow, &T::SetCmdShow)
            .event("OnRun", [](T& item) { item.OnRun = nullptr; })
            .event("OnClose", [](T& item) { item.OnClose = nullptr; })
            .build();
    return info;
}

void ReportApplicationError(TProcessItem* item, const QString& message)
{
    // The message comes first, then the item's path in brackets after a carriage return, e.g. a
    // message "Not found" with path "/usr/bin/dial" gives "Not found\r[/usr/bin/dial]".
    ShowNotice(Balloon::Notice, TrimBlanks(message + u"\r["_s + item->Path() + u']'));
    PlayEvent(u"MsgError"_s);
}

} // namespace vestrel
