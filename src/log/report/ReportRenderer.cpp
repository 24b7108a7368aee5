/*
 * Turns statistics into printed or PDF reports, and paints the bar chart and legend of the
 * statistics window. DetailsReportLines and ListReportLines produce ReportLine rows that
 * RenderLinesReport paints, starting a new page whenever a line would cross the bottom.
 * RenderChartReport paints a chart as a line series. Both renderers go through PointPainter, which
 * scales the painter so one unit is a point on the printable area. WritePdf first opens the target
 * file to turn a write failure into VestrelError, then hands a configured A4 QPdfWriter to the
 * rendering callback.
 */
#include "ReportRenderer.h"

#include "log/DataUnits.h"
#include "log/StatsTree.h"

#include "common/VestrelError.h"

#include <QFile>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>

#include <algorithm>
#include <cmath>

namespace vestrel {

using namespace Qt::Literals::StringLiterals;

namespace {

// Extra inset, in points, inside the printable area that the page margins already leave.
constexpr double Margin = 14;      // points inside the page's margins
// Applied per level up to 3; list records at level 4 share level 3's indent.
constexpr double IndentPerLevel = 8;

QFont fontOf(double size, bool bold = false, bool italic = false)
{
    QFont font(u"Sans Serif"_s);
    // Rounded and kept at least 1, since a pixel size must be a positive integer.
    font.setPixelSize(std::max(1, int(std::lround(size))));
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

QColor fromStored(ChartColor c)
{
    // Stored colours keep red in the low byte, green in the next byte and blue in the third.
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// A painter whose unit is the point, on the printable area of the device's page.
class PointPainter {
public:
    explicit PointPainter(QPagedPaintDevice& device) : m_device(device), m_painter(&device)
    {
        // Device pixels per point, at 72 points to the inch, so after scaling every coordinate is
        // in points; at the PDF writer's 300 dpi the factor is about 4.17.
        const double scale = double(device.logicalDpiX()) / 72.0;
        m_painter.scale(scale, scale);
        const QRectF page = device.pageLayout().paintRect(QPageLayout::Point);
        // Only the size of the printable area is kept; its corner is taken as the painter's
        // origin.
        m_area = QRectF(0, 0, page.width(), page.height());
    }
    QPainter& painter() { return m_painter; }
    QRectF area() const { return m_area; }
    void newPage() { m_device.newPage(); }

private:
    QPagedPaintDevice& m_device;
    QPainter m_painter;
    QRectF m_area;
};

// A value on the report's value axis: times in hours, so that the labels stay short.
QString axisText(const ChartData& chart, double value)
{
    if (chart.Value == ChartValue::Time)
        return QString::number(value * 24, 'f', value * 24 < 10 ? 1 : 0) + u" h"_s;
    return chart.ValueText(value).trimmed();
}

} // namespace

std::vector<ReportLine> DetailsReportLines(const StatsTree& tree, int node)
{
    std::vector<ReportLine> lines;
    // Branch yields pre-order, so each node's line is followed by those of its descendants, and
    // its level drives the font and indent.
    for (const int n : tree.Branch(node))
        lines.push_back(DetailsReportLine(tree.Node(n).Data));
    return lines;
}

std::vector<ReportLine> ListReportLines(const TDataUnitsItems& records, const QString& caption)
{
    std::vector<ReportLine> lines;
    lines.reserve(std::size_t(records.Count()) + 1);
    ReportLine head;
    // The caption heads the list at level 1, in bold; each record follows as its own line.
    head.Level = 1;
    head.Text = caption;
    lines.push_back(head);
    for (int i = 0; i < records.Count(); ++i)
        lines.push_back(ListReportLine(*records[i]));
    return lines;
}

void RenderLinesReport(QPagedPaintDevice& device, const std::vector<ReportLine>& lines)
{
    PointPainter pp(device);
    QPainter& p = pp.painter();
    const QRectF area = pp.area().adjusted(Margin, Margin, -Margin, -Margin);
    // Columns of the figures, from the right: time, Euro, Lire, pulses.
    const double timeW = 80, euroW = 52, lireW = 64, pulsesW = 44;
    // Columns are laid out right to left with 6 points between them; the text column gets
    // everything left of the pulses column.
    const double timeX = area.right() - timeW, euroX = timeX - euroW - 6, lireX = euroX - lireW - 6,
                 pulsesX = lireX - pulsesW - 6;
    const double lineH = 13;
    // One font per level 0 to 4: root bold italic, year bold, month italic, day and list lines
    // plain.
    const QFont fonts[] = {fontOf(8, true, true), fontOf(8, true), fontOf(8, false, true), fontOf(8), fontOf(8)};
    const QFont headFont = fontOf(8, true);

    int page = 0;
    double y = 0;
    // Every page repeats the column headings and its page number, and only the first gets the
    // title block. The first call skips newPage because the painter already starts on a page.
    const auto startPage = [&] {
        if (page > 0)
            pp.newPage();
        ++page;
        y = area.top();
        if (page == 1) {
            p.setFont(fontOf(20, true));
            p.drawText(QRectF(area.left(), y, area.width(), 26), Qt::AlignLeft | Qt::AlignVCenter, u"Vestrel"_s);
            y += 28;
            p.setFont(fontOf(13, false, true));
            p.drawText(QRectF(area.left(), y, area.width(), 18), Qt::AlignLeft | Qt::AlignVCenter,
                       u"Dettagli delle connessioni"_s);
            y += 26;
        }
        p.setFont(headFont);
        const auto head = [&](double x, double w, const QString& text) {
            p.drawText(QRectF(x, y, w, lineH), Qt::AlignRight | Qt::AlignVCenter, text);
        };
        head(pulsesX, pulsesW, u"Scatti"_s);
        head(lireX, lireW, u"£ire"_s);
        head(euroX, euroW, u"€uro"_s);
        head(timeX, timeW, u"Tempo"_s);
        y += lineH + 2;
        p.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
        y += 3;
        p.setFont(fontOf(7));
        // The page number sits below the content bottom, within the Margin inset.
        p.drawText(QRectF(area.left(), area.bottom() + 4, area.width(), 12), Qt::AlignRight | Qt::AlignTop,
                   u"Pagina "_s + QString::number(page));
    };
    startPage();
    for (const ReportLine& line : lines) {
        // A line that would cross the bottom opens a new page before it is painted.
        if (y + lineH > area.bottom())
            startPage();
        // Clamping keeps any level inside the five fonts.
        const int level = std::clamp(line.Level, 0, 4);
        p.setFont(fonts[level]);
        const double indent = IndentPerLevel * std::min(level, 3);
        const double textW = pulsesX - 6 - area.left() - indent;
        const QFontMetricsF metrics(p.font(), &device);
        // The text is elided to its column so it never runs into the pulses figure.
        p.drawText(QRectF(area.left() + indent, y, textW, lineH), Qt::AlignLeft | Qt::AlignVCenter,
                   metrics.elidedText(line.Text, Qt::ElideRight, textW));
        p.drawText(QRectF(pulsesX, y, pulsesW, lineH), Qt::AlignRight | Qt::AlignVCenter, line.Pulses);
        // Money texts are trimmed of padding so their right alignment holds.
        p.drawText(QRectF(lireX, y, lireW, lineH), Qt::AlignRight | Qt::AlignVCenter, line.Lire.trimmed());
        p.drawText(QRectF(euroX, y, euroW, lineH), Qt::AlignRight | Qt::AlignVCenter, line.Euro.trimmed());
        p.drawText(QRectF(timeX, y, timeW, lineH), Qt::AlignRight | Qt::AlignVCenter, line.Time);
        y += lineH;
    }
}

QColor BarColor(const ChartData& chart, int bar)
{
    const ChartBar& b = chart.Bars.at(std::size_t(bar));
    // An explicit colour wins; otherwise the index picks from 15 colours in turn, so bar 16 gets
    // the second one.
    if (b.Color)
        return fromStored(*b.Color);
    // The automatic colours of a chart: one per bar, in turn.
    static const QColor automatic[] = {QColor(0xFF, 0x00, 0x00), QColor(0x00, 0x80, 0x00), QColor(0xFF, 0xFF, 0x00),
                                       QColor(0x00, 0x00, 0xFF), QColor(0xFF, 0xFF, 0xFF), QColor(0x80, 0x80, 0x80),
                                       QColor(0xFF, 0x00, 0xFF), QColor(0x00, 0x80, 0x80), QColor(0x00, 0x00, 0x80),
                                       QColor(0x80, 0x00, 0x00), QColor(0x00, 0xFF, 0x00), QColor(0x80, 0x80, 0x00),
                                       QColor(0x80, 0x00, 0x80), QColor(0xC0, 0xC0, 0xC0), QColor(0x00, 0xFF, 0xFF)};
    return automatic[std::size_t(bar) % std::size(automatic)];
}

void PaintBars(QPainter& p, const QRectF& area, const ChartData& chart, int first, double pitch)
{
    // save and restore bracket the clip, pen and brush changes, so the caller's painter comes back
    // unchanged.
    p.save();
    p.setClipRect(area);
    const QFontMetricsF metrics(p.font());
    // Room for the labels on the left and the marks on the right.
    double labelW = 0;
    // Only bars that can appear are measured: the area's height over the pitch, rounded up, plus
    // one for a partial row. A 200-unit area at pitch 20 gives 11.
    const int visible = int(std::ceil(area.height() / pitch)) + 1;
    const int last = std::min(chart.Count(), first + visible);
    for (int i = first; i < last; ++i)
        labelW = std::max(labelW, metrics.horizontalAdvance(chart.Label(i)));
    // Label room is the widest visible label plus 8, at most 40% of the width; mark room uses the
    // maximum value's text plus 12, at most a quarter.
    labelW = std::min(labelW + 8, area.width() * 0.4);
    const double markW = std::min(metrics.horizontalAdvance(chart.ValueText(chart.MaxValue)) + 12, area.width() * 0.25);
    const double x0 = area.left() + labelW;
    const double barsW = std::max(1.0, area.width() - labelW - markW);
    // The scale is 0 when MaxValue is not positive, so nothing is divided by zero.
    const double scale = chart.MaxValue > 0 ? barsW / chart.MaxValue : 0;
    // The caller's pen colour is kept for the texts, since the bar outlines replace the pen.
    const QColor text = p.pen().color();

    p.setPen(QPen(QColor(0xA0, 0xA0, 0xA0), 0));
    p.drawLine(QPointF(x0, area.top()), QPointF(x0, area.bottom()));
    for (int i = first; i < last; ++i) {
        const double y = area.top() + (i - first) * pitch;
        const double barH = std::max(1.0, pitch * 0.7);
        const double barY = y + (pitch - barH) / 2;
        const double value = chart.Bars[std::size_t(i)].Value;
        // Any positive value gets at least one unit so a tiny value still shows; zero and negative
        // values draw no bar, and their mark starts right at the axis.
        const double w = value > 0 ? std::max(1.0, value * scale) : 0;
        if (w > 0) {
            p.setPen(QPen(Qt::black, 0));
            p.setBrush(BarColor(chart, i));
            p.drawRect(QRectF(x0, barY, w, barH));
        }
        p.setPen(text);
        p.drawText(QRectF(area.left(), y, labelW - 6, pitch), Qt::AlignRight | Qt::AlignVCenter,
                   metrics.elidedText(chart.Label(i), Qt::ElideRight, labelW - 6));
        p.drawText(QRectF(x0 + w + 4, y, markW, pitch), Qt::AlignLeft | Qt::AlignVCenter, chart.Mark(i).trimmed());
    }
    p.restore();
}

void PaintLegend(QPainter& p, const QRectF& area, const ChartData& chart, int first, double pitch)
{
    p.save();
    p.setClipRect(area);
    p.setPen(QPen(Qt::black, 0));
    p.setBrush(Qt::white);
    p.drawRect(area.adjusted(0, 0, -1, -1));
    const QFontMetricsF metrics(p.font());
    // Whole rows only: a partial last row is not drawn.
    const int visible = int(area.height() / pitch);
    for (int i = first, row = 0; i < chart.Count() && row < visible; ++i, ++row) {
        const double y = area.top() + row * pitch;
        // The swatch is at most 10 units square, and 4 smaller than the pitch when rows are
        // tighter.
        const double box = std::min(pitch - 4, 10.0);
        p.setBrush(BarColor(chart, i));
        p.drawRect(QRectF(area.left() + 4, y + (pitch - box) / 2, box, box));
        p.drawText(QRectF(area.left() + box + 8, y, area.width() - box - 12, pitch), Qt::AlignLeft | Qt::AlignVCenter,
                   metrics.elidedText(chart.Label(i), Qt::ElideRight, area.width() - box - 12));
    }
    p.restore();
}

void RenderChartReport(QPagedPaintDevice& device, const ChartData& chart, bool legend, const QStringList& statusTexts)
{
    PointPainter pp(device);
    QPainter& p = pp.painter();
    const QRectF area = pp.area().adjusted(Margin, Margin, -Margin, -Margin);
    double y = area.top();
    p.setFont(fontOf(16, true));
    p.drawText(QRectF(area.left(), y, area.width(), 22), Qt::AlignHCenter | Qt::AlignVCenter, chart.Title);
    y += 26;
    p.setFont(fontOf(8));
    QStringList texts;
    for (const QString& t : statusTexts)
        texts << t.trimmed();
    const QRectF statusRect(area.left(), y, area.width(), 40);
    QRectF used;
    // The status texts are joined on one line and word-wrapped within 40 points; used gives the
    // height they actually took, so the plot starts just below them.
    p.drawText(statusRect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, texts.join(u' '), &used);
    y += used.height() + 10;

    // Legend on the right, as on screen.
    const double legendW = legend ? 150 : 0;
    // The plot's bottom is capped at 0.9 of the width below the status texts, and its height
    // leaves 90 points under it for the turned labels.
    const double chartBottom = std::min(area.bottom(), y + area.width() * 0.9);
    // 56 points on the left hold the value labels; the legend and its 8-point gap come off the
    // right.
    QRectF plot(area.left() + 56, y + 10, area.width() - 56 - legendW - (legend ? 8 : 0), chartBottom - y - 90);
    const int count = chart.Count();

    // Value axis on the left with five grid lines.
    const double maxValue = chart.MaxValue > 0 ? chart.MaxValue : 1;
    p.setPen(QPen(QColor(0xC0, 0xC0, 0xC0), 0));
    p.setFont(fontOf(7));
    for (int g = 0; g <= 4; ++g) {
        // Grid lines at 0, 1/4, 1/2, 3/4 and all of the maximum, from the bottom; the pen turns
        // black for each label and back to grey for the next line.
        const double gy = plot.bottom() - plot.height() * g / 4;
        p.drawLine(QPointF(plot.left(), gy), QPointF(plot.right(), gy));
        p.setPen(Qt::black);
        p.drawText(QRectF(area.left(), gy - 6, 52, 12), Qt::AlignRight | Qt::AlignVCenter,
                   axisText(chart, maxValue * g / 4));
        p.setPen(QPen(QColor(0xC0, 0xC0, 0xC0), 0));
    }
    p.setPen(QPen(Qt::black, 0));
    p.setBrush(Qt::NoBrush);
    p.drawRect(plot);

    // The points, first result on the left, joined by the line; marks and labels where they fit.
    const auto xOf = [&](int i) { return count <= 1 ? plot.center().x() : plot.left() + plot.width() * i / (count - 1); };
    // Negative values are clamped to the bottom of the plot.
    const auto yOf = [&](int i) { return plot.bottom() - plot.height() * std::max(0.0, chart.Bars[std::size_t(i)].Value) / maxValue; };
    // A long series is drawn through the highest and lowest value of each point's column.
    const int columns = int(plot.width() * 2);
    if (count > columns) {
        QPainterPath path;
        for (int c = 0; c < columns; ++c) {
            const int from = int(qint64(c) * count / columns), to = int(qint64(c + 1) * count / columns);
            // y grows downward, so lo is the largest y (the lowest value) and hi the smallest.
            double lo = plot.bottom(), hi = plot.bottom();
            for (int i = from; i < to; ++i) {
                const double yy = yOf(i);
                if (i == from)
                    lo = hi = yy;
                lo = std::max(lo, yy);
                hi = std::min(hi, yy);
            }
            const double x = plot.left() + plot.width() * c / (columns - 1);
            if (c == 0)
                path.moveTo(x, lo);
            // Each column adds a vertical stroke from its low to its high, joined to the next
            // column's low.
            path.lineTo(x, lo);
            path.lineTo(x, hi);
        }
        p.setPen(QPen(QColor(0xFF, 0, 0), 0.6));
        p.drawPath(path);
    } else {
        p.setPen(QPen(QColor(0xFF, 0, 0), 1.2));
        for (int i = 1; i < count; ++i)
            p.drawLine(QPointF(xOf(i - 1), yOf(i - 1)), QPointF(xOf(i), yOf(i)));
        // Marks are drawn only for up to 16 points, where their 80-point-wide texts can fit.
        const bool marks = count <= 16;
        for (int i = 0; i < count; ++i) {
            p.setPen(QPen(Qt::black, 0));
            p.setBrush(BarColor(chart, i));
            p.drawEllipse(QPointF(xOf(i), yOf(i)), 2.5, 2.5);
            if (marks) {
                p.setFont(fontOf(6));
                p.drawText(QRectF(xOf(i) - 40, yOf(i) - 14, 80, 10), Qt::AlignHCenter | Qt::AlignBottom,
                           chart.Mark(i).trimmed());
            }
        }
    }
    // Category labels, turned, as many as fit.
    p.setPen(Qt::black);
    p.setFont(fontOf(6));
    // About one label per 9 points of width: the step is the count over that capacity, rounded up.
    // 100 points on a 360-point plot fit 40, so every third label is drawn.
    const int step = std::max(1, int(std::ceil(count / (plot.width() / 9))));
    for (int i = 0; i < count; i += step) {
        p.save();
        // After turning by -90 the text runs upward, and its right-aligned box ends at the anchor,
        // so each label hangs down from just under the plot.
        p.translate(xOf(i) + 3, plot.bottom() + 4);
        p.rotate(-90);
        p.drawText(QRectF(-78, -8, 78, 10), Qt::AlignRight | Qt::AlignVCenter, chart.Label(i));
        p.restore();
    }
    if (legend) {
        p.setFont(fontOf(7));
        // The legend box is 12 points per entry plus 4, and no taller than the plot.
        const QRectF box(plot.right() + 8, plot.top(), legendW, std::min(plot.height(), 12.0 * count + 4));
        PaintLegend(p, box, chart, 0, 12);
    }
}

void WritePdf(const QString& fileName, const QString& title, const std::function<void(QPagedPaintDevice&)>& render)
{
    {
        // Opening for writing truncates any existing file and turns a failure into VestrelError
        // with the system's reason before rendering starts; the probe closes when the block ends,
        // before the writer opens the file.
        QFile probe(fileName);
        if (!probe.open(QIODevice::WriteOnly))
            throw VestrelError(u"Impossibile salvare il file "_s + fileName + u"\r\r"_s + probe.errorString());
    }
    QPdfWriter writer(fileName);
    writer.setTitle(title);
    writer.setCreator(u"Vestrel"_s);
    // This resolution is the logical DPI that PointPainter scales against.
    writer.setResolution(300);
    writer.setPageSize(QPageSize(QPageSize::A4));
    // These margins define the paintRect that PointPainter uses as its area.
    writer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    render(writer);
}

} // namespace vestrel
