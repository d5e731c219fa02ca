// The base of the list windows: a top-level window whose grids have the grid tools (find,
// sort, filter and report on the grid that has the focus).
#pragma once

#include "clients/uGridTools.h"
#include "comunits/uKvrBaseWindow.h"

namespace db {
class Query;
}

namespace comunits {
class TDBGrid;
}  // namespace comunits

namespace clients {

class TfmMainKVR : public comunits::TKvrBaseWindow {
    Q_OBJECT

public:
    explicit TfmMainKVR(QWidget* parent = nullptr);

    void acFindExecute() { FTools.Find(); }
    void acSortExecute() { FTools.Sort(); }
    void acFilterExecute() { FTools.Filter(); }
    void acReportExecute() { FTools.Report(); }

    static void PrepareFieldTags(db::Query& query) { TGridTools::PrepareFieldTags(query); }

protected:
    // The four tools' actions, acFind, acSort, acFilter and acReport, for menus and texts.
    const TGridTools& GridTools() const { return FTools; }
    // The grid the tools act on: the focused grid, else none.
    virtual comunits::TDBGrid* CurrentGrid() const;
    // The interface language the tools speak.
    virtual int LanguageId() const;
    void SetToolTexts() { FTools.SetTexts(); }

private:
    TGridTools FTools;
};

}  // namespace clients
