#pragma once

#include <QString>

namespace vestrel {

// A message text made fit for a form body: the program's own list of replacements, in its order.
// Accented letters other than "ç" stay as they are and travel as Windows-1252 bytes.
QString EncodeText(const QString& text);

// A gateway command with "<PrefixInt>", "<PrefixLoc>", "<Number>" and "<Msg>" (encoded) replaced,
// in this order, each in the whole text produced so far.
QString BuildMessageCommand(const QString& command, const QString& prefixInt, const QString& prefixLoc,
                            const QString& number, const QString& text);
// "<UserName>" and "<Password>" replaced, not encoded.
QString BuildLoginText(const QString& command, const QString& userName, const QString& password);

} // namespace vestrel
