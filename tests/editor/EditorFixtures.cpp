/*
 * Supplies what the editor tests share: running the message loop, painting components off-screen,
 * building mouse events and counting repaints. A global gtest environment, registered during
 * static initialisation, installs the default look-and-feel before the first test and takes it
 * away after the last. The pumping helpers run JUCE's dispatch loop and so belong on the message
 * thread.
 */
#include "EditorFixtures.h"

#include "editor/BrevantLookAndFeel.h"
#include "editor/ThemeImageSource.h"

#include <gtest/gtest.h>

namespace Ferrox::test
{
bool pumpUntil(const std::function<bool()>& done, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32)timeoutMs;
    while (!done())
    {
        // The predicate has the last word, so a condition met right at the deadline still counts.
        // The loop runs in slices of 5 ms, and the wait can overrun by about one slice.
        if (juce::Time::getMillisecondCounter() > end)
            return done();
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    }
    return true;
}

void pumpFor(int ms)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil(ms);
}

juce::Image paintComponent(juce::Component& component, juce::Colour background)
{
    // An image needs at least one pixel each way, so an unsized component gets a 1 by 1 image. The
    // software type keeps the pixels in memory for direct reading.
    juce::Image image(juce::Image::ARGB, juce::jmax(1, component.getWidth()), juce::jmax(1, component.getHeight()),
                      true, juce::SoftwareImageType());
    juce::Graphics g(image);
    g.fillAll(background);
    // The true makes JUCE ignore the component's own alpha, so a faded component is painted at
    // full strength.
    component.paintEntireComponent(g, true);
    return image;
}

void installTestArchive()
{
    ThemeImageSource::setProvider(ThemeImageSource::fromArchiveFile(juce::File(BREVANT_TEST_ARCHIVE)));
}

int darkestLuminance(const juce::Image& image, juce::Rectangle<int> area)
{
    // An empty area returns this 255. Pixels outside the image read as transparent black and would
    // give 0, so the area has to lie within the image.
    int darkest = 255;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = image.getPixelAt(x, y);
            darkest = juce::jmin(darkest, (int)(c.getPerceivedBrightness() * 255.0f));
        }
    return darkest;
}

juce::MouseEvent mouseEventOn(juce::Component& component, juce::ModifierKeys modifiers, int numberOfClicks,
                              std::optional<juce::Point<float>> position)
{
    const auto where = position.value_or(component.getLocalBounds().getCentre().toFloat());
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), where, modifiers,
                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                            juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                            juce::MouseInputSource::defaultTiltY, &component, &component, now, where, now,
                            numberOfClicks, false);
}

RepaintCounter::RepaintCounter(juce::Component& c)
    : component(c)
{
}

RepaintCounter::~RepaintCounter() = default;

bool RepaintCounter::invalidateAll()
{
    ++count;
    lastArea = component.getLocalBounds();
    // Returning true lets JUCE carry on with the normal repaint, so counting does not suppress it.
    return true;
}

bool RepaintCounter::invalidate(const juce::Rectangle<int>& area)
{
    ++count;
    lastArea = area;
    return true;
}

namespace
{
/** Puts the product look-and-feel in place for the editor tests and takes it away (and the image source)
    before the message manager goes, so the process exits clean. */
class EditorEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // A child process that checks first use starts with no look-and-feel at all.
        if (juce::SystemStats::getEnvironmentVariable("BREVANT_EDITOR_FRESH_PROCESS", {}).isEmpty())
            juce::LookAndFeel::setDefaultLookAndFeel(&BrevantLookAndFeel::getInstance());
    }
    void TearDown() override
    {
        juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
        ThemeImageSource::setProvider({});
        // Frees only images that nothing else refers to, so it comes after the look-and-feel and
        // the provider have been let go.
        juce::ImageCache::releaseUnusedImages();
    }
};

// The variable exists so that the registration runs before main. gtest takes ownership of the
// environment and deletes it.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new EditorEnvironment());
} // namespace
} // namespace Ferrox::test
