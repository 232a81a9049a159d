#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A base size and a UI scale for a component laid out in fixed base coordinates. Every product of a base value
    and a scale is truncated toward zero. Children that carry this interface themselves ("scaled children") get
    base sizes and this object's scale instead of pixels, so whole sub-trees follow one scale.
    @messageThread */
class AutoScalingHelper
{
public:
    virtual ~AutoScalingHelper() = default;

    /** The component that carries this interface. */
    [[nodiscard]] virtual juce::Component* getComponent() = 0;
    virtual void setSize(int width, int height) = 0;
    virtual void setBounds(int x, int y, int width, int height) = 0;
    virtual void setTopLeftPosition(int x, int y) = 0;

    [[nodiscard]] double getScale() const noexcept { return scale; }

    /** Stores the design size; the own size becomes the base size at the current scale. */
    void setBaseSize(int width, int height);

    /** Stores the scale; the own size becomes the base size at it. */
    void setScale(double newScale);

    /** Stores the scale; the own bounds become the base position and size at it. */
    void setScaledBounds(int x, int y, double newScale);

    void setChildSize(juce::Component& child, int width, int height);
    void setChildBounds(juce::Component& child, int x, int y, int width, int height);

    /** A scaled child first takes this scale at its own base size; then its centre goes to (x, y) scaled. */
    void setChildCentrePosition(juce::Component& child, int x, int y);

    /** As setChildCentrePosition, for the top-left corner. */
    void setChildTopLeftPosition(juce::Component& child, int x, int y);

    [[nodiscard]] int getBaseWidth() const noexcept { return baseWidth; }
    [[nodiscard]] int getBaseHeight() const noexcept { return baseHeight; }

private:
    [[nodiscard]] int scaled(int value) const noexcept { return scaled(value, scale); }
    [[nodiscard]] static int scaled(int value, double factor) noexcept
    {
        return static_cast<int>(static_cast<double>(value) * factor);
    }
    void adoptParentScale(AutoScalingHelper& child, double parentScale);

    int baseWidth = 0;
    int baseHeight = 0;
    double scale = 1.0;
};

/** Joins a JUCE component class with AutoScalingHelper; the helper's virtual setters forward to the
    component's own setters, and the component keeps all its own virtual operations. */
template <typename ComponentType>
class AutoScalingMixin : public ComponentType, public AutoScalingHelper
{
public:
    using ComponentType::ComponentType;

    juce::Component* getComponent() override { return this; }
    void setSize(int width, int height) override { ComponentType::setSize(width, height); }
    void setBounds(int x, int y, int width, int height) override { ComponentType::setBounds(x, y, width, height); }
    void setTopLeftPosition(int x, int y) override { ComponentType::setTopLeftPosition(x, y); }

    using ComponentType::setBounds;
    using ComponentType::setTopLeftPosition;
};
