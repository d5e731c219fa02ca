#include "clients/uMainKVR.h"

#include <QAction>
#include <QApplication>

#include "app/UDataModule.h"
#include "comunits/uComFunctions.h"
#include "comunits/uCommonTexts.h"
#include "comunits/uDudEravLibInt.h"
#include "comunits/uMessageBoxes.h"
#include "comunits/widgets/TDBGrid.h"
#include "db/Field.h"
#include "db/Query.h"

namespace clients {
namespace {

bool eligibleType(db::FieldType type) {
    return type != db::FieldType::Unknown;
}

}  // namespace

TfmMainKVR::TfmMainKVR(QWidget* parent) : TKvrBaseForm(parent) {
    const auto makeAction = [this](const char* name, QKeySequence key,
                                   void (TfmMainKVR::*handler)()) {
        auto* action = new QAction(this);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(key);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this,
                [this, handler] { comunits::RunGuarded([this, handler] { (this->*handler)(); }); });
        addAction(action);
        return action;
    };
    acFind = makeAction("acFind", QKeySequence(Qt::CTRL | Qt::Key_F), &TfmMainKVR::acFindExecute);
    acSort = makeAction("acSort", QKeySequence(Qt::CTRL | Qt::Key_S), &TfmMainKVR::acSortExecute);
    acFilter =
        makeAction("acFilter", QKeySequence(Qt::CTRL | Qt::Key_A), &TfmMainKVR::acFilterExecute);
    acReport =
        makeAction("acReport", QKeySequence(Qt::CTRL | Qt::Key_R), &TfmMainKVR::acReportExecute);
    SetToolTexts();
}

void TfmMainKVR::SetToolTexts() {
    using comunits::common::text;
    const std::pair<QAction*, const char*> texts[] = {{acFind, comunits::common::kFind},
                                                      {acSort, comunits::common::kSort},
                                                      {acFilter, comunits::common::kFilter},
                                                      {acReport, comunits::common::kReport}};
    for (const auto& [action, caption] : texts) {
        action->setText(text(caption));
        action->setToolTip(text(caption));
    }
}

comunits::TDBGrid* TfmMainKVR::CurrentGrid() const {
    return qobject_cast<comunits::TDBGrid*>(focusWidget());
}

int TfmMainKVR::LanguageId() const {
    return app::dmMain().FLanguageId;
}

void TfmMainKVR::PrepareFieldTags(db::Query& query) {
    for (int i = 0; i < query.fieldCount(); ++i) {
        db::Field& field = query.field(i);
        const QString label = field.displayLabel();
        if (field.tag() != 0 || label.trimmed().isEmpty() || !eligibleType(field.dataType())) {
            continue;
        }
        if (!field.isVisible() && !comunits::HasNonAsciiChar(label)) {
            continue;
        }
        const bool mark = field.name().compare(QLatin1String("RCHECK"), Qt::CaseInsensitive) == 0;
        field.setTag(!field.isCalculated() && !mark ? gridtools::kTagDataField
                                                    : gridtools::kTagOtherField);
    }
}

QString TfmMainKVR::DefaultOrderOf(db::Query& query) {
    auto it = FDefaultOrders.find(&query);
    if (it == FDefaultOrders.end()) {
        const db::Macro* field = query.findMacro(QStringLiteral("FIELD"));
        it = FDefaultOrders.insert(&query, field ? field->value() : QString());
    }
    return it.value();
}

void TfmMainKVR::RunTool(
    bool needsRows,
    const std::function<void(comunits::TDBGrid&, db::Query&, comunits::TQueryDataSet&)>& tool) {
    comunits::TDBGrid* grid = CurrentGrid();
    db::Query* query = grid ? grid->query() : nullptr;
    if (!query) {
        return;
    }
    // A list closed by a lost connection: the operator hears of the connection, not of an
    // empty list or a field the tool cannot find.
    query->requireConnection();
    if (needsRows && (!query->isActive() || query->isEmpty())) {
        return;
    }
    PrepareFieldTags(*query);
    comunits::TQueryDataSet dataSet(*query, DefaultOrderOf(*query));
    tool(*grid, *query, dataSet);
}

void TfmMainKVR::acFindExecute() {
    RunTool(true,
            [this](comunits::TDBGrid& grid, db::Query& query, comunits::TQueryDataSet& dataSet) {
                const int start = std::max(query.fieldIndex(FFindFields.value(&query)), 0);
                const int searched = comunits::TDudEravLib::Instance().FindByDBGrid(
                    dataSet, grid.toolTip(), start, LanguageId());
                if (searched >= 0 && searched < query.fieldCount()) {
                    FFindFields.insert(&query, query.field(searched).name());
                }
            });
}

void TfmMainKVR::acSortExecute() {
    RunTool(false, [this](comunits::TDBGrid& grid, db::Query&, comunits::TQueryDataSet& dataSet) {
        comunits::TDudEravLib::Instance().SortDBGrid(dataSet, grid.toolTip(), LanguageId());
    });
}

void TfmMainKVR::acFilterExecute() {
    RunTool(false, [this](comunits::TDBGrid& grid, db::Query&, comunits::TQueryDataSet& dataSet) {
        comunits::TDudEravLib::Instance().FilterByDBGrid(dataSet, grid.toolTip(), LanguageId());
    });
}

void TfmMainKVR::acReportExecute() {
    RunTool(true, [this](comunits::TDBGrid& grid, db::Query&, comunits::TQueryDataSet& dataSet) {
        comunits::TDudEravLib::Instance().GridReport(dataSet, nullptr, grid.toolTip(),
                                                     LanguageId());
    });
}

}  // namespace clients
