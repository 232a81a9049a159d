// The Standalone's window as the X server shows it, under a window manager: after each Plugin Size growth and
// after each kind of popup closes over the editor, the screen must show what the editor paints.
#include "editor/BrevantLookAndFeel.h"
#include "editor/FakeWindowManager.h"
#include "editor/XWindowGrabber.h"
#include "editor/shell/AmpTraceQuestion.h"
#include "editor/shell/BrevantMainEditor.h"
#include "standalone/StandalonePluginEditor.h"
#include "support/MessagePump.h"
#include "support/TemporaryFolder.h"
#include "views/programs/SidebarComponent.h"
#include "views/support/PeerMouse.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

namespace
{
/** How far the screen is from the editor's own rendering. */
struct Mismatch
{
    /** Share of the compared pixels in stale blocks. */
    double staleShare = 1.0;
    /** Blocks of the editor where most pixels differ, as a menu's leftover or an unpainted strip makes them. */
    int staleBlocks = 0;
    juce::Rectangle<int> staleArea;

    [[nodiscard]] bool none() const noexcept { return staleBlocks == 0; }
};

std::ostream& operator<<(std::ostream& out, const Mismatch& mismatch)
{
    return out << mismatch.staleBlocks << " stale blocks, " << juce::roundToInt(mismatch.staleShare * 1000.0) / 10.0
               << " % of the window on screen, in " << mismatch.staleArea.toString();
}

/** The Standalone's window made as the application makes it, on a display with a window manager. */
class StandaloneWindowPaintTest : public ::testing::TestWithParam<int>
{
protected:
    /** Square blocks compared; a block is stale when more than a quarter of its pixels differ by more than
        anti-aliasing would make them (a dark dialog left on the dark theme differs by little). */
    static constexpr int blockSize = 16;
    static constexpr int channelTolerance = 8;

    void SetUp() override
    {
        ASSERT_TRUE(windowManager.isRunning());
        juce::Array<StandalonePluginHolder::PluginInOuts> channels;
        channels.add({ 2, 2 });
        window = std::make_unique<StandalonePluginEditor>("Brevant", juce::Colours::black, &settings, false,
                                                          juce::String(), nullptr, channels, false);
        window->setVisible(true);
        editor = dynamic_cast<BrevantMainEditor*>(window->getMainContent()->getEditor());
        ASSERT_NE(editor, nullptr);
        mouse = std::make_unique<Ferrox::test::PeerMouse>(*window);
        sidebar().handleSettingsMenuResult(GetParam());
        ASSERT_TRUE(Ferrox::test::pumpUntil([this] { return isMapped(); }, 5000));
        const auto first = waitForScreenToMatch();
        ASSERT_TRUE(first.none()) << "the first picture: " << first;
    }

    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        mouse.reset();
        window.reset();
        BrevantLookAndFeel::getInstance().setThemeMode(0, false);
    }

    SidebarComponent& sidebar() { return editor->getSidebar(); }

    bool isMapped() const
    {
        auto* peer = window->getPeer();
        return peer != nullptr && !Ferrox::test::grabWindowArea(peer->getNativeHandle(), 0, 0, 1, 1).pixels.empty();
    }

    /** The editor's area on the screen against the editor painted into an image. */
    Mismatch compareScreenWithEditor() const
    {
        Mismatch mismatch;
        auto* peer = window->getPeer();
        if (peer == nullptr || editor->getWidth() <= 0)
            return mismatch;
        const auto area = window->getLocalArea(editor, editor->getLocalBounds());
        const auto grabbed = Ferrox::test::grabWindowArea(peer->getNativeHandle(), area.getX(), area.getY(),
                                                          area.getWidth(), area.getHeight());
        if (grabbed.pixels.empty())
            return mismatch;
        // The window paints the editor and what lies over it (its resize corner).
        const auto own = window->createComponentSnapshot(area, true, 1.0f);
        const juce::Image::BitmapData ownPixels(own, juce::Image::BitmapData::readOnly);

        int staleBlockPixels = 0;
        for (int top = grabbed.y; top < grabbed.y + grabbed.height; top += blockSize)
            for (int left = grabbed.x; left < grabbed.x + grabbed.width; left += blockSize)
            {
                const auto block = juce::Rectangle<int>(left, top, blockSize, blockSize)
                                       .getIntersection({ grabbed.x, grabbed.y, grabbed.width, grabbed.height });
                int differing = 0;
                for (int y = block.getY(); y < block.getBottom(); ++y)
                    for (int x = block.getX(); x < block.getRight(); ++x)
                    {
                        const auto shown = juce::Colour(0xff000000 | grabbed.at(x, y));
                        const auto painted = ownPixels.getPixelColour(x - area.getX(), y - area.getY());
                        const auto distance = juce::jmax(std::abs(shown.getRed() - painted.getRed()),
                                                         std::abs(shown.getGreen() - painted.getGreen()),
                                                         std::abs(shown.getBlue() - painted.getBlue()));
                        differing += distance > channelTolerance ? 1 : 0;
                    }
                if (differing * 4 > block.getWidth() * block.getHeight())
                {
                    ++mismatch.staleBlocks;
                    staleBlockPixels += block.getWidth() * block.getHeight();
                    mismatch.staleArea = mismatch.staleArea.isEmpty() ? block : mismatch.staleArea.getUnion(block);
                }
            }
        mismatch.staleShare = (double)staleBlockPixels / ((double)grabbed.width * grabbed.height);
        return mismatch;
    }

    /** Lets the window work, as a user who keeps the pointer still, until the screen matches; the last comparison.
        Stale pixels stay until something repaints them, so the wait can be long: a sanitizer build on a busy
        machine takes seconds to paint the largest size. */
    Mismatch waitForScreenToMatch() const
    {
        Mismatch last;
        (void)Ferrox::test::pumpUntil(
            [&]
            {
                last = compareScreenWithEditor();
                return last.none();
            },
            15000);
        return last;
    }

    /** Opens the settings menu with a click on its button and waits until the menu is on the screen. */
    void openSettingsMenu()
    {
        mouse->click(sidebar().getSettingsButton());
        ASSERT_TRUE(
            Ferrox::test::pumpUntil([] { return juce::Component::getCurrentlyModalComponent() != nullptr; }, 2000));
        waitUntilShownOnScreen(*juce::Component::getCurrentlyModalComponent());
    }

    /** Waits until a popup window's own pixels reach the screen, so that closing it uncovers something. */
    static void waitUntilShownOnScreen(juce::Component& popup)
    {
        ASSERT_TRUE(Ferrox::test::pumpUntil(
            [&]
            {
                auto* peer = popup.getPeer();
                return peer != nullptr &&
                       !Ferrox::test::grabWindowArea(peer->getNativeHandle(), 0, 0, 1, 1).pixels.empty();
            },
            2000));
        Ferrox::test::pumpFor(100);
    }

    Ferrox::test::FakeWindowManager windowManager;
    Ferrox::test::TemporaryFolder folder;
    juce::PropertiesFile settings { juce::File(folder.child("test.settings")), juce::PropertiesFile::Options() };
    std::unique_ptr<StandalonePluginEditor> window;
    BrevantMainEditor* editor = nullptr;
    std::unique_ptr<Ferrox::test::PeerMouse> mouse;
};

TEST_P(StandaloneWindowPaintTest, EveryPluginSizeGrowthIsPaintedWhereTheWindowGrew)
{
    // From the start size to Large, and each growth from a smaller size, chosen from the settings menu: the menu
    // closes, then the window grows under the still pointer.
    const struct
    {
        const char* name;
        int from;
        int to;
    } growths[] = { { "start to Large", 0, SidebarComponent::largeSizeId },
                    { "Small to Medium", SidebarComponent::smallSizeId, SidebarComponent::mediumSizeId },
                    { "Medium to Large", SidebarComponent::mediumSizeId, SidebarComponent::largeSizeId },
                    { "Small to Large", SidebarComponent::smallSizeId, SidebarComponent::largeSizeId } };
    for (const auto& growth : growths)
    {
        if (growth.from != 0)
        {
            sidebar().handleSettingsMenuResult(growth.from);
            const auto before = waitForScreenToMatch();
            EXPECT_TRUE(before.none()) << "shrunk before " << growth.name << ": " << before;
        }
        const auto smaller = editor->getBounds();
        openSettingsMenu();
        juce::PopupMenu::dismissAllActiveMenus();
        sidebar().handleSettingsMenuResult(growth.to);
        ASSERT_GT(editor->getWidth(), smaller.getWidth()) << growth.name;
        const auto after = waitForScreenToMatch();
        EXPECT_TRUE(after.none()) << growth.name << ": " << after;
    }
}

TEST_P(StandaloneWindowPaintTest, WhatAClosedPopupUncoveredIsPaintedAtEverySize)
{
    const std::pair<const char*, std::function<void()>> popups[] = {
        { "the settings menu",
          [&]
          {
              openSettingsMenu();
              juce::PopupMenu::dismissAllActiveMenus();
          } },
        { "the editor's context menu",
          [&]
          {
              // A point of the editor's own background: its right click opens the Plugin Size menu.
              std::optional<juce::Point<int>> background;
              for (int y = 2; y < editor->getHeight() && !background; y += 4)
                  for (int x = 2; x < editor->getWidth() && !background; x += 4)
                      if (editor->getComponentAt(x, y) == editor)
                          background = juce::Point<int>(x, y);
              ASSERT_TRUE(background.has_value());
              mouse->rightClick(*editor, *background);
              auto* menu = juce::Component::getCurrentlyModalComponent();
              ASSERT_TRUE(Ferrox::test::pumpUntil(
                  [&] { return (menu = juce::Component::getCurrentlyModalComponent()) != nullptr; }, 2000));
              waitUntilShownOnScreen(*menu);
              juce::PopupMenu::dismissAllActiveMenus();
          } },
        { "the Audio/MIDI Settings dialog",
          [&]
          {
              sidebar().handleSettingsMenuResult(SidebarComponent::audioMidiId);
              juce::DialogWindow* dialog = nullptr;
              ASSERT_TRUE(Ferrox::test::pumpUntil(
                  [&]
                  {
                      auto& desktop = juce::Desktop::getInstance();
                      for (int i = 0; i < desktop.getNumComponents(); ++i)
                          if (auto* found = dynamic_cast<juce::DialogWindow*>(desktop.getComponent(i)))
                              dialog = found;
                      return dialog != nullptr;
                  },
                  2000));
              waitUntilShownOnScreen(*dialog);
              dialog->closeButtonPressed();
          } },
        { "the Loading Amp Trace alert",
          [&]
          {
              AmpTraceQuestion question;
              question.ask(editor, [](int) {});
              ASSERT_NE(question.getAlert(), nullptr);
              waitUntilShownOnScreen(*question.getAlert());
              question.close();
          } },
    };
    for (const int size :
         { SidebarComponent::smallSizeId, SidebarComponent::mediumSizeId, SidebarComponent::largeSizeId })
    {
        sidebar().handleSettingsMenuResult(size);
        const auto resized = waitForScreenToMatch();
        ASSERT_TRUE(resized.none()) << "size item " << size << ": " << resized;
        for (const auto& [name, openAndClose] : popups)
        {
            openAndClose();
            ASSERT_TRUE(Ferrox::test::pumpUntil(
                [] { return juce::ModalComponentManager::getInstance()->getNumModalComponents() == 0; }, 2000))
                << name << " stays";
            const auto after = waitForScreenToMatch();
            EXPECT_TRUE(after.none()) << name << " closed, size item " << size << ": " << after;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Themes, StandaloneWindowPaintTest,
                         ::testing::Values(SidebarComponent::darkThemeId, SidebarComponent::lightThemeId),
                         [](const auto& row) { return row.param == SidebarComponent::darkThemeId ? "Dark" : "Light"; });

} // namespace
