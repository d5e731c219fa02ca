// No exception leaves the library: not through an entry point (a C boundary) and not through
// a button's slot (the console's event loop). A failure becomes an error message instead.
#pragma once

#include <QString>
#include <exception>
#include <utility>

#include "ToolTexts.h"
#include "gridtools/GridToolsApi.h"

namespace duderav {

// Runs work; on an exception shows it through the host and returns false.
template <typename Work>
bool safeCall(gridtools::IToolHost& host, const ToolTexts& texts, const QString& title,
              Work&& work) noexcept {
    QString reason;
    try {
        std::forward<Work>(work)();
        return true;
    } catch (const std::exception& error) {
        reason = QString::fromUtf8(error.what());
    } catch (...) {
        reason = QStringLiteral("?");
    }
    try {
        host.showMessage(title, texts(Text::ToolFailed).arg(reason), true);
    } catch (...) {
        // The host itself failed; there is nobody left to tell.
    }
    return false;
}

}  // namespace duderav
