/*
 * Copies one object's stored published state onto another of the same class through its setters,
 * walking the schema's properties and then its defined properties. Collections and nested objects
 * recurse into this same function, so one call copies a whole object tree.
 */
#include "CopyProperties.h"

#include "DataCollection.h"

namespace vestrel::store {

void CopyProperties(const TPersistent& from, TPersistent& to)
{
    Q_ASSERT(&from.classInfo() == &to.classInfo());
    // The schema hands out mutable collections and nested objects only; the source is not changed.
    auto& source = const_cast<TPersistent&>(from);
    for (const PropInfo& p : from.classInfo().properties()) {
        if (!p.stored)
            continue;
        switch (p.kind) {
        case PropKind::Integer:
        case PropKind::Char:
        case PropKind::Enumeration:
        case PropKind::Set:
            if (p.hasSetter)
                p.setOrdinal(to, p.getOrdinal(from));
            break;
        case PropKind::Float:
            p.setFloat(to, p.getFloat(from));
            break;
        case PropKind::String:
            p.setString(to, p.getString(from));
            break;
        case PropKind::Collection: {
            const TDataCollection& items = *p.collection(source);
            TDataCollection& target = *p.collection(to);
            // The target is emptied first, so none of its old items survive. Each source item then
            // gets a fresh target item, filled recursively.
            target.Clear();
            target.Reserve(items.Count());
            for (int i = 0; i < items.Count(); ++i)
                CopyProperties(*items.Items(i), *target.AddItem());
            break;
        }
        case PropKind::Nested:
            CopyProperties(*p.nested(source), *p.nested(to));
            break;
        case PropKind::Event:
            break;
        }
    }
    // Defined properties are copied whether or not they are stored: string lists as lines, every
    // other kind as raw bytes.
    for (const DefinedProp& d : from.classInfo().definedProperties()) {
        if (d.kind == DefinedProp::Kind::StringList)
            d.setLines(to, d.getLines(from));
        else
            d.setBytes(to, d.getBytes(from));
    }
}

} // namespace vestrel::store
