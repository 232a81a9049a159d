#pragma once

#include "editor/FilmStripMVButton.h"

namespace Ferrox
{

/** The square icon toggle of the exchange items, pack tiles, feature cards and profile tiles (bookmark,
    download, delete, audition, folder, follow): a film-strip toggle on a dark square that can turn green while
    on. Disabled, it is drawn at 0.4 and never green. @messageThread */
class ExchangeWidget : public FilmStripMVButton
{
public:
    static constexpr juce::uint32 squareColour = 0xff333333;
    static constexpr juce::uint32 greenColour = 0xff00e000;

    /** filmStrip normally comes from CustomImageCache::getImage; the widget is one frame in size. */
    ExchangeWidget(CachedResampledImage* filmStrip, bool greenWhenOn, bool invert, const juce::String& name);

    [[nodiscard]] bool isGreenWhenOn() const noexcept { return mGreenWhenOn; }

protected:
    void paintButton(juce::Graphics& g, bool highlighted, bool down) override;

private:
    bool mGreenWhenOn = false;
};

} // namespace Ferrox
