#pragma once

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

namespace Ferrox::test
{
/** Compares a painted view with its committed reference `name`.png: a pixel differs when one channel is more
    than `tolerance` away, and the picture matches while at most `share` of its pixels differ and no 16 x 16
    tile holds more than 12 of them (so a change confined to a small spot still counts). On a mismatch the
    picture and a diff image (differing pixels red over a dimmed copy) go to the build folder's screenshot
    directory. With BREVANT_WRITE_REFERENCES=1 in the environment (tools/update_view_references.sh) a differing or
    missing picture is written beside its reference as `name`.new.png and the check passes; no reference is ever
    replaced here: a person looks at the new picture and accepts it with the script. */
::testing::AssertionResult matchesReference(const juce::Image& picture, const juce::String& name, int tolerance = 24,
                                            double share = 0.005);
} // namespace Ferrox::test
