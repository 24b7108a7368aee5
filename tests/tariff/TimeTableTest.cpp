/*
 * Checks TTimeTable, a strip of coloured frames covering one day. The tests cover how Paint merges
 * a new range into the frames and how often it emits Changed, pixel-to-time snapping, painting
 * over a gap, and the begin/end guards. They also cover copying between strips and band tables.
 * Small helpers turn frames to and from "R 0:00-8:00" text, so each case reads as a before/after
 * pair. The last test checks that TTaxItem::Assign copies fields without the setters' side effects
 * and that the copy is independent of the store.
 */
#include "TariffFixtures.h"

#include "common/DateFormat.h"
#include "store/PersistentComponent.h"
#include "tariff/TimeTable.h"


namespace vestrel::testing {
namespace {

// "R 0:00-8:00" per frame, in list order; the end of the day is written 24:00.
QString framesText(const TTimeTable& bar)
{
    QStringList parts;
    for (int i = 0; i < bar.Frames().Count(); ++i) {
        const TTimeFrame& f = *bar.Frames()[i];
        const auto time = [](TDateTime t) {
            // The end of the day is held as one millisecond before midnight.
            return DateTimeToMSecs(t) == MSecsPerDay - 1 ? u"24:00"_s : FormatDateTime(u"h:nn"_s, t);
        };
        // Lime is reduced (R) and yellow is full (I). Any other colour is shown as peak (P).
        const QChar band = f.Color == clLime ? u'R' : f.Color == clYellow ? u'I' : u'P';
        parts << QString(band) + u' ' + time(f.TimeBegin) + u'-' + time(f.TimeEnd);
    }
    return parts.join(u", "_s);
}

// Hours, minutes and an optional seconds part. A missing part reads as 0.
TDateTime at(const char* text)
{
    const QString t = QString::fromLatin1(text);
    if (t == u"24:00"_s)
        return EndOfDay;
    return EncodeTime(t.section(u':', 0, 0).toInt(), t.section(u':', 1, 1).toInt(),
                      t.section(u':', 2, 2).toInt());
}

TColor colour(char band)
{
    return band == 'R' ? clLime : band == 'I' ? clYellow : clRed;
}

// Fills the bar from "R 0:00-8:00, …".
void setFrames(TTimeTable& bar, const QString& text)
{
    // The old frames are cleared first, then frames are added in text order without any check.
    bar.Frames().Clear();
    for (const QString& part : text.split(u", "_s)) {
        TTimeFrame* f = bar.Frames().Add(colour(char(part[0].unicode())));
        const QString range = part.mid(2);
        f->TimeBegin = at(range.section(u'-', 0, 0).toLatin1().constData());
        f->TimeEnd = at(range.section(u'-', 1, 1).toLatin1().constData());
    }
}

// Counts the Changed signals of a bar.
struct ChangeCount {
    explicit ChangeCount(TTimeTable& bar)
    {
        QObject::connect(&bar, &TTimeTable::Changed, &bar, [this] { ++count; });
    }
    int count = 0;
};

const char* const Weekday = "R 0:00-8:00, I 8:00-18:30, R 18:30-24:00";

struct PaintCase {
    const char* name;
    const char* before;
    char band;
    const char* from;
    const char* to;
    const char* after;
};

class PaintFrameTest : public ::testing::TestWithParam<PaintCase> {};

TEST_P(PaintFrameTest, MergesTheNewRange)
{
    const PaintCase& c = GetParam();
    TTimeTable bar;
    setFrames(bar, QString::fromLatin1(c.before));
    ChangeCount changed(bar);
    bar.Paint(at(c.from), at(c.to), colour(c.band));
    EXPECT_EQ(framesText(bar), QString::fromLatin1(c.after));
    // One Changed per Paint, even when painting the same colour leaves the frames unchanged. Only
    // a zero-length click on a strip that stays the same emits nothing.
    EXPECT_EQ(changed.count, QString::fromLatin1(c.before) == QString::fromLatin1(c.after) &&
                                       QString::fromLatin1(c.from) == QString::fromLatin1(c.to)
                                   ? 0
                                   : 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PaintFrameTest,
    ::testing::Values(
        PaintCase{"FullInsideOneReducedSlot", "R 0:00-24:00", 'I', "8:00", "18:30", Weekday},
        PaintCase{"ReducedExtendsTheSlotBefore", Weekday, 'R', "8:00", "9:00",
                  "R 0:00-9:00, I 9:00-18:30, R 18:30-24:00"},
        PaintCase{"ReducedUpToABoundaryStaysSeparate", Weekday, 'R', "13:00", "18:30",
                  "R 0:00-8:00, I 8:00-13:00, R 13:00-18:30, R 18:30-24:00"},
        PaintCase{"DraggedRightToLeft", "R 0:00-24:00", 'I', "18:30", "8:00", Weekday},
        PaintCase{"ClickWithoutDrag", Weekday, 'P', "10:00", "10:00", Weekday},
        PaintCase{"SameColourInsideChangesNothing", Weekday, 'I', "9:00", "10:00", Weekday},
        PaintCase{"ExtendsTheSlotAfter", Weekday, 'R', "17:00", "19:00",
                  "R 0:00-8:00, I 8:00-17:00, R 17:00-24:00"},
        PaintCase{"JoinsBothSidesOfOneColour", Weekday, 'R', "7:00", "19:00", "R 0:00-24:00"},
        PaintCase{"CoversWholeSlots", Weekday, 'P', "7:00", "20:00",
                  "R 0:00-7:00, P 7:00-20:00, R 20:00-24:00"},
        // The slot starting where the range starts is covered, not left to overlap it.
        PaintCase{"StartsAtABoundaryAndCoversTheSlot", Weekday, 'P', "8:00", "20:00",
                  "R 0:00-8:00, P 8:00-20:00, R 20:00-24:00"},
        PaintCase{"LeftEdgeOfTheStrip", Weekday, 'P', "0:00", "6:00",
                  "P 0:00-6:00, R 6:00-8:00, I 8:00-18:30, R 18:30-24:00"},
        PaintCase{"RightEdgeOfTheStrip", Weekday, 'P', "20:00", "24:00",
                  "R 0:00-8:00, I 8:00-18:30, R 18:30-20:00, P 20:00-24:00"},
        PaintCase{"TheWholeDay", Weekday, 'P', "0:00", "24:00", "P 0:00-24:00"}),
    [](const auto& row) { return std::string(row.param.name); });

TEST(TimeTable, PositionToTimeSnapsToTheStepAndReachesBothEdges)
{
    TTimeTable bar;
    // 86,402 pixels: the usable width is one pixel a second.
    const int width = 86'402;
    const int tenSevenForty = 10 * 3600 + 7 * 60 + 40;
    // 10:07:40 is snapped down to 10:05 at the default step.
    EXPECT_EQ(bar.PositionToTime(tenSevenForty, width), EncodeTime(10, 5, 0));
    EXPECT_EQ(bar.PositionToTime(0, width), 0.0);
    EXPECT_EQ(bar.PositionToTime(-5, width), 0.0);
    // The last two pixels are not part of the usable width, so width-2 already reaches the end of
    // the day. Positions past either edge are clamped.
    EXPECT_EQ(bar.PositionToTime(width - 2, width), EndOfDay);
    EXPECT_EQ(bar.PositionToTime(width + 40, width), EndOfDay);
    // Pixel 199 of 400 is 11:56:23, cut down to 11:55.
    EXPECT_EQ(bar.PositionToTime(199, 402), EncodeTime(11, 55, 0));
    // With a one-minute step the same pixel gives 10:07.
    bar.SetStepTime(1);
    EXPECT_EQ(bar.PositionToTime(tenSevenForty, width), EncodeTime(10, 7, 0));
}

TEST(TimeTable, TimesInNoFrameRaiseAndLeaveTheTable)
{
    TTimeTable bar;
    setFrames(bar, u"R 0:00-8:00, I 9:00-24:00"_s);
    try {
        // 8:30 lies in the gap between the frames, so Paint raises before changing anything.
        bar.Paint(at("8:30"), at("10:00"), clRed);
        FAIL() << "no error";
    } catch (const VestrelError& e) {
        EXPECT_EQ(e.message(), u"L'orario 8.30 non rientra in nessuna fascia!"_s);
    }
    EXPECT_EQ(framesText(bar), u"R 0:00-8:00, I 9:00-24:00"_s);
}

TEST(TimeTable, SpanGuards)
{
    TTimeTable bar;
    try {
        // A begin after the end of the day is refused.
        bar.SetDateTimeBegin(EndOfDay + 1);
        FAIL();
    } catch (const VestrelError& e) {
        EXPECT_EQ(e.message(), u"La data iniziale deve essere minore di quella finale"_s);
    }
    // 0.25 of a day is 6:00.
    bar.SetDateTimeBegin(0.25);
    try {
        bar.SetDateTimeEnd(0.2);
        FAIL();
    } catch (const VestrelError& e) {
        EXPECT_EQ(e.message(), u"La data finale deve essere maggiore di quella iniziale"_s);
    }
    EXPECT_EQ(bar.DateTimeBegin(), 0.25);
    // The refused end leaves both ends as they were.
    EXPECT_EQ(bar.DateTimeEnd(), EndOfDay);
}

TEST(TimeTable, BandTablesRoundTripAndDescribeThemselves)
{
    TTaxations store;
    TTaxItem* tax = store.AddTax(u"G"_s, u"N"_s, ttTat, {});
    SetStandardWeekday(tax->BandsFeriali());
    TTimeTable bar;
    bar.SetTitle(u"Feriali"_s);
    bar.LoadBands(tax->BandsFeriali());
    EXPECT_EQ(framesText(bar), QString::fromLatin1(Weekday));
    // The strip describes itself exactly as the tariff describes the band table.
    EXPECT_EQ(bar.BandsText(), tax->DescribeBands(tax->BandsFeriali()));
    EXPECT_FALSE(bar.HasBand(foPunta));

    TTimeTable copy;
    ChangeCount changed(copy);
    copy.CopyFrom(bar);
    // CopyFrom emits Changed once and also copies the title.
    EXPECT_EQ(changed.count, 1);
    EXPECT_EQ(copy.Title(), u"Feriali"_s);
    copy.Paint(at("20:00"), at("21:00"), clRed);
    // SlotsText is the band list without the title line.
    EXPECT_EQ(copy.SlotsText(), u"Fascia ridotta dalle 0.00.00 alle 8.00.00\r"
                                "Fascia intera dalle 8.00.00 alle 18.30.00\r"
                                "Fascia ridotta dalle 18.30.00 alle 20.00.00\r"
                                "Fascia ora di punta dalle 20.00.00 alle 21.00.00\r"
                                "Fascia ridotta dalle 21.00.00 alle 23.59.59"_s);
    copy.StoreBands(tax->BandsSabato());
    ASSERT_EQ(tax->BandsSabato().Count(), 5);
    EXPECT_EQ(tax->BandsSabato()[3]->Tipo(), foPunta);
    EXPECT_EQ(tax->BandsSabato()[4]->TimeEnd(), EndOfDay);
    // A Saturday evening at 20:30 now falls in the peak band written back by StoreBands.
    EXPECT_EQ(tax->FasciaAt(EncodeDateTime(2024, 3, 16, 20, 30, 0)), foPunta);
}

TEST(TaxItemAssign, CopiesEveryFieldWithoutSideEffectsOfTheSetters)
{
    TTaxations store;
    TTaxItem* live = store.AddTax(u"G"_s, u"N"_s, ttTat, u"D"_s);
    live->SetFormulaUrbana(true); // loads the urban prices
    live->SetTatPunta1(50);
    live->SetMinLimite(0);
    SetStandardWeekday(live->BandsFestivi());
    store.SetModified(false);

    TTaxItem copy;
    // Assign copies the stored values directly. The formula flag comes with the edited peak rate
    // and the zero limit, and the formula prices are not reloaded.
    copy.Assign(*live);
    EXPECT_EQ(copy.DisplayName(), u"G - N"_s);
    EXPECT_TRUE(copy.FormulaUrbana());
    EXPECT_EQ(copy.TatPunta1(), 50);
    EXPECT_EQ(copy.MinLimite(), 0);
    EXPECT_EQ(copy.DescribeBands(copy.BandsFestivi()), u"Fasce orarie FESTIVI\r"_s +
              live->DescribeBands(live->BandsFestivi()).section(u'\r', 1, -1));
    // The untouched weekday table of the copy keeps the single default band.
    EXPECT_EQ(copy.BandsFeriali().Count(), 1);

    copy.SetNome(u"Altro"_s);
    copy.BandsFestivi().Clear();
    // The copy belongs to no store, so editing it neither marks the store modified nor touches the
    // live bands.
    EXPECT_FALSE(store.Modified()) << "the working copy is not the store's";
    EXPECT_EQ(live->BandsFestivi().Count(), 3);
    // Assigning into the store's own tariff marks the store modified and replaces the bands with
    // the copy's empty table.
    live->Assign(copy);
    EXPECT_TRUE(store.Modified());
    EXPECT_EQ(live->Nome(), u"Altro"_s);
    EXPECT_EQ(live->BandsFestivi().Count(), 0);
}

} // namespace
} // namespace vestrel::testing
