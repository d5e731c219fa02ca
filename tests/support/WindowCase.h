// The case most window suites start from: a program folder of its own, the process-wide objects
// made for it, scripted dialogs, and the built-in texts in force.
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <memory>

#include "comunits/uProcessObjects.h"
#include "support/ScriptedDialogHost.h"
#include "support/TestFolder.h"

namespace kvrtest {

class WindowCase : public ::testing::Test {
protected:
    // The process objects load the resource library from the build's binaries rather than
    // from the case's folder, for windows that show the library's images.
    enum class Resources { CaseFolder, BuildBinaries };
    explicit WindowCase(Resources resources = Resources::CaseFolder) : FResources(resources) {}

    void SetUp() override;
    void TearDown() override;

    TestFolder folder;
    std::unique_ptr<comunits::ProcessObjects> objects;
    ScriptedDialogs dialogs;

private:
    Resources FResources;
};

}  // namespace kvrtest
