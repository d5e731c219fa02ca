#include "comunits/DialogHost.h"

#include "comunits/WidgetDialogHost.h"

namespace comunits {
namespace {
std::shared_ptr<DialogHost>& installed() {
    static std::shared_ptr<DialogHost> host;
    return host;
}
}  // namespace

DialogHost& dialogHost() {
    auto& host = installed();
    if (!host) {
        host = std::make_shared<WidgetDialogHost>();
    }
    return *host;
}

std::shared_ptr<DialogHost> setDialogHost(std::shared_ptr<DialogHost> host) {
    auto previous = std::move(installed());
    installed() = std::move(host);
    return previous;
}

}  // namespace comunits
