/*
 * Tests TaxChooser, the tree of tariffs grouped by operator, in its two modes. In Choose mode,
 * moving the selection sets the status's current tariff at once. In Select mode, the pick is
 * written to a TEntryItem's tax name only on accept. Windows are built from the fixture's
 * context() over shared taxations, status, settings and machine, and the helpers panel and enabled
 * read the named status labels and tool buttons. The tests cover grouping, deletion and restore
 * rules, double-click by machine state, the association label, toolbar callbacks, the
 * single-instance entry points and panel layout at several font sizes.
 */
#include "TaxWindowFixture.h"

#include "config/EntryItem.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <optional>

namespace vestrel::testing {
namespace {

// Returns the text of the status-bar label with this object name.
QString panel(TaxChooser& window, const QString& name)
{
    return window.findChild<QLabel*>(name)->text();
}

// Reports whether the tool button with this object name is enabled.
bool enabled(TaxChooser& window, const QString& button)
{
    return window.findChild<QToolButton*>(button)->isEnabled();
}

class TaxChooserTest : public TaxWindowFixture {};

TEST_F(TaxChooserTest, TreeGroupsOperatorsAndOpensOnTheCurrentTariff)
{
    // The operator is given in capitals and the description is padded, to check grouping and
    // trimming below.
    TTaxItem* notte = taxations.AddTax(u"WIND"_s, u"Notte"_s, ttTat, u" Notturna "_s);
    status.SetTax(notte);
    TaxChooser window(context(), TaxChooserMode::Choose);

    EXPECT_EQ(window.windowTitle(), u"Scegli la tariffa da impostare"_s);
    const QStringList rows = treeText(window);
    // Five operator groups; each row reads as the group name, a colon and its tariff names joined
    // by commas.
    ASSERT_EQ(rows.size(), 5);
    EXPECT_TRUE(rows[0].startsWith(u"Telecom: TAT Urbana,TAT Formula Urbana,"_s));
    EXPECT_TRUE(rows[1].startsWith(u"Infostrada: Libero@Sogno"_s));
    // "WIND" is grouped under the existing "Wind" node, so grouping ignores case, and Notte is
    // added last in that group.
    EXPECT_EQ(rows[2], u"Wind: Urbana,Urbana 1088 Light,Internet Light 1088,"
                       "Internet Light 1088 24 Ore,Regionale 1088 Light,Notte"_s);
    EXPECT_EQ(rows.mid(3), (QStringList{u"Tele2: Urbana"_s, u"Flat: Gratis"_s}));

    // The chooser opens with the status's current tariff selected.
    EXPECT_EQ(tree(window)->currentItem(), node(window, u"Wind"_s, u"Notte"_s));
    EXPECT_EQ(window.SelectedTax(), notte);
    EXPECT_EQ(panel(window, u"pnGestore"_s), u"WIND"_s);
    EXPECT_EQ(panel(window, u"pnNome"_s), u"Notte"_s);
    // The panel shows the description exactly as stored, while the hint below shows it trimmed.
    EXPECT_EQ(panel(window, u"pnDescrizione"_s), u" Notturna "_s);
    EXPECT_EQ(window.Hint(), u"La tariffa corrente è WIND - Notte\rNotturna"_s);
    EXPECT_EQ(window.AssignText(), u"Imposta la tariffa"_s);
}

TEST_F(TaxChooserTest, SelectingATariffSetsTheCurrentOneOnlyInTheChooser)
{
    TTaxItem* first = taxations.Taxs()[0];
    TTaxItem* wind = tax(u"Wind - Urbana"_s);
    status.SetTax(first);
    std::vector<TTaxItem*> changes;
    // A context object for the connection, so the lambda is disconnected when the listener goes
    // out of scope.
    QObject listener;
    QObject::connect(&status, &TStatus::OnTaxChanged, &listener, [&](TStatus* s) { changes.push_back(s->Tax()); });
    {
        TaxChooser window(context(), TaxChooserMode::Choose);
        // Selecting an operator node leaves the current tariff alone and disables deletion, since
        // there is no tariff to delete.
        tree(window)->setCurrentItem(tree(window)->topLevelItem(2)); // an operator
        EXPECT_EQ(status.Tax(), first);
        EXPECT_FALSE(enabled(window, u"buElimina"_s));
        tree(window)->setCurrentItem(node(window, u"Wind"_s, u"Urbana"_s));
        EXPECT_EQ(status.Tax(), wind);
        // A single signal fires for the one real change of tariff.
        EXPECT_EQ(changes, std::vector<TTaxItem*>{wind});
        EXPECT_TRUE(enabled(window, u"buElimina"_s));
        EXPECT_EQ(panel(window, u"pnNome"_s), u"Urbana"_s);
    }

    TEntryItem* casa = settings.Entrys().FindOrAdd(u"Casa"_s, keRAS);
    // The stored name is padded and lower case, yet the Select window below finds "Infostrada -
    // Locali", so lookup trims and ignores case.
    casa->SetTaxName(u" infostrada - locali "_s);
    status.SetTax(first);
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Annulla");
        TaxChooser window(context(), TaxChooserMode::Select, casa);
        EXPECT_EQ(window.windowTitle(), u"Scegli la tariffa da associare a Casa"_s);
        EXPECT_EQ(window.SelectedTax(), tax(u"Infostrada - Locali"_s));
        tree(window)->setCurrentItem(node(window, u"Wind"_s, u"Urbana"_s));
        // In Select mode, moving the selection never touches the status's current tariff.
        EXPECT_EQ(status.Tax(), first);
        EXPECT_EQ(panel(window, u"pnGestore"_s), u"Wind"_s);
        EXPECT_TRUE(window.Hint().startsWith(u"La tariffa corrente è Wind - Urbana\r"_s));
        // Before accept or reject the entry still holds its old name, already without the padding.
        EXPECT_EQ(casa->TaxName(), u"infostrada - locali"_s);
        if (ok)
            window.accept();
        else
            window.reject();
        // Accepting writes the selected tariff's display name to the entry; rejecting keeps the
        // old one.
        EXPECT_EQ(casa->TaxName(), ok ? u"Wind - Urbana"_s : u"infostrada - locali"_s);
    }
    EXPECT_EQ(status.Tax(), first);
}

TEST_F(TaxChooserTest, DeletingTheOnlyTariffIsRefusedWithoutAsking)
{
    // Deletes from index 1 each time, so the first tariff survives as the only one.
    while (taxations.Taxs().Count() > 1)
        taxations.DeleteTax(taxations.Taxs()[1]);
    status.SetTax(taxations.Taxs()[0]);
    TaxChooser window(context(), TaxChooserMode::Choose);
    QTest::keyClick(tree(window), Qt::Key_Delete);
    // With a single tariff left, the warning appears and no confirmation is asked.
    EXPECT_EQ(texts(DialogKind::Warning), std::vector<QString>{u"Almeno una tariffa ci deve essere!"_s});
    EXPECT_TRUE(texts(DialogKind::YesNoDefaultNo).empty());
    EXPECT_EQ(taxations.Taxs().Count(), 1);
}

TEST_F(TaxChooserTest, DeletingTheCurrentTariffMakesTheFirstCurrentAndRebuilds)
{
    TTaxItem* wind = tax(u"Wind - Urbana"_s);
    status.SetTax(wind);
    // QPointer turns null once the editor is really deleted, which the end of the test relies on.
    QPointer<QWidget> editor = new QWidget;
    editor->show();
    // Links the editor to the tariff, so deleting the tariff must also close this editor.
    wind->SetEditor(editor);
    TaxChooser window(context(), TaxChooserMode::Choose);

    dialogs.setNextAnswer(DialogAnswer::No);
    QTest::keyClick(tree(window), Qt::Key_Delete);
    EXPECT_EQ(texts(DialogKind::YesNoDefaultNo),
              std::vector<QString>{u"Sei proprio sicuro di voler eliminare la tariffa  «Wind - Urbana»"_s});
    // Answering No keeps all 24 tariffs and leaves the editor open.
    EXPECT_EQ(taxations.Taxs().Count(), 24);
    EXPECT_TRUE(editor->isVisible());

    dialogs.setNextAnswer(DialogAnswer::Yes);
    // The toolbar button takes the same path as the Delete key.
    window.findChild<QToolButton*>(u"buElimina"_s)->click();
    EXPECT_EQ(taxations.Taxs().Count(), 23);
    EXPECT_EQ(tax(u"Wind - Urbana"_s), nullptr);
    ASSERT_TRUE(editor);
    // The editor is hidden at once but not yet destroyed.
    EXPECT_FALSE(editor->isVisible());
    // The deleted tariff was current, so the first tariff of the list becomes current and the
    // window selects it.
    EXPECT_EQ(status.Tax(), taxations.Taxs()[0]);
    EXPECT_EQ(window.SelectedTax(), taxations.Taxs()[0]);
    EXPECT_EQ(treeText(window)[2], u"Wind: Urbana 1088 Light,Internet Light 1088,"
                                   "Internet Light 1088 24 Ore,Regionale 1088 Light"_s);
    // Flushing deferred deletes destroys the editor, which was scheduled with deleteLater.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(editor.isNull());
}

TEST_F(TaxChooserTest, SelectionDialogKeepsTheCurrentTariffWhenDeletingAnother)
{
    TTaxItem* current = tax(u"Wind - Urbana"_s);
    status.SetTax(current);
    TEntryItem* casa = settings.Entrys().FindOrAdd(u"Casa"_s, keRAS);
    casa->SetTaxName(u"Flat - Gratis"_s);
    TaxChooser window(context(), TaxChooserMode::Select, casa);
    dialogs.setNextAnswer(DialogAnswer::Yes);
    // The entry's tariff, Flat - Gratis, is the one deleted; it was not the current one, so the
    // status keeps Wind - Urbana while the selection moves to the first tariff.
    window.DeleteSelected();
    EXPECT_EQ(tax(u"Flat - Gratis"_s), nullptr);
    EXPECT_EQ(status.Tax(), current);
    EXPECT_EQ(window.SelectedTax(), taxations.Taxs()[0]);
}

TEST_F(TaxChooserTest, ClosingRecordsTheTariffForTheEntryAndClearsQuestionPending)
{
    // Runs once for an ordinary entry and once for the manual-start key, ending the window by
    // close and by Enter respectively.
    for (const QString& name : {u"Casa"_s, ManualStartKey()}) {
        SCOPED_TRACE(name.toStdString());
        status.SetEntryName(name);
        status.SetTax(tax(u"Tele2 - Urbana"_s));
        // Clears the entry's tariff, so the value checked below can only come from closing the
        // chooser.
        settings.Entrys().FindOrAdd(name, keRAS)->SetTaxName({});
        status.SetQuestionPending(true);
        TaxChooser window(context(), TaxChooserMode::Choose);
        window.show();
        // Enter closes the chooser as closing the window does.
        if (name == ManualStartKey())
            QTest::keyClick(tree(window), Qt::Key_Return);
        else
            window.close();
        EXPECT_FALSE(window.isVisible());
        EXPECT_FALSE(status.QuestionPending());
        // Closing records the status's current tariff under the entry named by the status and
        // clears the pending question.
        EXPECT_EQ(settings.Entrys().FindOrAdd(name, keRAS)->TaxName(), u"Tele2 - Urbana"_s);
        // Resets the current tariff so the next pass starts from a different value.
        status.SetTax(taxations.Taxs()[0]);
    }
    // The manual entry is stored under its key, so no entry is named by its display caption.
    EXPECT_EQ(settings.Entrys().IndexOfName(ManualStartCaption()), -1);
}

TEST_F(TaxChooserTest, DoubleClickFollowsTheMachineState)
{
    struct Row {
        const char* name;
        TaxChooserMode mode;
        std::optional<TMtxEvent> event;
        bool opensProperties;
        bool closes;
    };
    // The machine state decides what double-click does: idle and asking open the properties
    // callback; dialling and counting close the window instead, in either mode.
    const Row rows[] = {
        {"idle", TaxChooserMode::Choose, std::nullopt, true, false},
        {"asking", TaxChooserMode::Choose, TMtxEvent::AskHold, true, false},
        {"dialling", TaxChooserMode::Choose, TMtxEvent::RasDialing, false, true},
        {"counting", TaxChooserMode::Choose, TMtxEvent::ManualStart, false, true},
        {"selection, counting", TaxChooserMode::Select, TMtxEvent::ManualStart, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new machine status per row, so an event set for one row does not leak into the next.
        TMtxMatrixStatus fresh;
        status.SetMachine(&fresh);
        if (row.event)
            fresh.SetEvent(nullptr, *row.event);
        TEntryItem* casa = settings.Entrys().FindOrAdd(u"Casa"_s, keRAS);
        casa->SetTaxName({});
        std::vector<TTaxItem*> opened;
        TaxChooserContext c = context();
        c.Callbacks.OpenProperties = [&](TTaxItem* t) { opened.push_back(t); };
        TaxChooser window(c, row.mode, casa);
        window.show();
        QTreeWidgetItem* flat = node(window, u"Flat"_s, u"Gratis"_s);
        tree(window)->setCurrentItem(flat);
        Q_EMIT tree(window)->itemDoubleClicked(flat, 0);
        // Properties are opened for the double-clicked tariff, and not at all when the window
        // closes.
        EXPECT_EQ(opened, row.opensProperties ? std::vector<TTaxItem*>{tax(u"Flat - Gratis"_s)}
                                              : std::vector<TTaxItem*>{});
        EXPECT_EQ(window.isVisible(), !row.closes);
        if (row.mode == TaxChooserMode::Select) {
            // In Select mode, closing on double-click also stores the tariff on the entry.
            EXPECT_EQ(casa->TaxName(), u"Flat - Gratis"_s);
        }
    }
    // Restores the fixture's machine, because fresh goes out of scope with a pointer to it still
    // held by status.
    status.SetMachine(&machine);
}

TEST_F(TaxChooserTest, LabelNamesTheEntryAndItsNumber)
{
    struct Row {
        QString entry;
        QString dialled;
        QString label;
    };
    // With no entry the label only offers to set the tariff. For Casa it appends Casa's number
    // unless a number is being dialled, Ufficio gets no number, and the manual key shows its
    // caption.
    const Row rows[] = {
        {{}, {}, u"Imposta la tariffa"_s},
        {u"Casa"_s, {}, u"Associa la tariffa a Casa tel 0612345"_s},
        {u"Casa"_s, u"0699"_s, u"Associa la tariffa a Casa"_s},
        {u"Ufficio"_s, {}, u"Associa la tariffa a Ufficio"_s},
        {ManualStartKey(), {}, u"Associa la tariffa a Avvio manuale"_s},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label.toStdString());
        status.SetEntryName(row.entry);
        status.SetDialingNumber(row.dialled);
        TaxChooser window(context(), TaxChooserMode::Choose);
        EXPECT_EQ(window.findChild<QLabel*>(u"lbAssocia"_s)->text(), row.label);
    }
    TEntryItem* manual = settings.Entrys().FindOrAdd(ManualStartKey(), keManual);
    TaxChooser selection(context(), TaxChooserMode::Select, manual);
    EXPECT_EQ(selection.windowTitle(), u"Scegli la tariffa da associare a Avvio manuale"_s);
    TaxChooser casa(context(), TaxChooserMode::Select, settings.Entrys().FindOrAdd(u"Casa"_s, keRAS));
    // A Select window for Casa builds the same assign text as Choose mode with Casa as the status
    // entry.
    EXPECT_EQ(casa.AssignText(), u"Associa la tariffa a Casa tel 0612345"_s);
}

TEST_F(TaxChooserTest, CommandsWithoutTheirWindowAreDisabled)
{
    status.SetTax(taxations.Taxs()[0]);
    const QStringList needCallbacks = {u"buNuova"_s, u"buModifica"_s, u"buFestivita"_s, u"buChiudiTutte"_s};
    {
        TaxChooser window(context(), TaxChooserMode::Choose);
        // Without callbacks in the context, the buttons that open or close other windows are
        // disabled.
        for (const QString& b : needCallbacks)
            EXPECT_FALSE(enabled(window, b)) << b.toStdString();
        // Restore and delete need no callback and stay enabled.
        EXPECT_TRUE(enabled(window, u"buRipristina"_s));
        EXPECT_TRUE(enabled(window, u"buElimina"_s));
    }
    QStringList calls;
    TaxChooserContext c = context();
    // OpenProperties receives null for a new tariff and the selected tariff for an edit.
    c.Callbacks.OpenProperties = [&](TTaxItem* t) { calls << (t ? t->DisplayName() : u"nuova"_s); };
    c.Callbacks.CloseAllProperties = [&] { calls << u"chiudi"_s; };
    c.Callbacks.OpenHolidays = [&] { calls << u"festività"_s; };
    TaxChooser window(c, TaxChooserMode::Choose);
    SaveShot(&window, u"tax-chooser"_s);
    for (const QString& b : needCallbacks)
        window.findChild<QToolButton*>(b)->click();
    // The clicks map in order to new, edit of the current first tariff, holidays and close-all.
    EXPECT_EQ(calls, (QStringList{u"nuova"_s, u"Telecom - TAT Urbana"_s, u"festività"_s, u"chiudi"_s}));
}

TEST_F(TaxChooserTest, RestoreBringsBackTheBuiltInListAndMakesTheFirstCurrent)
{
    taxations.DeleteTax(tax(u"Telecom - TAT Urbana"_s));
    taxations.AddTax(u"Mia"_s, u"Tariffa"_s, ttTat, {});
    status.SetTax(tax(u"Mia - Tariffa"_s));
    int closedAll = 0;
    TaxChooserContext c = context();
    c.Callbacks.CloseAllProperties = [&] { ++closedAll; };
    TaxChooser window(c, TaxChooserMode::Choose);

    // Yes answers the restore confirmation, whose text warns about monthly bonuses.
    dialogs.setNextAnswer(DialogAnswer::Yes);
    window.findChild<QToolButton*>(u"buRipristina"_s)->click();
    EXPECT_EQ(texts(DialogKind::YesNoDefaultNo),
              std::vector<QString>{u"L'impostazione predefinita delle tariffe azzererà eventuali bonus "
                                   "mensili di tariffe tipo Teleconomy NoStop\rRipristina le "
                                   "impostazioni predefinite per le tariffe?"_s});
    // Restore first closes every properties window through the callback, exactly once.
    EXPECT_EQ(closedAll, 1);
    EXPECT_EQ(taxations.Taxs().Count(), 24);
    // Restoring brings back the 24 built-in tariffs and makes the first one current, replacing the
    // deleted user tariff.
    EXPECT_EQ(status.Tax(), tax(u"Telecom - TAT Urbana"_s));
    EXPECT_EQ(window.SelectedTax(), status.Tax());
    EXPECT_EQ(treeText(window).size(), 5);
}

TEST_F(TaxChooserTest, EntryPointsKeepOneChooserAndRunTheSelectionDialogModally)
{
    status.SetTax(taxations.Taxs()[0]);
    TaxChooser* chooser = OpenTaxChooser(context());
    ASSERT_NE(chooser, nullptr);
    EXPECT_TRUE(chooser->isVisible());
    // A second call returns the chooser already open instead of building another.
    EXPECT_EQ(OpenTaxChooser(context()), chooser);

    // The current tariff changed elsewhere (the main window's OnTaxChanged).
    status.SetTax(tax(u"Tele2 - Urbana"_s));
    // Makes the open chooser select the status's new current tariff.
    RefreshTaxChooser();
    EXPECT_EQ(chooser->SelectedTax(), tax(u"Tele2 - Urbana"_s));
    chooser->close();
    // Closing the chooser clears the instance the entry points return.
    EXPECT_EQ(OpenedTaxChooser(), nullptr);

    TEntryItem* casa = settings.Entrys().FindOrAdd(u"Casa"_s, keRAS);
    casa->SetTaxName(u"Wind - Urbana"_s);
    QString seen;
    // Runs inside the modal loop of SelectEntryTax; the cast skips any modal widget that is not a
    // TaxChooser.
    QTimer::singleShot(0, [&] {
        auto* dialog = dynamic_cast<TaxChooser*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        seen = dialog->windowTitle();
        dialog->resize(440, 460);
        SaveShot(dialog, u"tax-selection"_s);
        tree(*dialog)->setCurrentItem(node(*dialog, u"Infostrada"_s, u"Regionali"_s));
        dialog->accept();
    });
    // Returns true because the dialog was accepted, and the entry gets the tariff picked in the
    // handler.
    EXPECT_TRUE(SelectEntryTax(context(), *casa));
    EXPECT_EQ(seen, u"Scegli la tariffa da associare a Casa"_s);
    EXPECT_EQ(casa->TaxName(), u"Infostrada - Regionali"_s);
    // The modal selection does not change the current tariff.
    EXPECT_EQ(status.Tax(), tax(u"Tele2 - Urbana"_s));
}

TEST_F(TaxChooserTest, OpensWithTheFocusOnTheTreeAndEnterConfirms)
{
    status.SetTax(tax(u"Wind - Urbana"_s));
    TaxChooser window(context(), TaxChooserMode::Choose);
    window.show();
    window.activateWindow();
    // The tree takes focus on opening, so keys act on it straight away.
    EXPECT_EQ(window.focusWidget(), tree(window));
    QTest::keyClick(tree(window), Qt::Key_Down);
    // Down moves to the next tariff under Wind and, in Choose mode, selects it.
    EXPECT_EQ(window.SelectedTax(), tax(u"Wind - Urbana 1088 Light"_s));
    QTest::keyClick(tree(window), Qt::Key_Return);
    EXPECT_FALSE(window.isVisible());
    // Return accepts the dialog, which also hides it.
    EXPECT_EQ(window.result(), QDialog::Accepted);
}

TEST_F(TaxChooserTest, CloseAllButtonDoesNotLookLikeTheCloseButton)
{
    TaxChooser window(context(), TaxChooserMode::Choose);
    const QImage closeAll =
        window.findChild<QToolButton*>(u"buChiudiTutte"_s)->icon().pixmap(16, 16).toImage();
    // Compares both icons rendered as 16 by 16 images.
    const QImage close = window.style()->standardIcon(QStyle::SP_DialogCloseButton).pixmap(16, 16).toImage();
    EXPECT_NE(closeAll, close);
}

// The status bar shows each text whole, at every font size.
TEST_F(TaxChooserTest, StatusPanelsAreNotCutOffAtAnyScale)
{
    const TTaxItem* noStop = tax(u"Telecom - Teleconomy No Stop"_s);
    ASSERT_NE(noStop, nullptr);
    status.SetTax(tax(u"Telecom - Teleconomy No Stop"_s));
    // Each pass builds a new window at the given point size.
    for (const int points : {8, 11, 16}) {
        SCOPED_TRACE(points);
        TaxChooser window(context(), TaxChooserMode::Choose);
        QFont font = window.font();
        font.setPointSize(points);
        window.setFont(font);
        // Refresh runs after the font change and before show.
        window.Refresh();
        window.show();
        SaveShot(&window, u"tax-chooser-"_s + QString::number(points) + u"pt"_s);
        for (const QString& name : {u"pnGestore"_s, u"pnNome"_s, u"pnDescrizione"_s}) {
            const auto* label = window.findChild<QLabel*>(name);
            // The label's content width must at least hold the text's full advance at the current
            // font.
            const int needed = label->fontMetrics().horizontalAdvance(label->text());
            EXPECT_GE(label->contentsRect().width(), needed) << name.toStdString();
            // The label's bottom-right corner, mapped into window coordinates, must lie inside the
            // window.
            const QPoint corner = label->mapTo(&window, QPoint(label->width(), label->height()));
            EXPECT_LE(corner.x(), window.width()) << name.toStdString() << " inside the window";
            EXPECT_LE(corner.y(), window.height()) << name.toStdString() << " inside the window";
        }
        // The description panel shows the tariff's description unchanged.
        EXPECT_EQ(panel(window, u"pnDescrizione"_s), noStop->Descrizione());
    }
}

} // namespace
} // namespace vestrel::testing
