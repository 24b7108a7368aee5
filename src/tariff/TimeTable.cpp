/*
 * Holds one day's time bands as a list of coloured frames and merges each newly painted range into
 * them. Frames live behind unique pointers, so Add and Delete leave the others where they are.
 * PaintFrame finds the frames that hold the new range's ends with FrameAt, trims, splits or joins
 * them, drops what the range covers, then sorts by start time and raises Changed. LoadBands and
 * StoreBands move frames to and from a tariff's band table by colour.
 */
#include "TimeTable.h"

#include "common/DateFormat.h"
#include "common/VestrelError.h"

#include <algorithm>
#include <cmath>

namespace vestrel {

using namespace Qt::Literals::StringLiterals;

namespace {

qint64 ms(TDateTime time)
{
    return DateTimeToMSecs(time);
}

bool empty(const TTimeFrame& f)
{
    // Compared in milliseconds, so a frame counts as empty only when both ends fall on the very
    // same millisecond; PaintFrame drops such frames.
    return ms(f.TimeBegin) == ms(f.TimeEnd);
}

} // namespace

int TTimeFrames::IndexOf(const TTimeFrame* frame) const
{
    for (std::size_t i = 0; i < m_frames.size(); ++i)
        if (m_frames[i].get() == frame)
            return int(i);
    return -1;
}

TTimeFrame* TTimeFrames::Add(TColor color)
{
    auto frame = std::make_unique<TTimeFrame>();
    frame->Color = color;
    m_frames.push_back(std::move(frame));
    // The pointer stays valid until the frame is deleted or the list is cleared, since growing the
    // vector moves only the owning pointers.
    return m_frames.back().get();
}

void TTimeFrames::Delete(const TTimeFrame* frame)
{
    const int index = IndexOf(frame);
    if (index >= 0)
        m_frames.erase(m_frames.begin() + index);
}

TTimeTable::TTimeTable(QObject* parent) : QObject(parent)
{
    // A new bar starts as one lime (ridotta) frame over the whole day, so FrameAt finds a frame
    // for any time of the day.
    TTimeFrame* day = m_frames.Add(clLime);
    day->TimeBegin = 0;
    day->TimeEnd = EndOfDay;
}

void TTimeTable::SetDateTimeBegin(TDateTime value)
{
    if (value > m_end)
        throw VestrelError(u"La data iniziale deve essere minore di quella finale"_s);
    m_begin = value;
}

void TTimeTable::SetDateTimeEnd(TDateTime value)
{
    if (value < m_begin)
        throw VestrelError(u"La data finale deve essere maggiore di quella iniziale"_s);
    m_end = value;
}

void TTimeTable::SetBackColor(TColor color)
{
    if (m_backColor == color)
        return;
    m_backColor = color;
    Q_EMIT Changed();
}

void TTimeTable::SetForeColor(TColor color)
{
    if (m_foreColor == color)
        return;
    m_foreColor = color;
    Q_EMIT Changed();
}

TDateTime TTimeTable::PositionToTime(int x, int stripWidth) const
{
    // The last two pixels of the strip are not mapped; a width of 2 or less gives DateTimeBegin
    // for every x.
    const int span = stripWidth - 2;
    if (x <= 0 || span <= 0)
        return m_begin;
    if (x >= span)
        return m_end;
    // To the nearest second: the day's span ends a millisecond short of midnight, and the pixel
    // of 18:30 must not come out as 18:29:59.999 (and snap to 18:25).
    qint64 t = std::llround(double(ms(m_end) - ms(m_begin)) * x / span / 1000.0) * 1000;
    // Example with begin 0, end a millisecond short of midnight, span 288 and x 222: the raw
    // 66,599,999.2 ms rounds to 66,600,000 (18:30), and a StepTime of 5 takes off 66,600,000 %
    // 300,000 = 0. A StepTime of 0 or less skips this cut.
    if (m_stepTime > 0)
        t -= t % (qint64(m_stepTime) * 60'000);
    const qint64 moment = ms(m_begin) + t;
    return MSecsToDateTime(moment - moment % 60'000);
}

TTimeFrame* TTimeTable::FrameAt(const TTimeFrame* skip, TDateTime time) const
{
    const qint64 t = ms(time);
    // Both ends are inclusive and neighbouring frames share a boundary, so a boundary time goes to
    // whichever of the two comes first in the list.
    for (const auto& frame : m_frames.m_frames)
        if (frame.get() != skip && ms(frame->TimeBegin) <= t && t <= ms(frame->TimeEnd))
            return frame.get();
    throw VestrelError(u"L'orario "_s + FormatDateTime(u"h.nn"_s, time)
                       + u" non rientra in nessuna fascia!"_s);
}

void TTimeTable::PaintFrame(TTimeFrame* p)
{
    const int at = m_frames.IndexOf(p);
    if (at < 0)
        return;
    // A press without a drag makes an empty frame, which is removed without raising Changed.
    if (empty(*p)) {
        m_frames.Delete(p);
        return;
    }
    // The merge works on a copy, so a table it cannot merge into stays as it was.
    TTimeFrames before;
    for (const auto& frame : m_frames.m_frames)
        before.m_frames.push_back(std::make_unique<TTimeFrame>(*frame));
    try {
        // Painting from right to left gives an end before the begin; the swap makes the range
        // ascending for the checks below.
        if (ms(p->TimeBegin) > ms(p->TimeEnd))
            std::swap(p->TimeBegin, p->TimeEnd);
        const qint64 pb = ms(p->TimeBegin);
        const qint64 pe = ms(p->TimeEnd);
        const auto strictlyInside = [&](const TTimeFrame& f) {
            return ms(f.TimeBegin) > pb && ms(f.TimeEnd) < pe;
        };
        for (int i = m_frames.Count() - 1; i >= 0; --i)
            if (m_frames[i] != p && strictlyInside(*m_frames[i]))
                m_frames.m_frames.erase(m_frames.m_frames.begin() + i);
        // f1 holds p's begin and f2 holds p's end; either call may throw, and the catch below
        // undoes the changes.
        TTimeFrame* f1 = FrameAt(p, p->TimeBegin);
        TTimeFrame* f2 = FrameAt(p, p->TimeEnd);
        // A frame that starts where p starts and ends inside it is not strictly inside, and
        // f1 is the frame before it: left alone it would overlap p. Whatever p covers goes.
        for (int i = m_frames.Count() - 1; i >= 0; --i) {
            const TTimeFrame* f = m_frames[i];
            if (f != p && f != f1 && f != f2 && ms(f->TimeBegin) >= pb && ms(f->TimeEnd) <= pe)
                m_frames.m_frames.erase(m_frames.m_frames.begin() + i);
        }
        // p lies inside one frame. Example: with one lime frame for the whole day and p yellow
        // from 8:00 to 18:30, f1 becomes 0:00 to 8:00, and a new lime frame runs from 18:30 to the
        // day's end.
        if (f1 == f2) {
            if (f1->Color == p->Color) {
                m_frames.Delete(p);
            } else {
                TTimeFrame* after = m_frames.Add(f1->Color);
                after->TimeBegin = p->TimeEnd;
                after->TimeEnd = f1->TimeEnd;
                f1->TimeEnd = p->TimeBegin;
                if (empty(*after))
                    m_frames.Delete(after);
                if (empty(*f1))
                    m_frames.Delete(f1);
            }
        } else {
            const bool first = f1->Color == p->Color;
            const bool second = f2->Color == p->Color;
            if (first && second) {
                f1->TimeEnd = f2->TimeEnd;
                m_frames.Delete(f2);
                m_frames.Delete(p);
                // Cleared so that the empty check below does not read the deleted frame.
                f2 = nullptr;
            } else if (first) {
                f1->TimeEnd = p->TimeEnd;
                f2->TimeBegin = p->TimeEnd;
                m_frames.Delete(p);
            } else if (second) {
                f2->TimeBegin = p->TimeBegin;
                f1->TimeEnd = p->TimeBegin;
                m_frames.Delete(p);
            } else {
                f1->TimeEnd = p->TimeBegin;
                f2->TimeBegin = p->TimeEnd;
            }
            if (empty(*f1))
                m_frames.Delete(f1);
            if (f2 && empty(*f2))
                m_frames.Delete(f2);
        }
    } catch (...) {
        // The copy still holds p's copy at its old index, and removing it restores the list
        // without p. The restored frames are new objects, so pointers taken before the call no
        // longer point into the list.
        before.m_frames.erase(before.m_frames.begin() + at);
        m_frames.m_frames = std::move(before.m_frames);
        throw;
    }
    // Each position takes the earliest frame from there on, by exchanging the values.
    auto& frames = m_frames.m_frames;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        std::size_t earliest = i;
        for (std::size_t j = i + 1; j < frames.size(); ++j)
            if (ms(frames[j]->TimeBegin) < ms(frames[earliest]->TimeBegin))
                earliest = j;
        if (earliest != i)
            std::swap(*frames[i], *frames[earliest]);
    }
    Q_EMIT Changed();
}

void TTimeTable::Paint(TDateTime begin, TDateTime end, TColor color)
{
    TTimeFrame* p = m_frames.Add(color);
    p->TimeBegin = begin;
    p->TimeEnd = end;
    PaintFrame(p);
}

void TTimeTable::CopyFrom(const TTimeTable& other)
{
    // Without this guard, Clear would empty the source before the copy loop reads it.
    if (&other == this)
        return;
    m_frames.Clear();
    m_title = other.m_title;
    m_kind = other.m_kind;
    for (const auto& frame : other.m_frames.m_frames)
        m_frames.m_frames.push_back(std::make_unique<TTimeFrame>(*frame));
    Q_EMIT Changed();
}

void TTimeTable::LoadBands(const TBandItems& table)
{
    m_frames.Clear();
    for (int i = 0; i < table.Count(); ++i) {
        const TBandItem& slot = *table[i];
        TTimeFrame* frame = m_frames.Add(FasciaColor(slot.Tipo()));
        frame->TimeBegin = slot.TimeBegin();
        frame->TimeEnd = slot.TimeEnd();
    }
    Q_EMIT Changed();
}

void TTimeTable::StoreBands(TBandItems& table) const
{
    // Every colour is checked before the table is touched.
    std::vector<TFasciaOraria> bands;
    for (const auto& frame : m_frames.m_frames)
        bands.push_back(ColorFascia(frame->Color));
    table.Clear();
    for (std::size_t i = 0; i < bands.size(); ++i) {
        TBandItem* slot = table.Add();
        slot->SetTimeBegin(m_frames.m_frames[i]->TimeBegin);
        slot->SetTimeEnd(m_frames.m_frames[i]->TimeEnd);
        slot->SetTipo(bands[i]);
    }
}

bool TTimeTable::HasBand(TFasciaOraria band) const
{
    const TColor color = FasciaColor(band);
    return std::any_of(m_frames.m_frames.begin(), m_frames.m_frames.end(),
                       [color](const auto& f) { return f->Color == color; });
}

QString TTimeTable::SlotsText() const
{
    QString text;
    for (const auto& frame : m_frames.m_frames)
        text += u"Fascia "_s + FasciaName(ColorFascia(frame->Color)) + u" dalle "_s
                + FormatDateTime(u"h.nn.ss"_s, frame->TimeBegin) + u" alle "_s
                + FormatDateTime(u"h.nn.ss"_s, frame->TimeEnd) + u'\r';
    // Trimming removes the CR after the last frame; an empty list gives an empty string.
    return text.trimmed();
}

QString TTimeTable::BandsText() const
{
    return QString(u"Fasce orarie "_s + m_title.toUpper() + u'\r' + SlotsText()).trimmed();
}

std::optional<TColor> BandColorNamed(const QString& name)
{
    const QString n = name.trimmed().toLower();
    if (n == u"ridotta"_s)
        return clLime;
    if (n == u"intera"_s)
        return clYellow;
    if (n == u"punta"_s)
        return clRed;
    return std::nullopt;
}

} // namespace vestrel
