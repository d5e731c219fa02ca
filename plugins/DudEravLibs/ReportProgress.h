// The progress of painting a long report, page by page, with a way to stop it. The window
// appears only when the painting takes long (a list of many thousand rows); a short report
// never shows it.
#pragma once

#include <QProgressDialog>

#include "ToolTexts.h"

namespace duderav {

class ReportProgress {
public:
    ReportProgress(const ToolTexts& texts, QWidget* owner);

    // PagedReport::Progress: false once the operator has pressed Cancel.
    bool operator()(int page, int pageCount);

private:
    const ToolTexts& texts_;
    QProgressDialog dialog_;
};

}  // namespace duderav
