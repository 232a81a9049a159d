/*
 * Checks that wrapping a JUCE parameter type in MetaParameter makes isMetaParameter() report true
 * while the value and choice behaviour stay those of the wrapped type.
 */
#include "framework/MetaParameter.h"

#include <gtest/gtest.h>

namespace
{
using Ferrox::ParametricComponent;

TEST(MetaParameterTest, ReportsItselfAsMetaAndKeepsJuceBehaviour)
{
    ParametricComponent::MetaParameter<juce::AudioParameterFloat> level(
        juce::ParameterID { "Level", 1 }, "Level", juce::NormalisableRange<float> { 0.0f, 10.0f }, 2.5f);
    ParametricComponent::MetaParameter<juce::AudioParameterChoice> mode(juce::ParameterID { "Mode", 1 }, "Mode",
                                                                        juce::StringArray { "A", "B", "C" }, 1);
    // The unwrapped float parameter is the control: it shows that the true results come from the
    // wrapper and not from JUCE's default.
    juce::AudioParameterFloat plain(juce::ParameterID { "Plain", 1 }, "Plain", 0.0f, 1.0f, 0.5f);

    EXPECT_TRUE(level.isMetaParameter());
    EXPECT_TRUE(mode.isMetaParameter());
    EXPECT_FALSE(plain.isMetaParameter());
    EXPECT_FLOAT_EQ(level.get(), 2.5f);
    EXPECT_EQ(mode.getIndex(), 1);
    EXPECT_EQ(mode.getCurrentChoiceName(), juce::String("B"));
}
} // namespace
