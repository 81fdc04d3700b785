/*
 * Hands the arguments to guardedMain(), whose result becomes the exit code.
 */
#include "shell/RunMain.h"

int main(int argc, char** argv)
{
    return guardedMain(argc, argv);
}
