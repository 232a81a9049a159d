#include "support/TemporaryFolder.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <cstdlib>

#if JUCE_LINUX
#include <X11/Xlib.h>
#endif

namespace
{
#if JUCE_LINUX
// Under a bare Xvfb, Xlib's default handler exits the process on harmless BadAtom errors.
int ignoreXErrors(Display*, XErrorEvent*)
{
    return 0;
}
#endif
} // namespace

int main(int argc, char** argv)
{
#if JUCE_LINUX
    XSetErrorHandler(ignoreXErrors);
#endif
    Ferrox::test::redirectUserFolders();
#if defined(BREVANT_TEST_WEBGPU_LIBRARY)
    ::setenv("BREVANT_WEBGPU_LIBRARY", BREVANT_TEST_WEBGPU_LIBRARY, 0);
#endif
    testing::InitGoogleTest(&argc, argv);
    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
    }
    Ferrox::test::removeTestRoot();
    return result;
}
