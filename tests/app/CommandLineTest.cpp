// Which run the command line asks for.
#include <gtest/gtest.h>

#include "app/CommandLine.h"

namespace {

// One command line and the three run switches expected from it.
struct Case {
    QStringList args;
    bool scheme;
    bool reg;
    bool source;
};

TEST(CommandLine, OnlyTheFirstArgumentCountsAndSwitchesAreSubstrings) {
    // The rows fix these rules: case does not matter, a switch may stand inside a longer argument,
    // and a second argument is ignored. "/scheme/register" asks for the scheme run alone, while
    // "/register/source" sets both of its switches. "--config-dir" and its value are taken out
    // first, so "/register" after them still counts as the first argument. A shortened "/registe"
    // matches nothing.
    const Case cases[] = {
        {{}, false, false, false},
        {{"/SCHEME"}, true, false, false},
        {{"xyz/Scheme"}, true, false, false},
        {{"other", "/scheme"}, false, false, false},
        {{"/register/source"}, false, true, true},
        {{"/register", "/source"}, false, true, false},
        {{"/scheme/register"}, true, false, false},
        {{"/Source"}, false, false, true},
        {{"--config-dir", "/tmp/x", "/register"}, false, true, false},
        {{"/registe"}, false, false, false},
    };
    for (const Case& c : cases) {
        const app::CommandLine line = app::ParseCommandLine(c.args);
        // Names the failing row in the output, as all rows run in one test.
        const std::string what = c.args.join(' ').toStdString();
        EXPECT_EQ(line.schemeRun, c.scheme) << what;
        EXPECT_EQ(line.registerMode, c.reg) << what;
        EXPECT_EQ(line.sourceSwitch, c.source) << what;
    }
}

// Options that take a value are consumed together with it and do not become the first argument.
TEST(CommandLine, OwnOptions) {
    auto line =
        app::ParseCommandLine({"--write-language-template", "out.ini", "--config-dir", "d"});
    // value_or turns an absent option into an empty text, so the comparison fails cleanly instead
    // of reading an empty optional.
    EXPECT_EQ(line.languageTemplate.value_or(""), "out.ini");
    EXPECT_EQ(line.configDir.value_or(""), "d");
    EXPECT_TRUE(line.firstArgument.isEmpty());
    EXPECT_TRUE(line.error.isEmpty());

    line = app::ParseCommandLine({"/register", "--check-connection", "c.ini", "--notice", "n"});
    EXPECT_EQ(line.checkConnection.value_or(""), "c.ini");
    EXPECT_EQ(line.notice.value_or(""), "n");
    EXPECT_EQ(line.firstArgument, "/register");

    // Each of these options given last, with no value after it, must be reported as an error.
    for (const char* option : {"--config-dir", "--check-connection", "--notice"}) {
        line = app::ParseCommandLine({option});
        EXPECT_FALSE(line.error.isEmpty()) << option;
    }
}

}  // namespace
