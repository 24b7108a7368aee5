// Any bytes given to the gateway list import (INI) or to the contacts import end in gateways and
// contacts or in skipped lines, never in a fault; what was read writes and reads back alike.

#include "FuzzSupport.h"

#include "sms/GateWay.h"
#include "sms/IniText.h"
#include "sms/PhoneBook.h"

#include "common/StringHelpers.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace vestrel;
using vestrel::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz::EnsureApplication();

    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    TGateWayData gateways;
    const int added = gateways.ImportIniText(bytes);
    require(added == gateways.GateWays().Count());
    for (int i = 0; i < added; ++i)
        require(gateways.GateWays()[i]->Kind() == gkSimple);
    const QList<IniSection> sections = ParseIni(bytes);
    const QList<IniSection> again = ParseIni(WriteIni(sections));
    require(again.size() == sections.size());
    for (qsizetype i = 0; i < sections.size(); ++i)
        require(again[i].values.size() == sections[i].values.size());

    TPhoneBookData book;
    const int contacts = book.ImportContactLines(bytes, QStringLiteral("Importati"));
    require(contacts == book.SmsNumbers().Count());
    for (int i = 0; i < contacts; ++i) {
        const TSmsNumbersItem& c = *book.SmsNumbers()[i];
        const QString p = c.P();
        require(IsNumeric(c.Q()) && IsNumeric(c.R()) && IsNumeric(p));
    }
    return 0;
}
