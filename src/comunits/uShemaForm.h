// The connection scheme dialog: lists the schemes of "ZADADAdido.ini", adds, deletes and
// activates them. It needs no database.
#pragma once

#include <QString>
#include <memory>

#include "comunits/uKvrBaseForm.h"
#include "comunits/uSchemeList.h"

class QTreeWidgetItem;

namespace comunits {

struct TfrmShemaFormUi;

// The texts the caller passes in; the dialog holds none of its own.
struct TSchemeDialogTexts {
    QString Caption;        // the window
    QString NewScheme;      // btnNewScheme, also the caption of the name prompt
    QString Delete;         // btnDelScheme, also the caption of the delete question
    QString Activate;       // btnActivateScheme
    QString Exit;           // btnExit
    QString ActiveScheme;   // lblActiveScheme
    QString EnableSchemes;  // root of the tree
    QString NameLabel;      // label of the name prompt
    QString Apply;          // accept button of the name prompt
    QString Cancel;         // cancel button of the name prompt
};

class TfrmShemaForm : public TKvrBaseForm {
    Q_OBJECT

public:
    TfrmShemaForm(const QString& iniFileName, const TSchemeDialogTexts& texts,
                  QWidget* parent = nullptr);
    ~TfrmShemaForm() override;

    TSchemeList& Schemes() { return FSchemes; }
    void FormShow();

    void tvSchemeListChange();
    void btnNewSchemeClick();
    void btnDelSchemeClick();
    void btnActivateSchemeClick();
    void btnExitClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTreeWidgetItem* SelectedScheme() const;

    TSchemeDialogTexts FTexts;
    std::unique_ptr<platform::IniFile> FSettings;
    TSchemeList FSchemes;

    std::unique_ptr<TfrmShemaFormUi> FUi;
};

// Shows the dialog modally and returns the active scheme of the file after it closed.
QString ShowSchemeDialog(const QString& iniFileName, const TSchemeDialogTexts& texts,
                         QWidget* parent = nullptr);

// The ten texts from the string table, as the start-up and the main window pass them.
TSchemeDialogTexts SchemeDialogTextsFromTable();

}  // namespace comunits
