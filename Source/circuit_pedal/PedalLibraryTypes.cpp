/*
 * Builds each shared constant on its accessor's first call, thread-safely, so static initialisers
 * elsewhere can use it in any order.
 */
#include "circuit_pedal/PedalLibraryTypes.h"

namespace FerroxLib
{

const String& LibraryStatics::backslash()
{
    static const String text("\\");
    return text;
}

const Result& LibraryStatics::ok()
{
    static const Result result(true, String("OK"), 0);
    return result;
}

const Result& LibraryStatics::ko()
{
    static const Result result(true, String("KO"), 0);
    return result;
}

} // namespace FerroxLib
