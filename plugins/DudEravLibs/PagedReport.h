// The report on pages, for the preview, the printer and PDF: a title, then each table with its
// header line repeated on every page, single-line rows, and "Page i of n" at the foot. Pages
// are laid out by arithmetic before painting, so the page count is known from the first page
// and a long list costs one pass over its rows.
#pragma once

#include <QDateTime>
#include <QPageLayout>
#include <QString>
#include <functional>
#include <vector>

#include "ToolTexts.h"

class QPagedPaintDevice;
class QPainter;

namespace duderav {

class ReportTable;

class PagedReport {
public:
    enum class Pages { Fitted, Portrait, Landscape };
    enum class Outcome { Painted, Failed, Cancelled };
    // Told before each page is painted (from 1); returning false stops the painting.
    using Progress = std::function<bool(int page, int pageCount)>;

    PagedReport(const QString& title, std::vector<const ReportTable*> tables,
                const ToolTexts& texts, const QDateTime& printedAt);

    // Fitted: landscape when the widest table would be cramped on a portrait page.
    QPageLayout::Orientation orientation(Pages pages) const;
    // A4 with the report's margins; a printer keeps the paper its dialog chose.
    static void setUpPage(QPagedPaintDevice& device, QPageLayout::Orientation orientation,
                          bool keepPaper);
    // Failed when the device cannot be painted on (a file that cannot be opened, say).
    Outcome paint(QPagedPaintDevice& device, const Progress& progress = {}) const;
    // The number of pages the last paint produced.
    int pageCount() const { return pageCount_; }

    // Fonts and sizes on one device; public for the painting helpers of the source file.
    struct Metrics;

private:
    // Returns the number of pages, 0 when progress stopped it.
    int layOut(QPainter* painter, const Metrics& metrics, int totalPages,
               const Progress& progress) const;

    QString title_;
    std::vector<const ReportTable*> tables_;
    const ToolTexts& texts_;
    QDateTime printedAt_;
    mutable int pageCount_ = 0;
};

}  // namespace duderav
