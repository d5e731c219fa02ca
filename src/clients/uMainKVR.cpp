/*
 * Ties the grid tools to a window: grid and language are looked up through virtual methods
 * whenever a tool runs, so overrides take effect.
 */
#include "clients/uMainKVR.h"

#include "app/UDataModule.h"
#include "comunits/widgets/TDBGrid.h"

namespace clients {

TfmMainKVR::TfmMainKVR(QWidget* parent)
    : TKvrBaseWindow(parent),
      FTools(
          *this, [this] { return CurrentGrid(); }, [this] { return LanguageId(); }) {}

comunits::TDBGrid* TfmMainKVR::CurrentGrid() const {
    return qobject_cast<comunits::TDBGrid*>(focusWidget());
}

int TfmMainKVR::LanguageId() const {
    return app::dmMain().LanguageId();
}

}  // namespace clients
