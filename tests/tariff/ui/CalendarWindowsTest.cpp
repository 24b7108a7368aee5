/*
 * Tests the holiday calendar windows against a TAgenda that reads and writes its file inside the
 * fixture's directory. CalendarWindow draws one month as a coloured grid. DayProperties checks and
 * stores a day's saint text and type. SaintSearch lists the days matching a name and opens one for
 * editing. Each test builds its windows over the shared agenda, drives them through their public
 * methods or named child widgets, and then checks both the widgets and the agenda. Yes/no
 * questions are answered through the fixture's dialogs recorder, while the real DayProperties
 * dialog is handled by a zero-delay timer that fires inside its modal loop.
 */
#include "TaxWindowFixture.h"

#include "tariff/Agenda.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>

namespace vestrel::testing {
namespace {

class CalendarWindowsTest : public TaxWindowFixture {
protected:
    // Points the agenda at a file in the fixture's dir, so days saved by DayProperties or restored
    // defaults stay inside it.
    CalendarWindowsTest() { agenda.SetFileName(dir.filePath(u"Calendar.dat"_s)); }

    // Finds the date's cell through CellOf and reads its item's foreground. A cell with no item
    // yields an invalid QColor, which the first test treats as black.
    QColor colourOf(CalendarWindow& w, TDateTime date) const
    {
        const auto [row, column] = w.CellOf(date);
        const QTableWidgetItem* item = w.Grid()->item(row, column);
        return item ? item->foreground().color() : QColor();
    }

    // Returns the most recent text recorded by the error dialog, or an empty string when no error
    // was shown.
    QString lastError() const
    {
        const auto errors = texts(DialogKind::Error);
        return errors.empty() ? QString() : errors.back();
    }

    // Runs `act` once the next modal dialog is up, then leaves it with `finish`.
    static void whenModal(std::function<void(QDialog*)> act)
    {
        // A zero-delay single shot runs at the next event-loop pass. When the caller then opens a
        // modal dialog, that pass happens inside the dialog's own loop, so activeModalWidget is
        // the new dialog. If no modal widget is up, act is skipped.
        QTimer::singleShot(0, [act] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                act(dialog);
        });
    }

    // Shared by every window a test builds, so setup such as SetDay must happen before the window
    // draws its grid.
    TAgenda agenda;
};

TEST_F(CalendarWindowsTest, AprilTwentyTwentyFourShowsEasterMondayRed)
{
    CalendarWindow w(agenda);
    w.SelectDate(EncodeDate(2024, 4, 1));
    EXPECT_EQ(w.windowTitle(), u"Calendario delle festività"_s);
    EXPECT_EQ(w.Header(), u"APRILE 2024"_s);
    // 1 April 2024 is a Monday, so with weeks starting on Monday it lands in row 0, column 0, and
    // column 6 is Sunday.
    EXPECT_EQ(w.CellOf(EncodeDate(2024, 4, 1)), std::make_pair(0, 0)) << "weeks start on Monday";
    EXPECT_EQ(w.Grid()->horizontalHeaderItem(6)->text(), u"Dom"_s);
    EXPECT_EQ(w.Grid()->horizontalHeaderItem(6)->foreground().color(), QColor(Qt::red));
    struct Day {
        int day;
        Qt::GlobalColor colour;
    };
    // The 6th and 7th fall on Saturday and Sunday, which gives gray and red. The 25th is red as a
    // holiday, and the 2nd and 26th are ordinary weekdays.
    const Day days[] = {{1, Qt::red},  // Easter Monday
                        {2, Qt::black}, {6, Qt::gray}, {7, Qt::red}, {25, Qt::red}, {26, Qt::black}};
    for (const Day& d : days) {
        SCOPED_TRACE(d.day);
        const QColor c = colourOf(w, EncodeDate(2024, 4, d.day));
        // An ordinary day may report black or have no item at all, so both count as black before
        // comparing.
        EXPECT_EQ(c == QColor(Qt::black) || !c.isValid() ? QColor(Qt::black) : c, QColor(d.colour));
    }
    const auto [row, column] = w.CellOf(EncodeDate(2024, 4, 1));
    EXPECT_TRUE(w.Grid()->item(row, column)->font().bold());
    // The hint joins the holiday name and the long date, then a carriage return, then the agenda's
    // saint text for that day.
    EXPECT_EQ(w.Hint(), u"Lunedì dell'Angelo 1 aprile 2024\r"_s + agenda.SantoDelGiorno(EncodeDate(2024, 4, 1)));
    w.resize(420, 340);
    w.show();
    w.SelectDate(EncodeDate(2024, 4, 10)); // Easter Monday unselected, so its red shows
    SaveShot(&w, u"calendar-april-2024"_s);

    // The same day of another year is not Easter Monday.
    w.SelectDate(EncodeDate(2025, 4, 1));
    // In 2025 Easter Monday moves to 21 April, so holiday colouring is computed per year and not
    // stored by day and month.
    EXPECT_NE(colourOf(w, EncodeDate(2025, 4, 1)), QColor(Qt::red));
    EXPECT_EQ(colourOf(w, EncodeDate(2025, 4, 21)), QColor(Qt::red));
}

TEST_F(CalendarWindowsTest, MonthsMoveAcrossYears)
{
    CalendarWindow w(agenda);
    w.SelectDate(EncodeDate(2023, 12, 31));
    // Moving months keeps the day of month, so 31 December becomes 31 January and the header
    // follows into the next year.
    w.NextMonth();
    EXPECT_EQ(w.Header(), u"GENNAIO 2024"_s);
    EXPECT_EQ(w.SelectedDate(), EncodeDate(2024, 1, 31));
    w.NextMonth();
    // February 2024 has only 29 days, so the 31st is clamped to the 29th.
    EXPECT_EQ(w.SelectedDate(), EncodeDate(2024, 2, 29));
    w.PreviousMonth();
    w.PreviousMonth();
    // Two steps back from February 2024 cross the year boundary again.
    EXPECT_EQ(w.Header(), u"DICEMBRE 2023"_s);
}

TEST_F(CalendarWindowsTest, DayPropertiesCheckAndStore)
{
    const TDateTime day = EncodeDate(2024, 6, 2);
    DayProperties d(agenda, day);
    EXPECT_EQ(d.windowTitle(), u"Proprietà - Giorno"_s);
    EXPECT_EQ(d.DateText(), u"2 giugno 2024"_s);
    EXPECT_EQ(d.Tipo()->currentText(), u"<non festivo>"_s);
    EXPECT_EQ(d.Santi()->text(), agenda.SantoDelGiorno(day));
    // A text made only of spaces counts as empty, so the required-field message names "Oggi si
    // festeggia".
    d.Santi()->setText(u" "_s);
    EXPECT_FALSE(d.Save());
    EXPECT_EQ(lastError(), u"I dati non sono corretti!\r\rI seguenti campi sono obbligatori: \r- Oggi si festeggia"_s);
    // 65 characters is one more than the 64 allowed.
    d.Santi()->setText(QString(65, u'a'));
    EXPECT_FALSE(d.Save());
    EXPECT_EQ(lastError(), u"I dati non sono corretti!\r\rIl campo Oggi si festeggia non può superare i 64 caratteri!"_s);
    d.Santi()->setText(u"Festa della Repubblica"_s);
    // Index 1 of Tipo is the holiday type, the same "<festività>" that the Easter Monday window
    // shows below.
    d.Tipo()->setCurrentIndex(1);
    EXPECT_TRUE(d.Save());
    // The day was saved for 2024 but is checked in 2031, which shows the setting applies to every
    // year with that day and month.
    EXPECT_TRUE(agenda.IsFesta(EncodeDate(2031, 6, 2)));
    EXPECT_EQ(agenda.SantoDelGiorno(EncodeDate(2031, 6, 2)), u"Festa della Repubblica"_s);

    DayProperties easter(agenda, EncodeDate(2024, 4, 1));
    EXPECT_EQ(easter.Tipo()->currentText(), u"<festività>"_s);
}

TEST_F(CalendarWindowsTest, RestoreAsksThenRebuildsTheDays)
{
    const TDateTime monday = EncodeDate(2024, 6, 3);
    // Marks the Monday as a holiday named "Altro" before the window draws, so its cell starts red.
    agenda.SetDay(monday, u"Altro"_s, true);
    CalendarWindow w(agenda);
    w.SelectDate(monday);
    EXPECT_EQ(colourOf(w, monday), QColor(Qt::red));
    w.RestoreHolidays(); // answered No
    EXPECT_TRUE(agenda.IsFesta(monday));
    // Only this second call gets Yes, so the defaults are rebuilt here and not in the first call.
    dialogs.setNextAnswer(DialogAnswer::Yes);
    w.RestoreHolidays();
    EXPECT_EQ(texts(DialogKind::YesNoDefaultNo).back(), u"Ripristina le impostazioni predefinite per le festività?"_s);
    EXPECT_FALSE(agenda.IsFesta(monday));
    EXPECT_NE(agenda.SantoDelGiorno(monday), u"Altro"_s);
    // After the restore the window redraws its grid, so the stale red is gone without a new
    // SelectDate.
    EXPECT_NE(colourOf(w, monday), QColor(Qt::red)) << "the grid is drawn again";
}

TEST_F(CalendarWindowsTest, SaintSearchListsEditsAndRefreshes)
{
    // The calendar is opened through the entry point so that edits made from the search can reach
    // it and refresh its grid.
    CalendarWindow* calendar = OpenHolidayCalendar(agenda);
    ASSERT_NE(calendar, nullptr);
    calendar->SelectDate(EncodeDate(2024, 3, 19));
    SaintSearch* search = OpenSaintSearch(agenda);
    ASSERT_NE(search, nullptr);
    EXPECT_EQ(search->windowTitle(), u"Trova Santo"_s);
    // The padded, upper-case name still finds six days, so the query is trimmed and matched
    // regardless of case.
    search->Nome()->setText(u"  GIUSEPPE "_s);
    search->Search(search->Nome()->text());
    QTreeWidget* list = search->Results();
    ASSERT_EQ(list->topLevelItemCount(), 6);
    EXPECT_EQ(list->headerItem()->text(0), u"Si festeggia"_s);
    EXPECT_EQ(list->headerItem()->text(1), u"Giorno"_s);
    list->sortByColumn(1, Qt::AscendingOrder);
    EXPECT_EQ(list->topLevelItem(0)->text(1), u"1 maggio"_s);
    // Result rows carry an icon in their first column.
    EXPECT_FALSE(list->topLevelItem(0)->icon(0).isNull());
    list->sortByColumn(0, Qt::AscendingOrder);
    QTreeWidgetItem* march = nullptr;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->text(1) == u"19 marzo"_s)
            march = list->topLevelItem(i);
    ASSERT_NE(march, nullptr);
    search->resize(460, 300);
    SaveShot(search, u"saint-search"_s);

    // The handler is scheduled before EditDay because EditDay blocks in the DayProperties dialog.
    // It fills the dialog's named fields, picks the holiday type and saves.
    whenModal([](QDialog* day) {
        day->findChild<QLineEdit*>(u"edSanti"_s)->setText(u"S. Giuseppe-Festa del papà-Patrono"_s);
        day->findChild<QComboBox*>(u"cbTipo"_s)->setCurrentIndex(1);
        static_cast<DayProperties*>(day)->Save();
    });
    search->EditDay(march);
    EXPECT_TRUE(agenda.IsFesta(EncodeDate(2024, 3, 19)));
    // The calendar was left on March 2024, so the edited day's cell turns red once the search
    // refreshes it.
    EXPECT_EQ(colourOf(*calendar, EncodeDate(2024, 3, 19)), QColor(Qt::red)) << "the calendar is refreshed";
    bool listed = false;
    for (int i = 0; i < search->Results()->topLevelItemCount(); ++i)
        listed = listed || search->Results()->topLevelItem(i)->text(0).endsWith(u"Patrono"_s);
    EXPECT_TRUE(listed) << "the search is refreshed";

    // A query of spaces alone empties the list instead of matching every day.
    search->Search(u"   "_s);
    EXPECT_EQ(search->Results()->topLevelItemCount(), 0);
    search->close();
    calendar->close();
}

} // namespace
} // namespace vestrel::testing
