#pragma once

#include "BandItem.h"
#include "TariffTypes.h"

#include "common/DateTime.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace vestrel {

// One coloured slot of a time-band bar. DateBegin and DateEnd are other names of the same two
// values.
struct TTimeFrame {
    TDateTime TimeBegin = 0;
    TDateTime TimeEnd = 0;
    TColor Color = clYellow;

    TDateTime DateBegin() const { return TimeBegin; }
    void SetDateBegin(TDateTime v) { TimeBegin = v; }
    TDateTime DateEnd() const { return TimeEnd; }
    void SetDateEnd(TDateTime v) { TimeEnd = v; }
};

// The slots of a bar in collection order. A frame keeps its address while it is in the list.
class TTimeFrames {
public:
    int Count() const { return int(m_frames.size()); }
    TTimeFrame* operator[](int index) const { return m_frames.at(std::size_t(index)).get(); }
    int IndexOf(const TTimeFrame* frame) const;
    TTimeFrame* Add(TColor color);
    void Delete(const TTimeFrame* frame);
    void Clear() { m_frames.clear(); }

private:
    friend class TTimeTable;
    std::vector<std::unique_ptr<TTimeFrame>> m_frames;
};

enum TKindInterval { kiDay, kiPeriod };

// The band model of a time-band bar: one day as a strip of contiguous, sorted slots, each of a
// band's colour, and the painting that merges a new range into them. The bar widget draws it
// and turns the mouse into PositionToTime and PaintFrame; the command line paints through the
// very same operations.
class TTimeTable : public QObject {
    Q_OBJECT

public:
    // The strip colours as stored: aqua background, yellow foreground.
    static constexpr TColor clAqua = 0xFFFF00;

    explicit TTimeTable(QObject* parent = nullptr);

    TTimeFrames& Frames() { return m_frames; }
    const TTimeFrames& Frames() const { return m_frames; }

    TKindInterval Kind() const { return m_kind; }
    void SetKind(TKindInterval kind) { m_kind = kind; }
    TDateTime DateTimeBegin() const { return m_begin; }
    // Raises "La data iniziale deve essere minore di quella finale" past DateTimeEnd.
    void SetDateTimeBegin(TDateTime value);
    TDateTime DateTimeEnd() const { return m_end; }
    // Raises "La data finale deve essere maggiore di quella iniziale" before DateTimeBegin.
    void SetDateTimeEnd(TDateTime value);
    // Painting snaps to multiples of this many minutes.
    int StepTime() const { return m_stepTime; }
    void SetStepTime(int minutes) { m_stepTime = minutes; }
    TColor NewFrameColor() const { return m_newFrameColor; }
    void SetNewFrameColor(TColor color) { m_newFrameColor = color; }
    QString Title() const { return m_title; }
    void SetTitle(const QString& title) { m_title = title; }
    TColor BackColor() const { return m_backColor; }
    void SetBackColor(TColor color);
    TColor ForeColor() const { return m_foreColor; }
    void SetForeColor(TColor color);

    // The time at pixel x of a strip `stripWidth` pixels wide: DateTimeBegin at 0 (and left of
    // it), DateTimeEnd from stripWidth - 2 on; in between cut down to a whole StepTime and to
    // the minute.
    TDateTime PositionToTime(int x, int stripWidth) const;
    // The first frame other than `skip` whose range holds the time, both ends included; raises
    // "L'orario h.nn non rientra in nessuna fascia!" when none does.
    TTimeFrame* FrameAt(const TTimeFrame* skip, TDateTime time) const;
    // Merges `p`, a frame of the list just painted, into the others: a frame of the same colour
    // on either side absorbs it, a frame it falls inside is split, frames it covers go. The
    // frames end sorted and Changed is raised; a press without a drag changes nothing. When a
    // time is in no frame the list is left as it was before the call, without p, and the
    // failure raised. p may be gone after the call.
    void PaintFrame(TTimeFrame* p);
    // Appends a frame of `color` from begin to end and paints it.
    void Paint(TDateTime begin, TDateTime end, TColor color);
    // Takes the other bar's title, kind and frames.
    void CopyFrom(const TTimeTable& other);

    // One frame per slot of a band table, in the band's colour.
    void LoadBands(const TBandItems& table);
    // Refills a band table with one slot per frame; raises for a colour that is not a band's.
    void StoreBands(TBandItems& table) const;
    bool HasBand(TFasciaOraria band) const;
    // "Fascia ridotta dalle 0.00.00 alle 8.00.00" CR … for every frame, trimmed.
    QString SlotsText() const;
    // "Fasce orarie " + the title in upper case, CR, then SlotsText.
    QString BandsText() const;

Q_SIGNALS:
    // After painting, copying, loading a table, and a change of BackColor or ForeColor.
    void Changed();

private:
    TTimeFrames m_frames;
    TKindInterval m_kind = kiDay;
    TDateTime m_begin = 0;
    TDateTime m_end = EndOfDay;
    int m_stepTime = 5;
    TColor m_newFrameColor = clYellow;
    QString m_title;
    TColor m_backColor = clAqua;
    TColor m_foreColor = clYellow;
};

// The colour of a band's name as the command line and the band dialog take it ("ridotta",
// "intera", "punta").
std::optional<TColor> BandColorNamed(const QString& name);

} // namespace vestrel
