#pragma once

#include "Schema.h"

namespace vestrel::store {

// Copies every published property of `from` onto `to` (objects of the same class) through the
// setters, walking the class's schema as the codec does: values, nested objects, collections
// (emptied, then one new item per item of the source) and defined properties. Read-only
// properties and events are skipped. This is how an editor takes a working copy of an item and
// commits it: the setters keep their rules, and nothing else needs to know the fields.
void CopyProperties(const TPersistent& from, TPersistent& to);

} // namespace vestrel::store
