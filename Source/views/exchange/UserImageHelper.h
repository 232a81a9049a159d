#pragma once

#include "content/CachedResampledImage.h"
#include "online/ui/MarivoManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <memory>
#include <string>

namespace Ferrox
{

/** A picture of the Marivo service (profile, item or pack image) fetched through the process's image cache and
    drawn clipped to a circle or a rounded rectangle, with a placeholder until it is there.

    setImage either finds the picture at once or registers with the cache and waits for the broadcast of its
    key; the first such broadcast ends the wait (loaded, with or without a picture) and unregisters. An empty
    key or URL counts as loaded with no picture. Everything runs on the message thread except isImageLoaded,
    which any thread may poll. */
class UserImageHelperBase : public juce::ActionListener
{
public:
    explicit UserImageHelperBase(MarivoManager& manager);
    /** Unregisters from the image cache in every state. */
    ~UserImageHelperBase() override;

    UserImageHelperBase(const UserImageHelperBase&) = delete;
    UserImageHelperBase& operator=(const UserImageHelperBase&) = delete;

    /** Starts showing the picture of a record ("image" key and "image_url" address). */
    void setImage(const std::string& key, const std::string& url);

    /** Shows a picture the caller already has, unless a picture is already in place. */
    void setImageDirectly(const juce::Image& image);

    /** The cache's broadcast: only the message equal to this object's key counts. */
    void actionListenerCallback(const juce::String& message) override;

    /** Called once the picture is in place, or once it is known that none will come. */
    virtual void onImageLoaded() = 0;

    /** The picture in the circle inscribed in `area`, over a dark disc, with a 0.75-wide outline. */
    void drawCircularImage(juce::Graphics& g, juce::Rectangle<float> area, juce::Colour outline);

    /** The picture in a rounded rectangle (corner 21/601 of the width), shrunk to the picture's aspect. */
    void drawRoundedImage(juce::Graphics& g, juce::Rectangle<float> area);

    /** @anyThread */
    [[nodiscard]] bool isImageLoaded() const noexcept { return mImageLoaded.load(); }
    /** The picture, or null. */
    [[nodiscard]] CachedResampledImage* getCachedImage() const noexcept { return mImage.get(); }

    /** Fill behind the picture and the placeholder. */
    static constexpr juce::uint32 backgroundColour = 0xff222222;
    /** Name of the placeholder drawable of the product archive. */
    static constexpr const char* placeholderName = "Artist Pack Icon.svg";

    /** The box a picture of the given size occupies in `area` when drawn rounded (centred, aspect kept). */
    [[nodiscard]] static juce::Rectangle<float> fitRoundedArea(juce::Rectangle<float> area, int imageWidth,
                                                               int imageHeight);

protected:
    std::shared_ptr<CachedResampledImage> mImage;
    MarivoManager& mManager;
    std::string mImageKey;
    std::string mImageUrl;
    std::atomic<bool> mImageLoaded { false };

private:
    void drawPlaceholder(juce::Graphics& g, juce::Rectangle<float> area);
    std::shared_ptr<online::ProfileImageCache> cache;
};

/** A picture holder joined to a component type; the derived class constructs both. The component repaints
    (asynchronously) once the picture is in place. */
template <typename ComponentType>
class UserImageHelper : public UserImageHelperBase, public ComponentType
{
public:
    explicit UserImageHelper(MarivoManager& manager)
        : UserImageHelperBase(manager)
        , ComponentType(juce::String())
    {
    }

    void onImageLoaded() override
    {
        juce::Component::SafePointer<juce::Component> self(this);
        juce::MessageManager::callAsync(
            [self]
            {
                if (self != nullptr)
                    self->repaint();
            });
    }
};

/** The base of exchange buttons that show a picture. */
using UserImageHelperButton = UserImageHelper<juce::Button>;

} // namespace Ferrox
