/*
 * Checks a mixin that gives a JUCE component a base size and a scale, and derives its pixel bounds
 * from the two. The tests first scale a single object, then place children through a parent, where
 * plain components receive finished pixels and scaling ones receive the base size plus the
 * parent's scale. Pixel values are truncated, and many of the chosen numbers are odd so that
 * rounding would show.
 */
#include "editor/AutoScalingMixin.h"

#include <gtest/gtest.h>

namespace
{
using Panel = AutoScalingMixin<juce::Component>;

/** Records what reaches the helper's virtual setters, so a test can see that a derived class is told. */
class RecordingPanel : public Panel
{
public:
    // Counts the call and then forwards it, so the panel still behaves like an ordinary one.
    void setSize(int width, int height) override
    {
        ++sizeCalls;
        Panel::setSize(width, height);
    }
    void setTopLeftPosition(int x, int y) override
    {
        ++positionCalls;
        Panel::setTopLeftPosition(x, y);
    }
    int sizeCalls = 0;
    int positionCalls = 0;
};

// Without a base size there is nothing to multiply, so the bounds stay empty while the new scale
// is still stored.
TEST(AutoScalingMixinTest, NewObjectHasUnitScaleAndNoBaseSize)
{
    Panel panel;
    panel.setScale(2.0);
    EXPECT_EQ(panel.getBounds(), juce::Rectangle<int>(0, 0, 0, 0));
    EXPECT_DOUBLE_EQ(panel.getScale(), 2.0);
}

TEST(AutoScalingMixinTest, ProductsTruncateTowardZero)
{
    Panel panel;
    // 333 * 0.75 is 249.75 and becomes 249, not 250.
    panel.setBaseSize(333, 100);
    panel.setScale(0.75);
    EXPECT_EQ(panel.getWidth(), 249);
    EXPECT_EQ(panel.getHeight(), 75);

    // The position is scaled as well: 5.5 becomes 5 and 1.5 becomes 1. The size is recomputed from
    // the base, so 333 * 0.5 gives 166; working from the current 249 would give 124.
    panel.setScaledBounds(11, 3, 0.5);
    EXPECT_EQ(panel.getBounds(), juce::Rectangle<int>(5, 1, 166, 50));
    EXPECT_DOUBLE_EQ(panel.getScale(), 0.5);
}

TEST(AutoScalingMixinTest, PlainChildrenGetScaledPixels)
{
    Panel parent;
    parent.setScaledBounds(0, 0, 0.5);
    juce::Component child;
    child.setTopLeftPosition(7, 9);

    // A size call leaves the position at (7, 9) unscaled. The width 50.5 is cut to 50.
    parent.setChildSize(child, 101, 40);
    EXPECT_EQ(child.getBounds(), juce::Rectangle<int>(7, 9, 50, 20));

    parent.setChildBounds(child, 10, 21, 30, 41);
    EXPECT_EQ(child.getBounds(), juce::Rectangle<int>(5, 10, 15, 20));

    // The centre is scaled, not the corner: (100, 100) becomes (50, 50), and the child keeps its
    // 15 by 20 pixels.
    parent.setChildCentrePosition(child, 100, 100);
    EXPECT_EQ(child.getBounds().getCentre(), juce::Point<int>(50, 50));

    parent.setChildTopLeftPosition(child, 3, 5);
    EXPECT_EQ(child.getPosition(), juce::Point<int>(1, 2));
    EXPECT_EQ(child.getWidth(), 15);
}

TEST(AutoScalingMixinTest, ScaledChildrenGetBaseSizesAndTheParentScale)
{
    Panel parent;
    parent.setScaledBounds(0, 0, 1.5);
    RecordingPanel child;

    parent.setChildBounds(child, 10, 20, 100, 40);
    EXPECT_EQ(child.getBaseWidth(), 100);
    EXPECT_EQ(child.getBaseHeight(), 40);
    EXPECT_DOUBLE_EQ(child.getScale(), 1.5);
    EXPECT_EQ(child.getBounds(), juce::Rectangle<int>(15, 30, 150, 60));
    // The exact number of calls is left open; what matters is that placing a child goes through
    // its overridden setters.
    EXPECT_GT(child.sizeCalls, 0);
    EXPECT_GT(child.positionCalls, 0);

    // A later scale on the child alone resizes it from its stored base size.
    child.setScale(0.5);
    EXPECT_EQ(child.getBounds(), juce::Rectangle<int>(15, 30, 50, 20));

    // Centring first resizes it to its own base size at the parent's scale.
    parent.setChildCentrePosition(child, 100, 100);
    // The child returns to 150 by 60 before it is centred on (150, 150), which puts its corner at
    // (75, 120). Centring at the old 50 by 20 would give another corner.
    EXPECT_DOUBLE_EQ(child.getScale(), 1.5);
    EXPECT_EQ(child.getBounds(), juce::Rectangle<int>(75, 120, 150, 60));

    // Placing the child applies the parent's new scale to its size too: the base of 100 by 40
    // becomes 200 by 80.
    parent.setScaledBounds(0, 0, 2.0);
    parent.setChildTopLeftPosition(child, 4, 5);
    EXPECT_EQ(child.getBounds(), juce::Rectangle<int>(8, 10, 200, 80));

    parent.setChildSize(child, 10, 10);
    EXPECT_EQ(child.getBounds(), juce::Rectangle<int>(8, 10, 20, 20));
}

TEST(AutoScalingMixinTest, WorksOnOtherComponentClasses)
{
    // The constructor argument is passed through to the wrapped class, here one without a default
    // constructor.
    AutoScalingMixin<juce::TabbedComponent> tabs(juce::TabbedButtonBar::TabsAtTop);
    AutoScalingHelper& helper = tabs;
    EXPECT_EQ(helper.getComponent(), &tabs);
    // The position is set before there is a base size and must survive the later setBaseSize call.
    helper.setScaledBounds(2, 2, 3.0);
    tabs.setBaseSize(10, 20);
    EXPECT_EQ(tabs.getBounds(), juce::Rectangle<int>(6, 6, 30, 60));
}
} // namespace
