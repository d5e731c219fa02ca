// The report dialog and its four outputs. Files are written through QSaveFile, so a failed
// or cancelled write never leaves half a file under the chosen name.
#include "ReportDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>
#include <functional>

#include "CsvReport.h"
#include "PagedReport.h"
#include "ReportProgress.h"
#include "SafeCall.h"
#include "WaitCursor.h"

namespace duderav {

namespace {

QPushButton* button(const QString& text, const char* name, QWidget* parent) {
    auto* result = new QPushButton(text, parent);
    result->setObjectName(QLatin1String(name));
    result->setAutoDefault(false);
    return result;
}

}  // namespace

ReportDialog::ReportDialog(gridtools::IDataSet& dataSet, gridtools::IDataSet* second,
                           const QString& caption, const ToolTexts& texts, QWidget* parent)
    : QDialog(parent),
      dataSet_(dataSet),
      texts_(texts),
      main_(std::make_unique<ReportTable>(dataSet, caption)),
      titleEdit_(new QLineEdit(this)),
      pagesBox_(new QComboBox(this)) {
    setObjectName(QStringLiteral("dlgReport"));
    setWindowTitle(caption.isEmpty() ? texts(Text::ReportTitle)
                                     : texts(Text::ReportTitle) + QStringLiteral(" — ") + caption);
    if (second != nullptr && second != &dataSet) {
        second_ = std::make_unique<ReportTable>(*second, second->name());
        if (second_->columns().empty()) {
            second_.reset();
        }
    }

    titleEdit_->setObjectName(QStringLiteral("edTitle"));
    titleEdit_->setText(caption.isEmpty() ? dataSet.name() : caption);
    titleEdit_->setMinimumWidth(280);
    pagesBox_->setObjectName(QStringLiteral("cbPages"));
    pagesBox_->addItem(texts(Text::OrientationAuto), static_cast<int>(PagedReport::Pages::Fitted));
    pagesBox_->addItem(texts(Text::OrientationPortrait),
                       static_cast<int>(PagedReport::Pages::Portrait));
    pagesBox_->addItem(texts(Text::OrientationLandscape),
                       static_cast<int>(PagedReport::Pages::Landscape));

    auto* form = new QFormLayout;
    auto* titleLabel = new QLabel(texts(Text::ReportHeading), this);
    titleLabel->setObjectName(QStringLiteral("lblTitle"));
    titleLabel->setBuddy(titleEdit_);
    auto* pagesLabel = new QLabel(texts(Text::ReportPage), this);
    pagesLabel->setObjectName(QStringLiteral("lblPages"));
    pagesLabel->setBuddy(pagesBox_);
    form->addRow(titleLabel, titleEdit_);
    form->addRow(pagesLabel, pagesBox_);

    auto* summary = new QLabel(
        texts(Text::ReportSummary).arg(main_->rowCount()).arg(main_->columns().size()), this);
    summary->setObjectName(QStringLiteral("lblSummary"));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    if (second_ != nullptr) {
        secondBox_ = new QCheckBox(texts(Text::ReportSecond).arg(second_->title()), this);
        secondBox_->setObjectName(QStringLiteral("chkSecond"));
        secondBox_->setChecked(true);
        layout->addWidget(secondBox_);
    }
    layout->addWidget(summary);
    layout->addStretch();

    auto* previewButton = button(texts(Text::ReportPreview), "btnPreview", this);
    auto* printButton = button(texts(Text::ReportPrint), "btnPrint", this);
    auto* pdfButton = button(texts(Text::ReportPdf), "btnPdf", this);
    auto* csvButton = button(texts(Text::ReportCsv), "btnCsv", this);
    auto* closeButton = button(texts(Text::Close), "btnClose", this);
    previewButton->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(previewButton);
    buttons->addWidget(printButton);
    buttons->addWidget(pdfButton);
    buttons->addWidget(csvButton);
    buttons->addStretch();
    buttons->addWidget(closeButton);
    layout->addLayout(buttons);
    auto* csvHint = new QLabel(texts(Text::ReportCsvHint), this);
    csvHint->setObjectName(QStringLiteral("lblCsvHint"));
    csvHint->setEnabled(false);
    layout->addWidget(csvHint);

    connect(previewButton, &QPushButton::clicked, this, [this] { run(&ReportDialog::preview); });
    connect(printButton, &QPushButton::clicked, this, [this] { run(&ReportDialog::print); });
    connect(pdfButton, &QPushButton::clicked, this, [this] { run(&ReportDialog::savePdf); });
    connect(csvButton, &QPushButton::clicked, this, [this] { run(&ReportDialog::saveCsv); });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);
}

ReportDialog::~ReportDialog() = default;

std::vector<const ReportTable*> ReportDialog::tables() const {
    std::vector<const ReportTable*> result{main_.get()};
    if (second_ != nullptr && secondBox_ != nullptr && secondBox_->isChecked()) {
        result.push_back(second_.get());
    }
    return result;
}

std::unique_ptr<PagedReport> ReportDialog::pagedReport() const {
    return std::make_unique<PagedReport>(titleEdit_->text(), tables(), texts_,
                                         QDateTime::currentDateTime());
}

void ReportDialog::run(void (ReportDialog::*action)()) {
    safeCall(dataSet_.host(), texts_, texts_(Text::ReportTitle), [&] { (this->*action)(); });
}

std::optional<QString> ReportDialog::chooseFile(Text title, Text filter, const QString& suffix) {
    std::optional<QString> path =
        dataSet_.host().chooseSaveFile(this, texts_(title), texts_(filter), suffix);
    if (!path || path->isEmpty()) {
        return std::nullopt;
    }
    if (QFileInfo(*path).suffix().isEmpty()) {
        *path += QLatin1Char('.') + suffix;
    }
    return path;
}

PagedReport::Pages ReportDialog::selectedPages() const {
    return static_cast<PagedReport::Pages>(pagesBox_->currentData().toInt());
}

void ReportDialog::setUpPrinter(QPrinter& printer, const PagedReport& report,
                                bool forPrinting) const {
    PagedReport::setUpPage(printer, report.orientation(selectedPages()), forPrinting);
    printer.setDocName(titleEdit_->text());
}

void ReportDialog::preview() {
    const auto report = pagedReport();
    QPrinter printer(QPrinter::HighResolution);
    setUpPrinter(printer, *report, false);
    QPrintPreviewDialog dialog(&printer, this);
    dialog.setObjectName(QStringLiteral("dlgPreview"));
    dialog.setWindowTitle(windowTitle());
    // Painted from the preview's own event handling: nothing may escape into it.
    connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&](QPrinter* target) {
        safeCall(dataSet_.host(), texts_, texts_(Text::ReportTitle), [&] {
            const WaitCursor wait;
            ReportProgress progress(texts_, &dialog);
            report->paint(*target, std::ref(progress));
        });
    });
    dataSet_.host().execDialog(dialog);
}

void ReportDialog::print() {
    const auto report = pagedReport();
    QPrinter printer(QPrinter::HighResolution);
    setUpPrinter(printer, *report, true);
    QPrintDialog dialog(&printer, this);
    dialog.setObjectName(QStringLiteral("dlgPrint"));
    if (dataSet_.host().execDialog(dialog) != QDialog::Accepted) {
        return;
    }
    const WaitCursor wait;
    ReportProgress progress(texts_, this);
    switch (report->paint(printer, std::ref(progress))) {
        case PagedReport::Outcome::Painted:
            break;
        case PagedReport::Outcome::Cancelled:
            break;
        case PagedReport::Outcome::Failed:
            dataSet_.host().showMessage(texts_(Text::ReportTitle), texts_(Text::ReportPrintFailed),
                                        true);
            break;
    }
}

void ReportDialog::savePdf() {
    const auto path = chooseFile(Text::SavePdfTitle, Text::PdfFilter, QStringLiteral("pdf"));
    if (!path) {
        return;
    }
    const auto report = pagedReport();
    QSaveFile file(*path);
    QString error;
    if (file.open(QIODevice::WriteOnly)) {
        const WaitCursor wait;
        QPdfWriter writer(&file);
        writer.setResolution(600);
        writer.setTitle(titleEdit_->text());
        writer.setCreator(QStringLiteral("KVR OC Vezad"));
        PagedReport::setUpPage(writer, report->orientation(selectedPages()), false);
        ReportProgress progress(texts_, this);
        const PagedReport::Outcome outcome = report->paint(writer, std::ref(progress));
        if (outcome == PagedReport::Outcome::Cancelled) {
            file.cancelWriting();
            return;
        }
        if (outcome == PagedReport::Outcome::Failed || !file.commit()) {
            error = file.errorString();
        }
    } else {
        error = file.errorString();
    }
    if (!error.isEmpty()) {
        dataSet_.host().showMessage(texts_(Text::ReportTitle),
                                    texts_(Text::ReportSaveFailed).arg(*path, error), true);
        return;
    }
    dataSet_.host().showMessage(texts_(Text::ReportTitle), texts_(Text::ReportSaved).arg(*path),
                                false);
}

void ReportDialog::saveCsv() {
    const auto path = chooseFile(Text::SaveCsvTitle, Text::CsvFilter, QStringLiteral("csv"));
    if (!path) {
        return;
    }
    QString error;
    {
        const WaitCursor wait;
        error = CsvReport::write(*path, tables());
    }
    if (!error.isEmpty()) {
        dataSet_.host().showMessage(texts_(Text::ReportTitle),
                                    texts_(Text::ReportSaveFailed).arg(*path, error), true);
        return;
    }
    dataSet_.host().showMessage(texts_(Text::ReportTitle), texts_(Text::ReportSaved).arg(*path),
                                false);
}

}  // namespace duderav
