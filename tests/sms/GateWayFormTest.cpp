/*
 * Tests TGateWayForm, the text form for editing an SMS gateway. It reports blank or out-of-range
 * required fields according to the chosen kind and builds the validation message. Of and SaveTo
 * map between the form and a stored TGateWayItem, with user and password kept as credentials in
 * the settings. SaveCredentials and CredentialsLinkText are checked too. The parameterised cases
 * each start from Proposed() and apply one change.
 */
#include "sms/GateWayForm.h"
#include "sms/SmsStores.h"

#include "config/Settings.h"
#include "support/QStringPrinter.h"

#include <gtest/gtest.h>

#include <functional>

namespace vestrel::testing {
namespace {

using namespace Qt::Literals::StringLiterals;

// One case: its name becomes the test suffix, change is applied to the proposed form, and missing
// lists the expected field labels in order.
struct MissingCase {
    const char* name;
    std::function<void(TGateWayForm&)> change;
    QStringList missing;
};

class GateWayFormMissing : public ::testing::TestWithParam<MissingCase> {};

TEST_P(GateWayFormMissing, ReportsTheBlankRequiredFieldsInOrder)
{
    TGateWayForm form = TGateWayForm::Proposed();
    GetParam().change(form);
    EXPECT_EQ(form.MissingFields(), GetParam().missing);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GateWayFormMissing,
    ::testing::Values(
        MissingCase{"proposed", [](TGateWayForm&) {}, {}},
        MissingCase{"allBlank",
                    [](TGateWayForm& f) {
                        // A value made only of spaces or tabs counts as blank.
                        f.Nome = u"  "_s;
                        f.Sito.clear();
                        f.MaxLength.clear();
                        f.Porta.clear();
                        f.CommandSend = u"\t"_s;
                    },
                    {u"Nome"_s, u"Sito"_s, u"Numero massimo di caratteri di un sms"_s, u"Porta HTTP"_s,
                     u"Comando HTML per l'invio sms"_s}},
        MissingCase{"numbersOutOfRange",
                    [](TGateWayForm& f) {
                        // 161 and 0 fall outside the accepted ranges, so those fields are reported
                        // just like blank ones.
                        f.MaxLength = u"161"_s;
                        f.Porta = u"0"_s;
                    },
                    {u"Numero massimo di caratteri di un sms"_s, u"Porta HTTP"_s}},
        MissingCase{"authenticatedWithoutLogin",
                    [](TGateWayForm& f) { f.Tipo = GateWayChoice::Authenticated; },
                    {u"Utente"_s, u"Password"_s}},
        MissingCase{"loginCommandWithoutSuccessText",
                    [](TGateWayForm& f) {
                        // Setting user and password alone is not enough: once a login command is
                        // given, its success text is required too.
                        f.Tipo = GateWayChoice::Authenticated;
                        f.Utente = u"u"_s;
                        f.Password = u"p"_s;
                        f.CommandRegistration = u"login.php?u=<UserName>"_s;
                    },
                    {u"Stringa di registrazione con successo"_s}},
        MissingCase{"loginFieldsIgnoredForTheSimpleKind",
                    [](TGateWayForm& f) { f.CommandRegistration = u"login.php"_s; }, {}},
        MissingCase{"modemNeedsNoSite",
                    [](TGateWayForm& f) {
                        // A modem gateway needs neither site, port nor send command.
                        f.Tipo = GateWayChoice::Modem;
                        f.Sito.clear();
                        f.Porta.clear();
                        f.CommandSend.clear();
                    },
                    {}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(GateWayForm, ValidationTextListsOneLinePerField)
{
    TGateWayForm form = TGateWayForm::Proposed();
    // The proposed form passes validation, which is signalled by an empty text.
    EXPECT_TRUE(form.ValidationError().isEmpty());
    form.Nome.clear();
    form.Sito.clear();
    // A header, then one "- label" line per missing field, separated by carriage returns.
    EXPECT_EQ(form.ValidationError(),
              u"I dati non sono corretti!\r\rI seguenti campi sono obbligatori: \r- Nome\r- Sito"_s);
}

class GateWayFormStore : public ::testing::Test {
protected:
    TSettings settings;
    SmsStores stores{&settings};
    // Bound after stores is built, since members initialise in declaration order.
    TGateWayItems& gateways = stores.GateWays().GateWays();
};

TEST_F(GateWayFormStore, DoubleGatewayShowsAsAuthenticatedAndIsSavedAsLoginWithItsCredential)
{
    // A first gateway puts g at position 1, which is the index its credential must record.
    gateways.Add()->SetNome(u"Primo"_s);
    TGateWayItem* g = gateways.Add();
    // A double gateway is shown in the form as Authenticated.
    g->SetKind(gkDouble);
    g->SetNome(u"Doppio"_s);
    g->SetPort(8080);
    g->SetMaxLength(120);
    settings.GateWayCredentials().SetCredential(*g, u"mario"_s, u"segreta"_s);

    TGateWayForm form = TGateWayForm::Of(*g);
    EXPECT_EQ(form.Tipo, GateWayChoice::Authenticated);
    EXPECT_EQ(form.Porta, u"8080"_s);
    EXPECT_EQ(form.MaxLength, u"120"_s);
    EXPECT_EQ(form.Utente, u"mario"_s);
    EXPECT_EQ(form.Password, u"segreta"_s);

    // The spaces around the site are trimmed on save.
    form.Sito = u" sms.example.org "_s;
    form.CommandSend = u"invia.php?t=<Msg>"_s;
    form.Password = u"nuova"_s;
    form.SuccessRegistration = u"Benvenuto"_s;
    form.CommandRegistration = u"entra.php?u=<UserName>&p=<Password>"_s;
    ASSERT_TRUE(form.ValidationError().isEmpty());
    // Saving an Authenticated form stores the gateway as gkLogin. It updates the existing
    // credential rather than adding one, so the count stays 1 with the new password.
    form.SaveTo(*g);
    EXPECT_EQ(g->Kind(), gkLogin);
    EXPECT_EQ(g->HostAddress(), u"sms.example.org"_s);
    EXPECT_EQ(g->CommandRegistration(), u"entra.php?u=<UserName>&p=<Password>"_s);
    ASSERT_EQ(settings.GateWayCredentials().Count(), 1);
    EXPECT_EQ(settings.GateWayCredentials()[0]->GateWayIndex(), 1);
    EXPECT_EQ(settings.GateWayCredentials()[0]->Password(), u"nuova"_s);
    // The login command has its user and password placeholders replaced by the stored credential.
    EXPECT_EQ(g->BuildLoginCommand(), u"entra.php?u=mario&p=nuova"_s);
}

TEST_F(GateWayFormStore, SimpleChoiceKeepsTheLoginAndTheLoginCommandsUntouched)
{
    TGateWayItem* g = gateways.Add();
    g->SetKind(gkLogin);
    g->SetCommandRegistration(u"entra.php"_s);
    TGateWayForm form = TGateWayForm::Proposed();
    form.Utente = u"ignorato"_s;
    // Saving the simple proposed form overwrites the gateway with the sample values and gkSimple.
    // It leaves CommandRegistration as it was and adds no credential, even though Utente was
    // filled in.
    form.SaveTo(*g);
    EXPECT_EQ(g->Kind(), gkSimple);
    EXPECT_EQ(g->Nome(), u"GateWay SMS di esempio"_s);
    EXPECT_EQ(g->MaxLength(), 150);
    EXPECT_EQ(g->SuccessSend(), u"Sms inviato"_s);
    EXPECT_EQ(g->CommandRegistration(), u"entra.php"_s);
    EXPECT_EQ(settings.GateWayCredentials().Count(), 0);
}

TEST_F(GateWayFormStore, CredentialsNeedBothFieldsThenAreSavedForTheGatewayPosition)
{
    gateways.Add();
    TGateWayItem* g = gateways.Add();
    g->SetKind(gkLogin);
    g->SetNome(u"Sito"_s);
    EXPECT_FALSE(g->HasCredentials());
    // Both fields must be non-blank: a space-only password and an empty user are each refused.
    for (const auto& [user, password] : {std::pair{u"mario"_s, u" "_s}, std::pair{u""_s, u"p"_s}})
        EXPECT_EQ(SaveCredentials(*g, user, password), u"Occorre specificare sia il Nome utente che la Password!"_s);
    EXPECT_EQ(settings.GateWayCredentials().Count(), 0);

    // An empty return means the credential was saved.
    EXPECT_TRUE(SaveCredentials(*g, u"mario"_s, u"p"_s).isEmpty());
    EXPECT_TRUE(g->HasCredentials());
    ASSERT_EQ(settings.GateWayCredentials().Count(), 1);
    EXPECT_EQ(settings.GateWayCredentials()[0]->GateWayIndex(), 1);
    // The link text ends with the gateway's name.
    EXPECT_EQ(CredentialsLinkText(*g), u"Se disponi già di un account valido inserisci Nome utente e password "
                                       u"altrimenti procurateli sul sito di Sito"_s);
}

} // namespace
} // namespace vestrel::testing
