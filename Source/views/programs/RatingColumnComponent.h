#pragma once

#include "editor/IconStripSlider.h"
#include "views/programs/PackRatingsStore.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** The star cell of the pack browser's "My Rating" column: five stars, 0..5 in steps of 1. A change goes to the
    owner; the owner stores it and answers what is stored. Message thread only. */
class RatingColumnComponent : public juce::Component
{
public:
    static constexpr int columnId = 13;

    class Owner
    {
    public:
        virtual ~Owner() = default;
        /** The user picked `rating` (0 clears) on a row. */
        virtual void setRowRating(int row, int rating) = 0;
    };

    explicit RatingColumnComponent(Owner& owner);

    /** The table model's refresh: the row, its stored rating (no notification) and the star colour. */
    void configure(int row, int rating, juce::Colour starColour);

    [[nodiscard]] int getRow() const noexcept { return row; }
    [[nodiscard]] IconStripSlider& getStars() noexcept { return *stars; }

    /** Stores a rating through the ratings store. A failed save is reported (the message of an "Error" box) and
        the answer is the rating the store still holds, so the stars can show it again. */
    static int applyRating(PackRatingsStore& store, const juce::String& pack, const juce::String& preset, int rating,
                           const std::function<void(const juce::String& message)>& showError);

    void resized() override;

private:
    Owner& owner;
    std::unique_ptr<IconStripSlider> stars;
    int row = -1;
};

/** The viewport that holds a browser's filter panel: a sideways wheel movement on the viewport itself (no ctrl
    or alt) scrolls the panel horizontally; other wheel movements get the viewport's own handling. */
class BrowserFilterViewport : public juce::Viewport
{
public:
    static constexpr int scrollStep = 16;

    BrowserFilterViewport();
    void mouseWheelMove(const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
};
