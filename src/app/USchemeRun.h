// The scheme run: the scheme dialog alone, before any login.
#pragma once

namespace app {

class TdmMain;

// Shows the scheme dialog on the data module's settings file; the scheme active when it
// closes is stored (no login has happened, so it always counts as a change).
void RunSchemeDialog(TdmMain& dataModule);

}  // namespace app
