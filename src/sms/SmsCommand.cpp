/*
 * Fills gateway command templates: a message text is escaped by a fixed list of string
 * replacements, then put into the command together with the prefixes and number, while login
 * templates take the user name and password unescaped.
 */
#include "SmsCommand.h"

namespace vestrel {

using namespace Qt::Literals::StringLiterals;

QString EncodeText(const QString& text)
{
    // Order matters: "%" goes first so the percent signs added by later entries are not escaped
    // again, "+" is escaped before a space becomes "+", and "\r\n" comes before "\r" so a line
    // break becomes one pair of codes.
    static const std::pair<QString, QString> replacements[] = {
        {u"%"_s, u"%25"_s},   {u"+"_s, u"%2B"_s},      {u"="_s, u"%3D"_s},  {u" "_s, u"+"_s},
        {u"?"_s, u"%3F"_s},   {u";"_s, u"%3B"_s},      {u"&"_s, u"%26"_s},  {u"€"_s, u"%80"_s},
        {u"$"_s, u"%24"_s},   {u"/"_s, u"%2F"_s},      {u"\\"_s, u"%5C"_s}, {u"\""_s, u"%22"_s},
        {u"'"_s, u"%27"_s},   {u"^"_s, u"%5E"_s},      {u"°"_s, u"%B0"_s},  {u"ç"_s, u"%E7"_s},
        {u"@"_s, u"%40"_s},   {u"£"_s, u"%A3"_s},      {u"#"_s, u"%23"_s},  {u"*"_s, u"%2A"_s},
        {u"\r\n"_s, u"%0D%0A"_s}, {u"\r"_s, u"%0D"_s},
    };
    QString result = text;
    // Each pair replaces every occurrence in the text produced so far, so the output of one entry
    // is seen by all the entries after it.
    for (const auto& [from, to] : replacements)
        result.replace(from, to);
    return result;
}

QString BuildMessageCommand(const QString& command, const QString& prefixInt, const QString& prefixLoc,
                            const QString& number, const QString& text)
{
    QString result = command;
    result.replace(u"<PrefixInt>"_s, prefixInt);
    result.replace(u"<PrefixLoc>"_s, prefixLoc);
    result.replace(u"<Number>"_s, number);
    // The message text goes in last, so placeholder-like words inside it are never replaced
    // themselves.
    result.replace(u"<Msg>"_s, EncodeText(text));
    return result;
}

QString BuildLoginText(const QString& command, const QString& userName, const QString& password)
{
    QString result = command;
    result.replace(u"<UserName>"_s, userName);
    result.replace(u"<Password>"_s, password);
    return result;
}

} // namespace vestrel
