/*
 * Tests TaxProperties, the non-modal editor for one tariff, opened through OpenTaxProperties with
 * a context whose callbacks record skin changes and count list changes. The window edits a working
 * copy: fields, band bars and the type combo change only the window until Save succeeds. Save
 * checks the numbers in a fixed order, then the required fields and name clashes, and copies back
 * only the fields shown for the tariff's kind. Windows delete themselves on close, so tests hold
 * QPointers and flush deferred deletes before checking that they are gone and the tariff's Editor
 * is cleared. Further tests cover skins, one window per tariff, closing all windows, deletion
 * shared with the chooser and the chooser's buttons opening these windows.
 */
#include "TaxWindowFixture.h"

#include "common/StringHelpers.h"
#include "tariff/Agenda.h"
#include "tariff/TariffFixtures.h"
#include "tariff/ui/TimeTableBar.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace vestrel::testing {
namespace {

class TaxPropertiesTest : public TaxWindowFixture {
protected:
    // Wires the shared taxations and status, offers two skins, and routes ChangeSkin and
    // ListChanged into fields the tests inspect.
    TaxPropertiesContext propertiesContext()
    {
        TaxPropertiesContext c;
        c.Taxations = &taxations;
        c.Status = &status;
        c.SkinNames = [] { return QStringList{u"Classica"_s, u"Blu"_s}; };
        c.ChangeSkin = [this](const QString& name) { skinsApplied << name; };
        c.ListChanged = [this] { ++listChanges; };
        return c;
    }

    // A window the test owns (it deletes itself when closed).
    QPointer<TaxProperties> open(TTaxItem* t)
    {
        return OpenTaxProperties(propertiesContext(), t);
    }

    // The type defaults to QLineEdit. A missing child is recorded as a test failure and null is
    // still returned.
    template <class W = QLineEdit>
    static W* field(QWidget* window, const QString& name)
    {
        W* w = window->findChild<W*>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }

    static void setText(QWidget* window, const QString& name, const QString& text)
    {
        field(window, name)->setText(text);
    }

    // Uses isHidden, the widget's own flag, so controls on a tab that is not current still count
    // as shown.
    static bool shown(QWidget* window, const QString& name)
    {
        QWidget* w = window->findChild<QWidget*>(name);
        return w && !w->isHidden();
    }

    // Asks the tab widget whether the page with this object name has a visible tab.
    static bool tabShown(QWidget* window, const QString& page)
    {
        auto* tabs = window->findChild<QTabWidget*>(u"pcTariffa"_s);
        return tabs->isTabVisible(tabs->indexOf(window->findChild<QWidget*>(page)));
    }

    QString lastError() const
    {
        const auto errors = texts(DialogKind::Error);
        return errors.empty() ? QString() : errors.back();
    }

    // A time-based tariff with a reduced and a full band on weekdays, 15 minutes at the first rate.
    TTaxItem* timeTariff()
    {
        TTaxItem* t = taxations.AddTax(u"Prova"_s, u"Tempo"_s, ttTat, u"Due bande"_s);
        SetStandardWeekday(t->BandsFeriali());
        t->SetMinLimite(15);
        t->SetTatIntera2(30);
        t->SetTatPunta1(99);
        return t;
    }

    // Skin names passed to ChangeSkin, in order.
    QStringList skinsApplied;
    // Number of ListChanged calls, made once per successful save or delete.
    int listChanges = 0;
};

TEST_F(TaxPropertiesTest, AnExistingTariffFillsTheWindow)
{
    TTaxItem* t = timeTariff();
    QPointer<TaxProperties> w = open(t);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), u"Proprietà - Tariffa"_s);
    EXPECT_FALSE(w->isModal());
    // The tariff points back to its open window until the window is gone.
    EXPECT_EQ(t->Editor(), w.data());
    EXPECT_EQ(field<QLabel>(w, u"lbTitolo"_s)->text(), u"Tempo"_s);
    EXPECT_EQ(field<QLabel>(w, u"imTariffa"_s)->toolTip(), u"Prova - Tempo\nDue bande"_s);
    EXPECT_EQ(field(w, u"edGestore"_s)->text(), u"Prova"_s);
    EXPECT_EQ(field<QComboBox>(w, u"cbTipo"_s)->currentText(), u"<tariffa a tempo>"_s);
    EXPECT_TRUE(field<QPushButton>(w, u"buOk"_s)->isEnabled());
    EXPECT_TRUE(shown(w, u"buElimina"_s));
    // The weekday bar's tooltip is the tariff's band description split into screen lines.
    EXPECT_EQ(field<TTimeTableBar>(w, u"ttbFeriali"_s)->toolTip(),
              ScreenLines(t->DescribeBands(t->BandsFeriali())));

    // Pages and panels: the time page, the panels of the bands present, the MinLimite labels.
    EXPECT_TRUE(tabShown(w, u"tsTassazioneTempo"_s));
    EXPECT_FALSE(tabShown(w, u"tsTassazioneScatti"_s));
    EXPECT_TRUE(shown(w, u"gbTatIntera"_s));
    EXPECT_TRUE(shown(w, u"gbTatRidotta"_s));
    EXPECT_FALSE(shown(w, u"gbTatPunta"_s));
    // Rate labels embed MinLimite, here 15 minutes.
    EXPECT_EQ(field<QLabel>(w, u"lbTatIntera1"_s)->text(), u"Fino a 15 min £"_s);
    EXPECT_EQ(field<QLabel>(w, u"lbTatIntera2"_s)->text(), u"oltre 15 min £"_s);
    // The stored rate of 36.72 is shown with a decimal comma.
    EXPECT_EQ(field(w, u"edTatIntera1"_s)->text(), u"36,72"_s);
    // A limit of 0 leaves a single per-minute rate, so the second rate field and its label are
    // hidden.
    setText(w, u"edMinLimite"_s, u"0"_s);
    EXPECT_EQ(field<QLabel>(w, u"lbTatIntera1"_s)->text(), u"1 minuto costa £"_s);
    EXPECT_FALSE(shown(w, u"edTatIntera2"_s));
    EXPECT_FALSE(shown(w, u"lbTatIntera2"_s));

    w->findChild<QTabWidget*>(u"pcTariffa"_s)->setCurrentIndex(3);
    // Index 1 switches to the pulse kind, which jumps back to the first page and swaps the time
    // page for the pulse page.
    field<QComboBox>(w, u"cbTipo"_s)->setCurrentIndex(1);
    EXPECT_EQ(w->findChild<QTabWidget*>(u"pcTariffa"_s)->currentIndex(), 0);
    EXPECT_TRUE(tabShown(w, u"tsTassazioneScatti"_s));
    EXPECT_FALSE(tabShown(w, u"tsTassazioneTempo"_s));
    EXPECT_FALSE(shown(w, u"teVestrel"_s));
    auto* tabs = w->findChild<QTabWidget*>(u"pcTariffa"_s);
    tabs->setCurrentWidget(w->findChild<QWidget*>(u"tsTassazioneScatti"_s));
    w->resize(560, 500);
    SaveShot(w, u"tax-properties-pulses"_s);
    w->close();
    // Flushing deferred deletes destroys the closed window, which also clears the tariff's Editor.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(w);
    EXPECT_EQ(t->Editor(), nullptr);
}

TEST_F(TaxPropertiesTest, CancelLeavesTheTariffAndOkCommitsTheCopy)
{
    TTaxItem* t = timeTariff();
    status.SetTax(t);
    // Saving first makes Modified start false, so the checks below show that only OK marks the
    // list as modified.
    taxations.Save();
    const QString before = t->DescribeBands(t->BandsFeriali());
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Annulla");
        QPointer<TaxProperties> w = open(t);
        setText(w, u"edTatIntera1"_s, u"40,5"_s);
        setText(w, u"edDescrizione"_s, u"Nuova descrizione"_s);
        // Paints 20:00 to 21:00 as peak on the first bar, the weekday one, in the window's copy
        // only.
        w->Bar(0)->Model().Paint(EncodeTime(20, 0, 0), EncodeTime(21, 0, 0), clRed);
        EXPECT_TRUE(shown(w, u"gbTatPunta"_s)) << "a band painted shows its panel";
        // The live status keeps pricing the stored table while the window paints.
        EXPECT_EQ(t->FasciaAt(EncodeDateTime(2001, 3, 14, 20, 30, 0)), foRidotta);
        EXPECT_FALSE(taxations.Modified());
        if (ok) {
            setText(w, u"edTatPunta1"_s, u"50"_s);
            EXPECT_TRUE(w->Save());
        } else {
            QTest::mouseClick(field<QPushButton>(w, u"buAnnulla"_s), Qt::LeftButton);
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(w);
        // "40,5" is read with a decimal comma as 40.5; Cancel keeps 36.72.
        EXPECT_EQ(t->TatIntera1(), ok ? 40.5 : 36.72);
        EXPECT_EQ(t->TatPunta1(), ok ? 50 : 99);
        EXPECT_EQ(t->Descrizione(), ok ? u"Nuova descrizione"_s : u"Due bande"_s);
        // 14 March 2001 is a Wednesday, so 20:30 falls in the repainted weekday hour once OK is
        // pressed.
        EXPECT_EQ(t->FasciaAt(EncodeDateTime(2001, 3, 14, 20, 30, 0)), ok ? foPunta : foRidotta);
        EXPECT_EQ(taxations.Modified(), ok);
        // ListChanged fires once, and only when the save commits.
        EXPECT_EQ(listChanges, ok ? 1 : 0);
    }
    // The OK pass left a different weekday table than the one first stored.
    EXPECT_NE(t->DescribeBands(t->BandsFeriali()), before);
    EXPECT_TRUE(lastError().isEmpty()) << lastError().toStdString();
}

TEST_F(TaxPropertiesTest, OkStoresOnlyTheShownFieldsOfTheKind)
{
    TTaxItem* t = timeTariff();
    t->SetScattiIntera(220);
    QPointer<TaxProperties> w = open(t);
    setText(w, u"edMinLimite"_s, u"0"_s);
    // These three fields are filled but not saved: one is hidden, one belongs to a band that is
    // absent, one belongs to the other kind's page.
    setText(w, u"edTatIntera2"_s, u"77"_s);   // hidden with MinLimite 0
    setText(w, u"edTatPunta1"_s, u"1"_s);     // no slot of the peak band
    setText(w, u"edScattiIntera"_s, u"5"_s);  // the other kind's page
    ASSERT_TRUE(w->Save());
    EXPECT_EQ(t->MinLimite(), 0);
    // The hidden second rate keeps its stored 30 instead of the typed 77.
    EXPECT_EQ(t->TatIntera2(), 30) << "MinLimite 0 keeps the second rates";
    EXPECT_EQ(t->TatPunta1(), 99);
    EXPECT_EQ(t->ScattiIntera(), 220);
}

TEST_F(TaxPropertiesTest, ValidationStopsAtTheFirstUnreadableNumber)
{
    struct Row {
        const char* name;
        bool pulses;
        std::vector<std::pair<QString, QString>> fields;
        QString error;
    };
    const QString prefix = u"I dati non sono corretti!\r\r"_s;
    // Each row blanks two fields, and the error names only the first in checking order. Required
    // fields are checked only after every number reads.
    const Row rows[] = {
        {"time limit first", false, {{u"edMinLimite"_s, {}}, {u"edTatIntera1"_s, {}}},
         prefix + u"Il valore specificato per il campo «Impostazione tempo limite» non è valido!"_s},
        {"first rate of the full band", false, {{u"edTatIntera1"_s, {}}, {u"edTatRidotta1"_s, {}}},
         prefix + u"Il valore specificato per il campo «Fino a 15 min £ - fascia intera» non è valido!"_s},
        {"a hidden panel is not read", false, {{u"edTatPunta1"_s, {}}, {u"edCostoFissoRidotta"_s, u","_s}},
         prefix + u"Il valore specificato per il campo «Costo fisso alla risposta (con IVA) £. - fascia "
                  "ridotta» non è valido!"_s},
        {"pulse seconds", true, {{u"edScattiRidotta"_s, {}}, {u"edScattiAllaRisposta"_s, {}}},
         prefix + u"Il valore specificato per il campo «Uno scatto ogni - fascia ridotta» non è valido!"_s},
        {"pulses at answer", true, {{u"edScattiAllaRisposta"_s, {}}, {u"edBonusMese"_s, {}}},
         prefix + u"Il valore specificato per il campo «Numero di scatti alla risposta» non è valido!"_s},
        {"free seconds", false, {{u"edBonusDisponibile"_s, {}}, {u"edGestore"_s, {}}},
         prefix + u"Il valore specificato per il campo «Secondi gratis disponibili» non è valido!"_s},
        {"required fields after the numbers", false, {{u"edGestore"_s, u"  "_s}, {u"edNome"_s, {}}},
         prefix + u"I seguenti campi sono obbligatori: \r- Gestore\r- Nome"_s},
    };
    TTaxItem* t = timeTariff();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QPointer<TaxProperties> w = open(t);
        // Pulse rows switch the kind first, so the pulse page's fields are the ones checked.
        if (row.pulses)
            field<QComboBox>(w, u"cbTipo"_s)->setCurrentIndex(1);
        for (const auto& [name, text] : row.fields)
            setText(w, name, text);
        EXPECT_FALSE(w->Save());
        EXPECT_EQ(lastError(), row.error);
        // A failed save leaves the window open for correction.
        EXPECT_TRUE(w->isVisible());
        w->close();
    }
    // None of the failed saves changed the tariff.
    EXPECT_EQ(t->DisplayName(), u"Prova - Tempo"_s);
    EXPECT_EQ(t->Tipo(), ttTat);
}

TEST_F(TaxPropertiesTest, NamesInUseAreRefused)
{
    TTaxItem* t = timeTariff();
    QPointer<TaxProperties> created = open(nullptr);
    // A new window starts with OK disabled until the operator field has text.
    EXPECT_FALSE(field<QPushButton>(created, u"buOk"_s)->isEnabled());
    EXPECT_FALSE(shown(created, u"buElimina"_s));
    setText(created, u"edGestore"_s, u"PROVA"_s);
    EXPECT_TRUE(field<QPushButton>(created, u"buOk"_s)->isEnabled());
    setText(created, u"edNome"_s, u"tempo"_s);
    const int count = taxations.Taxs().Count();
    // "PROVA" and "tempo" clash with Prova - Tempo regardless of case, and the list size is
    // unchanged.
    EXPECT_FALSE(created->Save());
    EXPECT_EQ(lastError(), u"I dati non sono corretti: Impossibile aggiungere la tariffa Prova - Tempo"
                           "\rE' già presente una tariffa con questo nome!"_s);
    EXPECT_EQ(taxations.Taxs().Count(), count);

    // The padded name is trimmed before it is stored.
    setText(created, u"edNome"_s, u" Notte "_s);
    ASSERT_TRUE(created->Save());
    TTaxItem* notte = tax(u"PROVA - Notte"_s);
    ASSERT_NE(notte, nullptr);
    EXPECT_EQ(notte->Nome(), u"Notte"_s);
    // A new tariff starts with no time limit and the teVestrel field at ten minutes.
    EXPECT_EQ(notte->MinLimite(), 0);
    EXPECT_EQ(notte->Vestrel(), EncodeTime(0, 10, 0));
    EXPECT_EQ(listChanges, 1);

    QPointer<TaxProperties> renamed = open(notte);
    setText(renamed, u"edGestore"_s, u" prova "_s);
    setText(renamed, u"edNome"_s, u"TEMPO"_s);
    // Renaming onto an existing name is refused with a different message that shows the typed name
    // trimmed.
    EXPECT_FALSE(renamed->Save());
    EXPECT_EQ(lastError(), u"Impossibile salvare i dati della tariffa!\r\rE' già presente una tariffa "
                           "con il nome prova - TEMPO"_s);
    // Trimming is written back into the fields even though the save failed.
    EXPECT_EQ(field(renamed, u"edGestore"_s)->text(), u"prova"_s) << "the fields are trimmed";
    EXPECT_EQ(notte->Nome(), u"Notte"_s);
    EXPECT_NE(t, notte);
    renamed->close();
}

TEST_F(TaxPropertiesTest, SkinsChangeAtOnceAndAMissingOneIsForgotten)
{
    TTaxItem* t = timeTariff();
    t->SetSkinName(u"Vecchia"_s);
    QPointer<TaxProperties> w = open(t);
    // Opening with a skin not in SkinNames warns once and clears the tariff's skin at once, not on
    // save.
    EXPECT_EQ(texts(DialogKind::Warning),
              std::vector<QString>{u"Attenzione la skin Vecchia non è più tra quelle configurate!"_s});
    auto* skins = field<QComboBox>(w, u"cbSkin"_s);
    EXPECT_EQ(skins->currentText(), u"<lascia la skin corrente>"_s);
    EXPECT_EQ(t->SkinName(), QString());
    // Index 2 follows "<lascia la skin corrente>" and "Classica", so Blu is applied immediately
    // through ChangeSkin.
    skins->setCurrentIndex(2);
    EXPECT_EQ(skinsApplied, QStringList{u"Blu"_s});
    w->close();
    EXPECT_EQ(t->SkinName(), QString()) << "cancelled: only the skin change happened";
}

TEST_F(TaxPropertiesTest, OneWindowPerTariffAndCloseAll)
{
    TTaxItem* t = timeTariff();
    QPointer<TaxProperties> first = open(t);
    // Opening the same tariff again returns its existing window.
    EXPECT_EQ(open(t), first);
    QPointer<TaxProperties> other = open(taxations.Taxs()[0]);
    // A window for a new tariff is separate from those for existing tariffs.
    QPointer<TaxProperties> created = open(nullptr);
    EXPECT_NE(other, first);
    // Closes every properties window, including the one for a new tariff; they are destroyed when
    // deferred deletes run.
    CloseAllTaxProperties();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(first);
    EXPECT_FALSE(other);
    EXPECT_FALSE(created);
    EXPECT_EQ(t->Editor(), nullptr);
}

TEST_F(TaxPropertiesTest, EliminaFollowsTheChoosersRules)
{
    TTaxItem* t = timeTariff();
    status.SetTax(t);
    QPointer<TaxProperties> w = open(t);
    dialogs.setNextAnswer(DialogAnswer::Yes);
    // Deleting from the window asks the same question as the chooser, then closes the window and
    // makes the first tariff current.
    QTest::mouseClick(field<QPushButton>(w, u"buElimina"_s), Qt::LeftButton);
    EXPECT_EQ(texts(DialogKind::YesNoDefaultNo),
              std::vector<QString>{u"Sei proprio sicuro di voler eliminare la tariffa  «Prova - Tempo»"_s});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(w);
    EXPECT_EQ(tax(u"Prova - Tempo"_s), nullptr);
    EXPECT_EQ(status.Tax(), taxations.Taxs()[0]);
    EXPECT_EQ(listChanges, 1);

    while (taxations.Taxs().Count() > 1)
        taxations.DeleteTax(taxations.Taxs()[1]);
    QPointer<TaxProperties> last = open(taxations.Taxs()[0]);
    QTest::mouseClick(field<QPushButton>(last, u"buElimina"_s), Qt::LeftButton);
    // As in the chooser, the last tariff cannot be deleted; the warning shows and the window stays
    // open.
    EXPECT_EQ(texts(DialogKind::Warning), std::vector<QString>{u"Almeno una tariffa ci deve essere!"_s});
    EXPECT_TRUE(last->isVisible());
    last->close();
}

TEST_F(TaxPropertiesTest, TheChoosersCommandsOpenTheWindows)
{
    TTaxItem* t = timeTariff();
    status.SetTax(t);
    TaxChooserContext c = context();
    // Routes the chooser's callbacks to the real window openers, so the buttons open real windows.
    c.Callbacks.OpenProperties = [this](TTaxItem* edited) { OpenTaxProperties(propertiesContext(), edited); };
    c.Callbacks.CloseAllProperties = [] { CloseAllTaxProperties(); };
    // A separate agenda whose file sits in the fixture's directory, used only by the holiday
    // calendar opened below.
    TAgenda agenda;
    agenda.SetFileName(dir.filePath(u"Calendar.dat"_s));
    c.Callbacks.OpenHolidays = [&agenda] { OpenHolidayCalendar(agenda); };
    TaxChooser chooser(c, TaxChooserMode::Choose);
    QTest::mouseClick(chooser.findChild<QToolButton*>(u"buFestivita"_s), Qt::LeftButton);
    ASSERT_NE(OpenedHolidayCalendar(), nullptr);
    EXPECT_TRUE(OpenedHolidayCalendar()->isVisible());
    OpenedHolidayCalendar()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Modifica opens the current tariff t, which then has an editor.
    QTest::mouseClick(chooser.findChild<QToolButton*>(u"buModifica"_s), Qt::LeftButton);
    EXPECT_NE(t->Editor(), nullptr);
    QTest::mouseClick(chooser.findChild<QToolButton*>(u"buNuova"_s), Qt::LeftButton);
    // Counts the visible top-level properties windows by object name.
    const auto open = [] {
        int n = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            n += w->objectName() == u"fmTaxProperties"_s && w->isVisible();
        return n;
    };
    // One window edits t and one is for a new tariff.
    EXPECT_EQ(open(), 2);
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == u"fmTaxProperties"_s && w->isVisible()) {
            w->resize(560, 500);
            auto* tabs = w->findChild<QTabWidget*>(u"pcTariffa"_s);
            // Saves a screenshot of each tab the window shows, naming it edit or new by comparing
            // with t's editor.
            for (int i = 0; i < tabs->count(); ++i) {
                if (!tabs->isTabVisible(i))
                    continue;
                tabs->setCurrentIndex(i);
                SaveShot(w, u"tax-properties-"_s + (w == t->Editor() ? u"edit-"_s : u"new-"_s)
                                + tabs->widget(i)->objectName());
            }
        }
    // Close-all closes both windows and clears t's editor.
    QTest::mouseClick(chooser.findChild<QToolButton*>(u"buChiudiTutte"_s), Qt::LeftButton);
    EXPECT_EQ(open(), 0);
    EXPECT_EQ(t->Editor(), nullptr);
}

} // namespace
} // namespace vestrel::testing
