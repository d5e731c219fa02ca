#include "app/USchemeRun.h"

#include "app/UDataModule.h"
#include "comunits/uShemaForm.h"

namespace app {

void RunSchemeDialog(TdmMain& dataModule) {
    // No login has happened: the remembered name is empty, so the chosen one is stored.
    const QString before = dataModule.Scheme();
    const QString chosen = comunits::ShowSchemeDialog(dataModule.IniFileName(),
                                                      comunits::SchemeDialogTextsFromTable());
    if (chosen != before) {
        dataModule.SetActiveScheme(chosen);
    }
}

}  // namespace app
