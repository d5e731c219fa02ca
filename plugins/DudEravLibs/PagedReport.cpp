// Painting the report. Sizes derive from the device's resolution, so the preview, a printer
// and a PDF file get the same pages. Long cell texts are cut with an ellipsis: a row is
// always one line high, which is what makes the page arithmetic exact.
#include "PagedReport.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QLocale>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrinter>
#include <QRawFont>
#include <QStringList>
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "ReportTable.h"

namespace duderav {

namespace {

// A portrait A4 page holds about this many characters of the body font in a line.
constexpr int kPortraitCharacters = 110;
constexpr qreal kBodyPoints = 8.0;
constexpr qreal kTitlePoints = 13.0;
constexpr qreal kMarginMillimetres = 12.0;

const QColor kHeaderFill(0xE4, 0xE4, 0xE4);
const QColor kStripeFill(0xF4, 0xF4, 0xF4);
const QColor kRuleColour(0x90, 0x90, 0x90);
const QColor kNoteColour(0x50, 0x50, 0x50);

struct ColumnPlace {
    qreal x = 0;
    qreal width = 0;
};

// Cell texts set glyph by glyph. Shaping every cell is what a long report used to spend its
// time on; for the alphabets a client list holds, shaping gives one glyph per character at its
// own advance, so a table of them does the same work once per character. A text with anything
// else (another script, a combining mark, a character the font lacks) is left to shaping.
class GlyphTable {
public:
    // The font as the device resolves it, at the size shaping would use there.
    GlyphTable(const QFont& font, QPaintDevice& device)
        : font_(QRawFont::fromFont(QFont(font, &device))) {
        const std::optional<Glyph> ellipsis = lookUp(QChar(0x2026));
        if (ellipsis) {
            ellipsis_ = *ellipsis;
        }
    }

    const QRawFont& font() const { return font_; }

    // Appends the glyphs of text from x on the baseline y, cut with an ellipsis to room, and
    // gives the width taken; nothing when the text needs shaping.
    std::optional<qreal> append(const QString& text, qreal room, QPointF at, QList<quint32>& glyphs,
                                QList<QPointF>& positions) {
        qreal width = 0;
        for (QChar c : text) {
            const std::optional<Glyph> g = glyph(c);
            if (!g) {
                return std::nullopt;
            }
            width += g->advance;
        }
        if (width <= room) {
            put(text, text.size(), at, glyphs, positions);
            return width;
        }
        if (ellipsis_.index == 0) {
            return std::nullopt;  // the font has no ellipsis: shaping finds one
        }
        // The longest start that fits with the ellipsis, as QFontMetricsF::elidedText cuts.
        qreal kept = 0;
        qsizetype count = 0;
        while (count < text.size() &&
               kept + glyph(text[count])->advance + ellipsis_.advance <= room) {
            kept += glyph(text[count])->advance;
            ++count;
        }
        put(text, count, at, glyphs, positions);
        glyphs.append(ellipsis_.index);
        positions.append(QPointF(at.x() + kept, at.y()));
        return kept + ellipsis_.advance;
    }

private:
    struct Glyph {
        quint32 index = 0;
        qreal advance = 0;
    };
    // Latin, Greek and Cyrillic; marks and the soft hyphen, which shaping treats apart, are out.
    static bool simple(QChar c) {
        const char16_t u = c.unicode();
        return u >= 0x20 && u < 0x0590 && u != 0xAD && !(u >= 0x0300 && u < 0x0370) &&
               !(u >= 0x0483 && u < 0x048A);
    }

    std::optional<Glyph> glyph(QChar c) {
        const char16_t u = c.unicode();
        if (!simple(c)) {
            return std::nullopt;
        }
        std::optional<Glyph>& slot = table_[u];
        if (!looked_[u]) {
            looked_[u] = true;
            slot = lookUp(c);
        }
        return slot;
    }

    std::optional<Glyph> lookUp(QChar c) const {
        const QList<quint32> index = font_.glyphIndexesForString(QString(c));
        if (index.size() != 1 || index[0] == 0) {
            return std::nullopt;
        }
        return Glyph{index[0], font_.advancesForGlyphIndexes(index).value(0).x()};
    }

    void put(const QString& text, qsizetype count, QPointF at, QList<quint32>& glyphs,
             QList<QPointF>& positions) {
        qreal x = at.x();
        for (qsizetype i = 0; i < count; ++i) {
            const Glyph g = *glyph(text[i]);
            glyphs.append(g.index);
            positions.append(QPointF(x, at.y()));
            x += g.advance;
        }
    }

    QRawFont font_;
    Glyph ellipsis_;
    std::array<std::optional<Glyph>, 0x0590> table_{};
    std::array<bool, 0x0590> looked_{};
};

}  // namespace

struct PagedReport::Metrics {
    QRectF page;
    QFont body;
    QFont bold;
    QFont heading;
    QFontMetricsF bodyMetrics;
    QFontMetricsF boldMetrics;
    QFontMetricsF headingMetrics;
    qreal rowHeight = 0;
    qreal titleHeight = 0;
    qreal footerHeight = 0;
    qreal padding = 0;
    qreal rule = 0;

    explicit Metrics(QPagedPaintDevice& device)
        : page(0, 0, device.width(), device.height()),
          body(bodyFont()),
          bold(boldOf(body, body.pointSizeF())),
          heading(boldOf(body, kTitlePoints)),
          bodyMetrics(body, &device),
          boldMetrics(bold, &device),
          headingMetrics(heading, &device) {
        rowHeight = std::ceil(bodyMetrics.height() * 1.35);
        titleHeight = headingMetrics.height() + rowHeight * 2;
        footerHeight = rowHeight * 1.5;
        padding = bodyMetrics.averageCharWidth() * 0.6;
        rule = device.logicalDpiY() / 144.0;  // half a point
    }

    static QFont bodyFont() {
        QFont font = QGuiApplication::font();
        font.setPointSizeF(kBodyPoints);
        return font;
    }
    static QFont boldOf(QFont font, qreal points) {
        font.setBold(true);
        font.setPointSizeF(points);
        return font;
    }

    qreal bottom() const { return page.height() - footerHeight; }
    // The baseline that centres body text in a row starting at y.
    qreal baseline(qreal y) const {
        return y + (rowHeight + bodyMetrics.ascent() - bodyMetrics.descent()) / 2;
    }

    // Each column as wide as the widest of its display width, its label and the texts of
    // the first rows (up to the bound of ReportTable); shrunk in proportion when the table is
    // wider than the page, never stretched to fill it.
    std::vector<ColumnPlace> places(const ReportTable& table) const {
        constexpr int kSampleRows = 200;
        const int sample = std::min(table.rowCount(), kSampleRows);
        const qreal charWidth = bodyMetrics.averageCharWidth();
        std::vector<ColumnPlace> result;
        qreal total = 0;
        for (std::size_t c = 0; c < table.columns().size(); ++c) {
            const ReportColumn& column = table.columns()[c];
            qreal width =
                std::max(column.width * charWidth, boldMetrics.horizontalAdvance(column.label));
            const qreal bound = std::max<qreal>(width, ReportTable::kMaxWidth * charWidth);
            for (int row = 0; row < sample && width < bound; ++row) {
                width = std::max(
                    width, bodyMetrics.horizontalAdvance(table.cell(row, static_cast<int>(c))));
            }
            width = std::min(width, bound) + 2 * padding;
            result.push_back({total, width});
            total += width;
        }
        if (total > page.width()) {
            const qreal scale = page.width() / total;
            for (ColumnPlace& place : result) {
                place.x *= scale;
                place.width *= scale;
            }
        }
        return result;
    }
};

PagedReport::PagedReport(const QString& title, std::vector<const ReportTable*> tables,
                         const ToolTexts& texts, const QDateTime& printedAt)
    : title_(title), tables_(std::move(tables)), texts_(texts), printedAt_(printedAt) {
    tables_.erase(std::remove_if(tables_.begin(), tables_.end(),
                                 [](const ReportTable* table) {
                                     return table == nullptr || table->columns().empty();
                                 }),
                  tables_.end());
}

QPageLayout::Orientation PagedReport::orientation(Pages pages) const {
    if (pages == Pages::Portrait) {
        return QPageLayout::Portrait;
    }
    if (pages == Pages::Landscape) {
        return QPageLayout::Landscape;
    }
    int widest = 0;
    for (const ReportTable* table : tables_) {
        widest = std::max(widest, table->totalWidth());
    }
    return widest > kPortraitCharacters ? QPageLayout::Landscape : QPageLayout::Portrait;
}

void PagedReport::setUpPage(QPagedPaintDevice& device, QPageLayout::Orientation orientation,
                            bool keepPaper) {
    if (!keepPaper) {
        device.setPageSize(QPageSize(QPageSize::A4));
    }
    device.setPageOrientation(orientation);
    const qreal m = kMarginMillimetres;
    device.setPageMargins(QMarginsF(m, m, m, m), QPageLayout::Millimeter);
}

PagedReport::Outcome PagedReport::paint(QPagedPaintDevice& device, const Progress& progress) const {
    const Metrics metrics(device);
    const int pages = layOut(nullptr, metrics, 0, {});
    QPainter painter;
    if (!painter.begin(&device)) {
        return Outcome::Failed;
    }
    pageCount_ = layOut(&painter, metrics, pages, progress);
    if (pageCount_ == 0) {
        // A print job must be aborted while it is still open: once ended, the pages painted
        // so far go to the printer.
        if (auto* printer = dynamic_cast<QPrinter*>(&device)) {
            printer->abort();
        }
        painter.end();
        return Outcome::Cancelled;
    }
    const bool ended = painter.end();
    return ended ? Outcome::Painted : Outcome::Failed;
}

namespace {

// The painting steps of one page; layOut decides where they go.
class PagePainter {
public:
    PagePainter(QPainter& painter, const PagedReport::Metrics& m)
        : p_(painter), m_(m), glyphs_(m.body, *painter.device()) {}

    void title(const QString& title, const QString& note) {
        const qreal width = m_.page.width();
        const qreal height = m_.headingMetrics.height();
        p_.setFont(m_.heading);
        p_.setPen(Qt::black);
        p_.drawText(QRectF(0, 0, width, height), Qt::AlignLeft | Qt::AlignTop,
                    m_.headingMetrics.elidedText(title, Qt::ElideRight, width));
        p_.setFont(m_.body);
        p_.setPen(kNoteColour);
        p_.drawText(QRectF(0, height, width, m_.rowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                    m_.bodyMetrics.elidedText(note, Qt::ElideRight, width));
    }

    void tableTitle(qreal y, const QString& title) {
        p_.setFont(m_.bold);
        p_.setPen(Qt::black);
        p_.drawText(QRectF(0, y, m_.page.width(), m_.rowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                    m_.boldMetrics.elidedText(title, Qt::ElideRight, m_.page.width()));
    }

    void header(qreal y, const ReportTable& table, const std::vector<ColumnPlace>& places) {
        const qreal width = places.back().x + places.back().width;
        p_.fillRect(QRectF(0, y, width, m_.rowHeight), kHeaderFill);
        p_.setFont(m_.bold);
        p_.setPen(Qt::black);
        for (std::size_t c = 0; c < places.size(); ++c) {
            const ReportColumn& column = table.columns()[c];
            const qreal room = places[c].width - 2 * m_.padding;
            p_.drawText(QRectF(places[c].x + m_.padding, y, room, m_.rowHeight),
                        (column.alignRight ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter,
                        m_.boldMetrics.elidedText(column.label, Qt::ElideRight, room));
        }
        rule(y + m_.rowHeight, width);
    }

    void rows(qreal y, const ReportTable& table, const std::vector<ColumnPlace>& places, int first,
              int count) {
        const qreal width = places.back().x + places.back().width;
        for (int i = 0; i < count; ++i) {
            if ((first + i) % 2 == 1) {
                p_.fillRect(QRectF(0, y + i * m_.rowHeight, width, m_.rowHeight), kStripeFill);
            }
        }
        p_.setFont(m_.body);
        p_.setPen(Qt::black);
        // The whole block goes out as one glyph run; cells that need shaping are drawn apart.
        runGlyphs_.clear();
        runPositions_.clear();
        for (int i = 0; i < count; ++i) {
            const qreal base = m_.baseline(y + i * m_.rowHeight);
            for (std::size_t c = 0; c < places.size(); ++c) {
                const QString text = table.cell(first + i, static_cast<int>(c));
                if (text.isEmpty()) {
                    continue;
                }
                const qreal room = places[c].width - 2 * m_.padding;
                const bool right = table.columns()[c].alignRight;
                const qsizetype mark = runGlyphs_.size();
                const QPointF left(places[c].x + m_.padding, base);
                if (const auto advance =
                        glyphs_.append(text, room, left, runGlyphs_, runPositions_)) {
                    if (right) {
                        const qreal shift = room - *advance;
                        for (qsizetype g = mark; g < runPositions_.size(); ++g) {
                            runPositions_[g].rx() += shift;
                        }
                    }
                } else {
                    shapedCell(text, room, left, right);
                }
            }
        }
        if (!runGlyphs_.isEmpty()) {
            QGlyphRun run;
            run.setRawFont(glyphs_.font());
            run.setGlyphIndexes(runGlyphs_);
            run.setPositions(runPositions_);
            p_.drawGlyphRun(QPointF(0, 0), run);
        }
        rule(y + count * m_.rowHeight, width);
    }

    void footer(const QString& left, const QString& right) {
        const qreal width = m_.page.width();
        const QRectF line(0, m_.page.height() - m_.rowHeight, width, m_.rowHeight);
        p_.setFont(m_.body);
        p_.setPen(kNoteColour);
        p_.drawText(line, Qt::AlignLeft | Qt::AlignVCenter,
                    m_.bodyMetrics.elidedText(left, Qt::ElideRight, width * 0.6));
        p_.drawText(line, Qt::AlignRight | Qt::AlignVCenter, right);
    }

    void newPage() { static_cast<QPagedPaintDevice*>(p_.device())->newPage(); }

private:
    void shapedCell(QString text, qreal room, QPointF left, bool alignRight) {
        qreal advance = m_.bodyMetrics.horizontalAdvance(text);
        if (advance > room) {
            text = m_.bodyMetrics.elidedText(text, Qt::ElideRight, room);
            advance = m_.bodyMetrics.horizontalAdvance(text);
        }
        p_.drawText(QPointF(alignRight ? left.x() + room - advance : left.x(), left.y()), text);
    }

    void rule(qreal y, qreal width) {
        p_.setPen(QPen(kRuleColour, m_.rule));
        p_.drawLine(QPointF(0, y), QPointF(width, y));
    }

    QPainter& p_;
    const PagedReport::Metrics& m_;
    GlyphTable glyphs_;
    QList<quint32> runGlyphs_;
    QList<QPointF> runPositions_;
};

}  // namespace

// One pass over the pages: with a painter it paints, without one it only counts. Both take
// the same decisions, so the count is the count of the pages painted.
int PagedReport::layOut(QPainter* painter, const Metrics& m, int totalPages,
                        const Progress& progress) const {
    std::optional<PagePainter> paint;
    if (painter != nullptr) {
        paint.emplace(*painter, m);
    }
    int page = 1;
    qreal y = 0;
    bool stopped = progress && !progress(page, totalPages);
    const auto newPage = [&] {
        if (paint) {
            paint->footer(title_, texts_(Text::ReportPageOf).arg(page).arg(totalPages));
            paint->newPage();
        }
        ++page;
        y = 0;
        stopped = stopped || (progress && !progress(page, totalPages));
    };

    if (paint) {
        const QLocale locale(texts_.russian() ? QLocale::Russian : QLocale::English);
        QStringList counts;
        for (const ReportTable* table : tables_) {
            counts << locale.toString(table->rowCount());
        }
        const QString when =
            printedAt_.toString(texts_.russian() ? QStringLiteral("dd.MM.yyyy hh:mm")
                                                 : QStringLiteral("yyyy-MM-dd hh:mm"));
        paint->title(title_, texts_(Text::ReportRows).arg(counts.join(QStringLiteral(" + "))) +
                                 QStringLiteral("    ") + texts_(Text::ReportPrinted).arg(when));
    }
    y = m.titleHeight;

    for (std::size_t t = 0; t < tables_.size() && !stopped; ++t) {
        const ReportTable& table = *tables_[t];
        const std::vector<ColumnPlace> places = m.places(table);
        const bool named = t > 0 && !table.title().isEmpty();
        if (t > 0) {
            y += m.rowHeight;  // a blank line between tables
            // The title and the header go with at least one row.
            if (y + (named ? 3 : 2) * m.rowHeight > m.bottom()) {
                newPage();
            }
        }
        if (named) {
            if (paint) {
                paint->tableTitle(y, table.title());
            }
            y += m.rowHeight;
        }
        const int rows = table.rowCount();
        int row = 0;
        while (true) {
            if (paint) {
                paint->header(y, table, places);
            }
            y += m.rowHeight;
            const int room = std::max(1, static_cast<int>((m.bottom() - y) / m.rowHeight));
            const int count = std::min(room, rows - row);
            if (paint && count > 0) {
                paint->rows(y, table, places, row, count);
            }
            y += count * m.rowHeight;
            row += count;
            if (row >= rows || stopped) {
                break;
            }
            newPage();
        }
    }
    if (stopped) {
        return 0;
    }
    if (paint) {
        paint->footer(title_, texts_(Text::ReportPageOf).arg(page).arg(totalPages));
    }
    return page;
}

}  // namespace duderav
