/*
 * Picks the start mode from the exact argument count and the first argument together.
 */
#include "files/StartMode.h"

#include <cstring>

StartMode selectStartMode(int argc, const char* const* argv)
{
    if (argc == 9 && std::strcmp(argv[1], "--fd") == 0)
        return StartPluginMapped;
    if (argc == 3 && std::strcmp(argv[1], "--xmlfd") == 0)
        return StartPluginXml;
    return StartNormal;
}
