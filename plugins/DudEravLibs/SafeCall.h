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

// Gives the data set a new order or filter unless it holds it already (reopening it for
// nothing is slow); a refusal is shown with the failure text. True when the dialog may close.
template <typename Setter>
bool applyToDataSet(gridtools::IToolHost& host, const QString& title, const QString& failed,
                    const QString& current, const QString& wanted, Setter&& set) {
    if (wanted == current) {
        return true;
    }
    const QString error = std::forward<Setter>(set)(wanted);
    if (!error.isEmpty()) {
        host.showMessage(title, failed.arg(error), true);
        return false;
    }
    return true;
}

}  // namespace duderav
