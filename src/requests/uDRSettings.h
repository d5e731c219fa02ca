// The request acceptance parameters: the dialog that edits the six of them, the routine that
// reads one of them for the other request windows, and the routine that shows the dialog.
#pragma once

#include <QString>
#include <memory>

#include "comunits/forms/uDlgBaseForm.h"

namespace db {
class Query;
class Session;
class StoredProc;
}  // namespace db

namespace requests {

struct TfmDRSettingsUi;

class TfmDRSettings : public comunits::TDlgBaseForm {
    Q_OBJECT

public:
    TfmDRSettings(QWidget* owner, const QString& shema, db::Session* session);
    ~TfmDRSettings() override;

    // The stored value under exactly that name (case counts); 0 when there is none. The
    // parameter view opens on the first read and stays open while the dialog lives.
    double ReadParam(const QString& name);
    // Stores the value through the server's procedure; no commit of its own.
    void WriteParam(const QString& name, double value);

    // Fills the controls from the stored parameters.
    void LoadParams();
    // Writes all six parameters from the controls, in their fixed order.
    void SaveParams();
    // The show-settings box is offered only while DR requests are not accepted automatically.
    void chkAutoConfirmClick();

protected:
    void SetTexts() override;

private:
    std::unique_ptr<TfmDRSettingsUi> FUi;
    db::Query* oqDRParams = nullptr;
    db::StoredProc* ospSetOCDRParams = nullptr;
};

// The stored value of the parameter in the scheme, read through a settings dialog that is
// built for it and never shown; 0 when the parameter does not exist.
double GetDRParam(db::Session* session, const QString& shema, const QString& name);

// The stored price as it may be used: a negative one reads as 0.
double GetDRPrice(db::Session* session, const QString& shema);

// Shows the settings dialog; on OK all six parameters are stored. The dialog's result.
int ShowDRSettings(db::Session* session, const QString& shema);

}  // namespace requests
