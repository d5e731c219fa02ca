// GridReportIni: the report dialog, CSV content, PDF pages and what they show, print and
// preview. The time of a long list is measured by bench/report_bench.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "GridToolsLibrary.h"
#include "SampleClients.h"
#include "ScriptedToolHost.h"

namespace {

using namespace kvrtest;
using gridtools::FieldType;

constexpr std::int32_t kRussian = 25;
constexpr std::int32_t kEnglish = 9;

ScriptedToolHost::DialogAnswer press(QStringList buttons,
                                     std::function<void(QDialog&)> before = {}) {
    return [=](QDialog& dialog) {
        EXPECT_EQ(dialog.objectName(), "dlgReport");
        if (before) {
            before(dialog);
        }
        for (const QString& button : buttons) {
            child<QPushButton>(dialog, button).click();
        }
        child<QPushButton>(dialog, "btnClose").click();
        return dialog.result();
    };
}

QByteArray contentOf(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// Pages of a PDF file as Qt writes them: one "/Type /Page" object per page.
int pagesOf(const QByteArray& pdf) {
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page[^s]"));
    return static_cast<int>(QString::fromLatin1(pdf).count(page));
}

std::unique_ptr<MemoryDataSet> manyRows(ScriptedToolHost& host, int count) {
    std::vector<MemoryDataSet::Row> rows;
    rows.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        rows.push_back(
            {i, QString("Клиент номер %1").arg(i), i % 2 ? "Омск" : "Москва", i * 1.5,
             "Примечание, которое длиннее своего столбца и самого широкого столбца отчета " +
                 QString::number(i)});
    }
    return std::make_unique<MemoryDataSet>(
        host,
        std::vector<MemoryColumn>{{"CLIENT_ID", "Номер", 255, true, FieldType::Integer, 8},
                                  {"CLIENT_NAME", "Клиент", 255, true, FieldType::Text, 30},
                                  {"CITY", "Город", 255, true, FieldType::Text, 12},
                                  {"AMOUNT", "Сумма", 255, true, FieldType::Float, 12},
                                  {"NOTE", "Примечание", 255, true, FieldType::Text, 20}},
        std::move(rows));
}

std::unique_ptr<MemoryDataSet> orders(ScriptedToolHost& host) {
    // The related grid's data set: the console tags none of its fields.
    return std::make_unique<MemoryDataSet>(
        host,
        std::vector<MemoryColumn>{{"ORDER_NO", "Заказ", 0, true, FieldType::Integer, 6},
                                  {"ITEM", "Товар", 0, true, FieldType::Text, 20},
                                  {"SECRET", "Скрыто", 0, false, FieldType::Text, 20}},
        std::vector<MemoryDataSet::Row>{{101, "Бензин АИ-95", "x"}, {102, "Дизель;зимний", "y"}},
        "Заказы клиента");
}

const char* const kClientsCsv =
    "\xEF\xBB\xBF"
    "Отметка;Клиент;Город;Сумма;Дата рождения;Активен;Примечание\r\n"
    "-;Иванов Иван;Москва;1500.5;15.01.1980;true;vip\r\n"
    "+;Петров Пётр;Омск;20;01.06.1975;false;\r\n"
    "-;\"O'Brien; \"\"Pat\"\"\";Dublin;0;15.03.1990;true;\"line\nbreak\"\r\n"
    "+;Петренко Олег;Омск;-3.25;31.12.2001;false;\" padded \"\r\n"
    "-;ivanova anna;Москва;7;09.09.1999;true;\r\n";

TEST(Report, CsvHoldsTheShownColumnsOfBothLists) {
    const auto& tools = GridToolsLibrary::get();
    ASSERT_TRUE(tools.complete());
    QTemporaryDir folder;
    ScriptedToolHost host;
    auto clients = sampleClients(host);
    auto related = orders(host);
    const QString both = folder.filePath("both.csv");
    const QString single = folder.filePath("single");  // no suffix given: .csv is added
    host.answerFile(both);
    host.answerFile(single);
    QString secondLabel;
    host.answerDialog(press({"btnCsv"}, [&](QDialog& dialog) {
        secondLabel = child<QCheckBox>(dialog, "chkSecond").text();
    }));
    host.answerDialog(press({"btnCsv"}, [](QDialog& dialog) {
        child<QCheckBox>(dialog, "chkSecond").setChecked(false);
    }));
    tools.report(clients.get(), related.get(), "Клиенты", 0, 0, 1, kRussian);
    tools.report(clients.get(), related.get(), "Клиенты", 0, 0, 1, kRussian);

    EXPECT_EQ(secondLabel, "Добавить строки «Заказы клиента» второй таблицей");
    EXPECT_EQ(contentOf(both), QByteArray(kClientsCsv) +
                                   "\r\n"
                                   "Заказ;Товар\r\n"
                                   "101;Бензин АИ-95\r\n"
                                   "102;\"Дизель;зимний\"\r\n");
    EXPECT_EQ(contentOf(single + ".csv"), QByteArray(kClientsCsv));
    ASSERT_EQ(host.fileRequests().size(), 2u);
    EXPECT_EQ(host.fileRequests()[0].filter, "Файлы CSV (*.csv)");
    EXPECT_EQ(host.fileRequests()[0].defaultSuffix, "csv");
    ASSERT_EQ(host.messages().size(), 2u);
    EXPECT_EQ(host.messages()[0].text, "Отчет сохранен в файл\n" + both);
    EXPECT_FALSE(host.messages()[0].error);
}

TEST(Report, PdfPagesFollowTheRowsAndTheWidth) {
    const auto& tools = GridToolsLibrary::get();
    QTemporaryDir folder;
    ScriptedToolHost host;
    auto clients = sampleClients(host);
    auto longer = manyRows(host, 300);
    const struct {
        MemoryDataSet* dataSet;
        gridtools::IDataSet* second;
        QString pages;  // the page choice
        bool manyPages;
        bool landscape;
    } cases[] = {
        {clients.get(), nullptr, "по ширине столбцов", false, false},
        {clients.get(), nullptr, "альбомные", false, true},
        {longer.get(), nullptr, "по ширине столбцов", true, false},
        {longer.get(), clients.get(), "книжные", true, false},
    };
    int index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(index);
        const QString path = folder.filePath(QString("report%1.pdf").arg(index++));
        host.answerFile(path);
        host.answerDialog(press({"btnPdf"}, [&](QDialog& dialog) {
            auto& pages = child<QComboBox>(dialog, "cbPages");
            pages.setCurrentIndex(pages.findText(c.pages));
            child<QLineEdit>(dialog, "edTitle").setText("Клиенты на 15.03.2024");
        }));
        tools.report(c.dataSet, c.second, "Клиенты", 0, 0, 1, kRussian);
        const QByteArray pdf = contentOf(path);
        EXPECT_TRUE(pdf.startsWith("%PDF-"));
        EXPECT_TRUE(pdf.trimmed().endsWith("%%EOF"));
        const int pages = pagesOf(pdf);
        EXPECT_EQ(pages > 1, c.manyPages) << pages;
        EXPECT_EQ(pdf.contains("/MediaBox [0 0 842"), c.landscape);
    }
    EXPECT_EQ(host.messages().size(), 4u);

    // The second table adds to the pages.
    const int alone = pagesOf(contentOf(folder.filePath("report2.pdf")));
    const int withSecond = pagesOf(contentOf(folder.filePath("report3.pdf")));
    EXPECT_GE(withSecond, alone);
}

TEST(Report, AWideListGoesLandscape) {
    const auto& tools = GridToolsLibrary::get();
    QTemporaryDir folder;
    ScriptedToolHost host;
    std::vector<MemoryColumn> columns;
    MemoryDataSet::Row row;
    for (int i = 0; i < 8; ++i) {
        columns.push_back(
            {QString("F%1").arg(i), QString("Поле %1").arg(i), 255, true, FieldType::Text, 20});
        row.push_back(QString("значение %1").arg(i));
    }
    MemoryDataSet wide(host, columns, {row});
    const QString path = folder.filePath("wide.pdf");
    host.answerFile(path);
    host.answerDialog(press({"btnPdf"}));
    tools.report(&wide, nullptr, "Широкий", 0, 0, 1, kEnglish);
    EXPECT_TRUE(contentOf(path).contains("/MediaBox [0 0 842"));
}

TEST(Report, CancelledAndFailedSaves) {
    const auto& tools = GridToolsLibrary::get();
    QTemporaryDir folder;
    ScriptedToolHost host;
    auto clients = sampleClients(host);
    host.answerFile(std::nullopt);
    host.answerFile(std::nullopt);
    host.answerDialog(press({"btnCsv", "btnPdf"}));
    tools.report(clients.get(), nullptr, "Клиенты", 0, 0, 1, kEnglish);
    EXPECT_TRUE(host.messages().empty());

    const QString missing = folder.filePath("no/such/folder/report");
    host.answerFile(missing + ".csv");
    host.answerFile(missing + ".pdf");
    host.answerDialog(press({"btnCsv", "btnPdf"}));
    tools.report(clients.get(), nullptr, "Клиенты", 0, 0, 1, kEnglish);
    ASSERT_EQ(host.messages().size(), 2u);
    for (const auto& message : host.messages()) {
        EXPECT_TRUE(message.error);
        EXPECT_TRUE(message.text.startsWith("The file " + missing)) << message.text.toStdString();
    }
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

TEST(Report, PreviewAndPrintPaintThroughTheHost) {
    const auto& tools = GridToolsLibrary::get();
    QTemporaryDir folder;
    ScriptedToolHost host;
    auto longer = manyRows(host, 300);
    int previewPages = 0;
    const QString printed = folder.filePath("printed.pdf");
    host.answerDialog(press({"btnPreview", "btnPrint"}));
    host.answerDialog([&](QDialog& dialog) {
        EXPECT_EQ(dialog.objectName(), "dlgPreview");
        dialog.show();  // the preview paints when it is first shown
        previewPages = child<QPrintPreviewWidget>(dialog, "").pageCount();
        dialog.hide();
        return int(QDialog::Rejected);
    });
    host.answerDialog([&](QDialog& dialog) {
        EXPECT_EQ(dialog.objectName(), "dlgPrint");
        QPrinter* printer = static_cast<QPrintDialog&>(dialog).printer();
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(printed);
        return int(QDialog::Accepted);
    });
    tools.report(longer.get(), nullptr, "Клиенты", 0, 0, 1, kEnglish);
    EXPECT_GT(previewPages, 1);
    EXPECT_EQ(pagesOf(contentOf(printed)), previewPages);
    EXPECT_TRUE(host.messages().empty());

    // A print dialog cancelled prints nothing.
    host.answerDialog(press({"btnPrint"}));
    host.answerDialog([](QDialog&) { return int(QDialog::Rejected); });
    tools.report(longer.get(), nullptr, "Клиенты", 0, 0, 1, kEnglish);
    EXPECT_TRUE(host.messages().empty());
}

// The text of each page of a PDF file, as a reader extracts it (poppler's pdftotext).
QStringList pageTexts(const QString& pdf) {
    QProcess reader;
    reader.start(QStringLiteral("pdftotext"),
                 {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(reader.waitForFinished(-1) && reader.exitCode() == 0)
        << "pdftotext (poppler-utils, installed by scripts/setup) could not read "
        << pdf.toStdString() << ": " << reader.errorString().toStdString();
    QStringList pages = QString::fromUtf8(reader.readAllStandardOutput()).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.back().trimmed().isEmpty()) {
        pages.removeLast();
    }
    return pages;
}

TEST(Report, EveryPageRepeatsTheHeaderAndCarriesTheNextRows) {
    const auto& tools = GridToolsLibrary::get();
    QTemporaryDir folder;
    ScriptedToolHost host;
    constexpr int kRows = 150;  // about three portrait pages
    auto clients = manyRows(host, kRows);
    const QString path = folder.filePath("clients.pdf");
    host.answerFile(path);
    host.answerDialog(press({"btnPdf"}, [](QDialog& dialog) {
        child<QLineEdit>(dialog, "edTitle").setText("Клиенты на 15.03.2024");
    }));
    tools.report(clients.get(), nullptr, "Клиенты", 0, 0, 1, kRussian);

    const QStringList pages = pageTexts(path);
    ASSERT_GE(pages.size(), 3);
    EXPECT_EQ(pagesOf(contentOf(path)), pages.size());
    EXPECT_TRUE(pages[0].contains("Клиенты на 15.03.2024"));
    EXPECT_TRUE(pages[0].contains("Строк: 150"));
    // A row as the grid shows it, the note cut to its column with an ellipsis.
    static const QRegularExpression rowLine(
        QStringLiteral("^\\s*(\\d+)\\s+Клиент номер (\\d+)\\s+(\\S+)\\s+(\\S+)\\s+(Примечание.*)$"),
        QRegularExpression::MultilineOption);
    int next = 0;
    for (qsizetype p = 0; p < pages.size(); ++p) {
        SCOPED_TRACE(p + 1);
        const QString& page = pages[p];
        EXPECT_TRUE(
            QRegularExpression(QStringLiteral("Номер\\s+Клиент\\s+Город\\s+Сумма\\s+Примечание"))
                .match(page)
                .hasMatch());
        EXPECT_TRUE(page.contains(QString("Страница %1 из %2").arg(p + 1).arg(pages.size())));
        const int first = next;
        for (auto match = rowLine.globalMatch(page); match.hasNext();) {
            const auto row = match.next();
            ASSERT_EQ(row.captured(1).toInt(), next);
            EXPECT_EQ(row.captured(2).toInt(), next);
            EXPECT_EQ(row.captured(3), clients->displayText(next, 2));
            EXPECT_EQ(row.captured(4), clients->displayText(next, 3));
            const QString note = row.captured(5).trimmed();
            EXPECT_TRUE(note.endsWith(QChar(0x2026))) << note.toStdString();
            EXPECT_TRUE(clients->displayText(next, 4).startsWith(note.chopped(1)));
            ++next;
        }
        EXPECT_GT(next, first);  // no page without rows
    }
    EXPECT_EQ(next, kRows);
}

TEST(Report, NothingToReportIsToldWithoutADialog) {
    const auto& tools = GridToolsLibrary::get();
    ScriptedToolHost host;
    MemoryDataSet hiddenOnly(host, {{"A", "Поле", 255, false}}, {{QVariant("x")}});
    tools.report(&hiddenOnly, nullptr, "Клиенты", 0, 0, 1, kRussian);
    ASSERT_EQ(host.messages().size(), 1u);
    EXPECT_EQ(host.messages()[0].text, "В списке нет столбцов для отчета.");
    tools.report(nullptr, nullptr, "Клиенты", 0, 0, 1, kRussian);
    EXPECT_TRUE(host.dialogNames().empty());

    // An empty list still reports its header, which is what the operator sees in the grid.
    QTemporaryDir folder;
    auto empty = emptyClients(host);
    const QString path = folder.filePath("empty.csv");
    host.answerFile(path);
    host.answerDialog(press({"btnCsv"}));
    tools.report(empty.get(), empty.get(), "Клиенты", 0, 0, 1, kRussian);
    EXPECT_EQ(contentOf(path),
              "\xEF\xBB\xBF"
              "Отметка;Клиент;Город;Сумма;Дата рождения;Активен;Примечание\r\n");
}

}  // namespace
