// QProgressDialog shows itself once the estimated time passes its minimum duration, and while
// modal its setValue keeps the window painted and the Cancel button live.
#include "ReportProgress.h"

namespace duderav {

ReportProgress::ReportProgress(const ToolTexts& texts, QWidget* owner)
    : texts_(texts), dialog_(owner) {
    dialog_.setObjectName(QStringLiteral("dlgProgress"));
    dialog_.setWindowModality(Qt::WindowModal);
    dialog_.setMinimumDuration(1500);
    dialog_.setCancelButtonText(texts(Text::Cancel));
    dialog_.setAutoClose(false);
    dialog_.setAutoReset(false);
}

bool ReportProgress::operator()(int page, int pageCount) {
    if (dialog_.maximum() != pageCount) {
        dialog_.setRange(0, pageCount);
    }
    dialog_.setLabelText(texts_(Text::ReportPainting).arg(page).arg(pageCount));
    dialog_.setValue(page - 1);
    return !dialog_.wasCanceled();
}

}  // namespace duderav
