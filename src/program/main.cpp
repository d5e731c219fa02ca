/*
 * Passes the arguments to app::RunProgram and returns its exit code.
 */
#include "program/UProgram.h"

int main(int argc, char* argv[]) {
    return app::RunProgram(argc, argv);
}
