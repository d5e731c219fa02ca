/*
 * Gives each case the built-in texts and its own program folder, both set before the process
 * objects are made, and restores the texts afterwards.
 */
#include "support/WindowCase.h"

#include "lang/StringTable.h"
#include "platform/system/ProgramFolder.h"

namespace kvrtest {

void WindowCase::SetUp() {
    lang::restoreBuiltInTexts();
    platform::setProgramFolder(folder.path());
    objects = std::make_unique<comunits::ProcessObjects>(
        FResources == Resources::BuildBinaries ? QString::fromStdString(binDir().string())
                                               : folder.qpath());
}

void WindowCase::TearDown() {
    lang::restoreBuiltInTexts();
}

}  // namespace kvrtest
