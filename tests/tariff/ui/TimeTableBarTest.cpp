/*
 * Tests the time-table bar's mouse painting and the band dialog that edits a copy of a bar.
 * PaintedBar builds an editable bar in which each strip pixel stands for five minutes, and turns
 * minutes of the day into strip points. Table rows drive a press, a move and a release through it,
 * then compare the model's slot text. The dialog test schedules the user's actions on a zero-delay
 * timer so they run inside the modal dialog's own event loop, then checks what Edit returns and
 * what reaches the source bar.
 */
#include "TaxWindowFixture.h"

#include "tariff/ui/BandDialog.h"
#include "tariff/ui/TimeTableBar.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace vestrel::testing {
namespace {

// A bar whose strip is 290 pixels wide: 288 usable pixels, five minutes each.
struct PaintedBar {
    PaintedBar()
    {
        bar.SetEditable(true);
        // The size is set before show(), so StripRect() already has its final geometry when at()
        // reads it.
        bar.resize(290 + 16, bar.sizeHint().height());
        bar.show();
    }

    // The x is the strip's left edge plus minutes / 5. For example, 8 * 60 = 480 gives 96 pixels
    // and 18 * 60 + 30 = 1110 gives 222. At 24 * 60 + 30 = 1470 the result is 294, which lies past
    // the 288 usable pixels.
    QPoint at(int minutes) const
    {
        const QRect strip = bar.StripRect();
        return {strip.left() + minutes / 5, strip.center().y()};
    }

    QString slots() const { return bar.Model().SlotsText(); }

    TTimeTableBar bar;
};

TEST(TimeTableBarMouse, PaintsWithTheButtonHeld)
{
    // Each row is one gesture: where the press starts, where the release ends, an optional release
    // y, and the full slot text expected afterwards.
    struct Row {
        const char* name;
        int from;    // minutes of the day
        int to;
        int releaseY; // 0: on the strip
        const char* slots;
    };
    const char* untouched = "Fascia ridotta dalle 0.00.00 alle 23.59.59";
    // A press and release at the same spot, and a release away from the strip, both leave the
    // single all-day slot. A leftward drag gives the same slots as the rightward one. A release
    // past the right end, at 294 pixels, is cut at 23.59.59.
    const Row rows[] = {
        {"a drag paints full", 8 * 60, 18 * 60 + 30, 0,
         "Fascia ridotta dalle 0.00.00 alle 8.00.00\rFascia intera dalle 8.00.00 alle 18.30.00\r"
         "Fascia ridotta dalle 18.30.00 alle 23.59.59"},
        {"a drag to the left", 18 * 60 + 30, 8 * 60, 0,
         "Fascia ridotta dalle 0.00.00 alle 8.00.00\rFascia intera dalle 8.00.00 alle 18.30.00\r"
         "Fascia ridotta dalle 18.30.00 alle 23.59.59"},
        {"a click", 10 * 60, 10 * 60, 0, untouched},
        {"released outside", 8 * 60, 18 * 60, -40, untouched},
        {"to the right edge", 20 * 60, 24 * 60 + 30, 0,
         "Fascia ridotta dalle 0.00.00 alle 20.00.00\rFascia intera dalle 20.00.00 alle 23.59.59"},
        {"from the left edge", 0, 6 * 60, 0,
         "Fascia intera dalle 0.00.00 alle 6.00.00\rFascia ridotta dalle 6.00.00 alle 23.59.59"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PaintedBar p;
        QTest::mousePress(&p.bar, Qt::LeftButton, {}, p.at(row.from));
        // The move to the midpoint is what must switch the bar into its painting state before the
        // release.
        QTest::mouseMove(&p.bar, p.at((row.from + row.to) / 2));
        EXPECT_TRUE(p.bar.Painting());
        QPoint release = p.at(row.to);
        // Only y is replaced, so x stays on the target time; -40 puts the release above the
        // widget.
        if (row.releaseY)
            release.setY(row.releaseY);
        QTest::mouseRelease(&p.bar, Qt::LeftButton, {}, release);
        EXPECT_FALSE(p.bar.Painting());
        EXPECT_EQ(p.slots(), QString::fromUtf8(row.slots));
    }
}

TEST(TimeTableBarMouse, AReadOnlyBarIsNotPainted)
{
    PaintedBar p;
    // This overrides the SetEditable(true) made in PaintedBar's constructor.
    p.bar.SetEditable(false);
    QTest::mousePress(&p.bar, Qt::LeftButton, {}, p.at(60));
    QTest::mouseRelease(&p.bar, Qt::LeftButton, {}, p.at(120));
    EXPECT_EQ(p.slots(), u"Fascia ridotta dalle 0.00.00 alle 23.59.59"_s);
}

class BandDialogTest : public TaxWindowFixture {};

TEST_F(BandDialogTest, PaintsACopyThatOkHandsBack)
{
    TTimeTableBar source;
    source.SetTitle(u"Feriali"_s);
    int changes = 0;
    QObject::connect(&source, &TTimeTableBar::Changed, &source, [&] { ++changes; });
    // Annulla runs first and OK second, on the same source. After Annulla the source still has one
    // frame and no change signal. After OK it has five frames, from 0.00, 8.00, 10.00, about 12.20
    // and 18.30, and exactly one change.
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Annulla");
        // Painted by the user once the modal dialog is up, then left with OK or "&Annulla".
        QTimer::singleShot(0, [ok] {
            auto* dialog = dynamic_cast<BandDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->windowTitle(), u"Modifica le fasce orarie"_s);
            EXPECT_EQ(dialog->ChosenBand(), foRidotta);
            EXPECT_TRUE(dialog->BandLabel(foRidotta)->font().bold());
            dialog->ChooseBand(foPunta);
            EXPECT_TRUE(dialog->BandLabel(foPunta)->font().bold());
            EXPECT_FALSE(dialog->BandLabel(foRidotta)->font().bold());
            EXPECT_EQ(dialog->BandLabel(foPunta)->palette().color(QPalette::WindowText), QColor(Qt::red));
            dialog->ChooseBand(foIntera);
            // The model is painted directly, so this test does not depend on where the mouse lands
            // for the full band.
            dialog->Bar().Model().Paint(EncodeTime(8, 0, 0), EncodeTime(18, 30, 0), clYellow);
            dialog->ChooseBand(foPunta);
            // The strip and the pixel search below are read after this resize, so they match the
            // wider geometry.
            dialog->resize(720, dialog->height());
            TTimeTableBar& bar = dialog->Bar();
            const QRect strip = bar.StripRect();
            // The first pixel that paints the time.
            const auto x = [&](int minutes) {
                int px = strip.left();
                while (px < strip.right() && bar.TimeAtPoint(px) < EncodeTime(minutes / 60, minutes % 60, 0))
                    ++px;
                return px;
            };
            QTest::mousePress(&bar, Qt::LeftButton, {}, {x(10 * 60), strip.center().y()});
            QTest::mouseMove(&bar, {x(12 * 60 + 20), strip.center().y()});
            SaveShot(dialog, u"band-dialog-painting"_s);
            QTest::mouseRelease(&bar, Qt::LeftButton, {}, {x(12 * 60 + 20), strip.center().y()});
            // Only the start of the third line is checked, because the exact end minute depends on
            // which pixel the release hit. The tooltip separates lines with \n, while SlotsText
            // uses \r.
            EXPECT_TRUE(bar.toolTip().startsWith(u"Fascia ridotta dalle 0.00.00 alle 8.00.00\n"
                                                 "Fascia intera dalle 8.00.00 alle 10.00.00\n"
                                                 "Fascia ora di punta dalle 10.00.00 alle 12."_s))
                << bar.toolTip().toStdString();
            QTest::mouseClick(dialog->findChild<QPushButton*>(ok ? u"buOk"_s : u"buAnnulla"_s), Qt::LeftButton);
        });
        // Edit reports whether the dialog was left with OK.
        EXPECT_EQ(BandDialog::Edit(source), ok);
        EXPECT_EQ(changes, ok ? 1 : 0);
        EXPECT_EQ(source.Model().Frames().Count(), ok ? 5 : 1);
    }
    EXPECT_EQ(source.Title(), u"Feriali"_s);
    source.resize(600, source.sizeHint().height());
    SaveShot(&source, u"bar-three-bands"_s);
}

} // namespace
} // namespace vestrel::testing
