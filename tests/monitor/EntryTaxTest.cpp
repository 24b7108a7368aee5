/*
 * Checks ChooseEntryTax, which picks a tariff for a connection name from the saved entries and the
 * tariff list, and EntryKindOf, which sorts a name into manual start, phonebook entry or line
 * number. The fixture loads the default tariffs and adds three entries. Each parameter row gives
 * an input name and the tariff, flag and notice expected for it, so one test body covers manual
 * start, blank or placeholder names, a linked tariff, a linked tariff that is no longer listed,
 * and unknown or differently cased names.
 */
#include "monitor/EntryTax.h"

#include "config/EntryItem.h"
#include "config/Settings.h"
#include "platform/SimulatedDialUp.h"
#include "support/QStringPrinter.h"
#include "tariff/Taxations.h"

#include <gtest/gtest.h>

using namespace vestrel;
using namespace Qt::Literals::StringLiterals;

namespace {

// One case: the connection name passed in and the expected fields of the TEntryTaxChoice; name
// also becomes the test's suffix.
struct Row {
    const char* name;
    QString entryName;
    QString tax; // the display name of the tariff applied, empty for none
    bool taxNeeded;
    QString notice;
};

class EntryTax : public ::testing::TestWithParam<Row> {
protected:
    EntryTax()
    {
        taxations.LoadDefaultTaxs();
        // Lavoro links to a tariff the rows expect among the defaults, Vecchia links to a name the
        // rows expect not to be found, and the number entry gets no tariff at all.
        settings.Entrys().FindOrAdd(u"Lavoro"_s, keRAS)->SetTaxName(u"Wind - Urbana"_s);
        settings.Entrys().FindOrAdd(u"Vecchia"_s, keRAS)->SetTaxName(u"Sparita - Tariffa"_s);
        settings.Entrys().FindOrAdd(u"0612345"_s, keTAPI);
    }

    TSettings settings;
    TTaxations taxations;
};

} // namespace

TEST_P(EntryTax, ChoosesTheEntrysTariffOrAsksForOne)
{
    const Row& row = GetParam();
    const TEntryTaxChoice choice = ChooseEntryTax(&settings.Entrys(), &taxations, row.entryName);
    // A null Tax is compared as an empty display name, so it matches the empty tax column.
    EXPECT_EQ(choice.Tax ? choice.Tax->DisplayName() : QString(), row.tax);
    EXPECT_EQ(choice.TaxNeeded, row.taxNeeded);
    EXPECT_EQ(choice.Notice, row.notice);
}

INSTANTIATE_TEST_SUITE_P(
    Names, EntryTax,
    ::testing::Values(
        Row{"ManualStart", ManualStartKey(), {}, true, {}},
        Row{"Blank", {}, {}, false, {}},
        Row{"Spaces", u"  "_s, {}, false, {}},
        Row{"NoEntry", u"(Nessuna)"_s, {}, false, {}},
        Row{"EntryWithATariff", u"Lavoro"_s, u"Wind - Urbana"_s, false,
            u"Imposto la tariffa Wind - Urbana associata alla connessione Lavoro"_s},
        // The notice names the tariff even when it is gone, and a tariff is asked for.
        Row{"EntryWithAMissingTariff", u"Vecchia"_s, {}, true,
            u"Imposto la tariffa Sparita - Tariffa associata alla connessione Vecchia"_s},
        Row{"NumberWithoutATariff", u"0612345"_s, {}, true, {}},
        Row{"UnknownEntry", u"Nuova"_s, {}, true, {}},
        Row{"NamesMatchExactly", u"lavoro"_s, {}, true, {}}),
    [](const auto& r) { return std::string(r.param.name); });

TEST(EntryTaxWithoutStores, AsksForATariff)
{
    TSettings settings;
    settings.Entrys().FindOrAdd(u"Lavoro"_s, keRAS)->SetTaxName(u"Wind - Urbana"_s);
    // With no entry list, a tariff is asked for and no notice is given. With entries but no tariff
    // list, the notice is still built from the stored tariff name while Tax stays null.
    const TEntryTaxChoice noEntries = ChooseEntryTax(nullptr, nullptr, u"Lavoro"_s);
    EXPECT_TRUE(noEntries.TaxNeeded);
    EXPECT_TRUE(noEntries.Notice.isEmpty());
    const TEntryTaxChoice noTariffs = ChooseEntryTax(&settings.Entrys(), nullptr, u"Lavoro"_s);
    EXPECT_TRUE(noTariffs.TaxNeeded);
    EXPECT_EQ(noTariffs.Tax, nullptr);
    EXPECT_FALSE(noTariffs.Notice.isEmpty());
}

TEST(EntryKind, ManualStartPhonebookEntryOrLineNumber)
{
    platform::SimulatedDialUp dialUp;
    dialUp.addEntry(u"Casa"_s);
    EXPECT_EQ(EntryKindOf(ManualStartKey(), dialUp), keManual);
    EXPECT_EQ(EntryKindOf(u"Casa"_s, dialUp), keRAS);
    EXPECT_EQ(EntryKindOf(u"0612345"_s, dialUp), keTAPI);
}
