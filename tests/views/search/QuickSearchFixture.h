#pragma once

#include "../../editor/SearchRows.h"
#include "../exchange/SearchViewsFixture.h"
#include "views/search/GlobalSearchComponent.h"

#include <gtest/gtest.h>

#include <tuple>

namespace Ferrox::test
{

inline constexpr double presetsWeight = 800000000000.0;

/** Clicks the middle of a component on screen through its window, as the mouse would. */
inline void clickWithMouse(juce::Component& component)
{
    auto* peer = component.getPeer();
    if (peer == nullptr)
        return;
    const auto onScreen = component.localPointToGlobal(component.getLocalBounds().getCentre()).toFloat();
    const auto position = peer->globalToLocal(onScreen);
    const auto time = juce::Time::currentTimeMillis();
    const auto source = juce::MouseInputSource::InputSourceType::mouse;
    peer->handleMouseEvent(source, position, juce::ModifierKeys(), juce::MouseInputSource::defaultPressure,
                           juce::MouseInputSource::defaultOrientation, time);
    peer->handleMouseEvent(source, position, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier),
                           juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                           time + 1);
    peer->handleMouseEvent(source, position, juce::ModifierKeys(), juce::MouseInputSource::defaultPressure,
                           juce::MouseInputSource::defaultOrientation, time + 2);
}

/** The quick search as the editor sets it up, on the desktop, with the box focused by a click and a local
    provider that answers with scripted sections. */
class QuickSearchFixture : public ::testing::Test, protected SearchViewsFixture
{
protected:
    void SetUp() override
    {
        search = std::make_unique<GlobalSearchComponent>(640, manager.get(), &editor->processor, &assistant,
                                                         "GlobalSearchComponent");
        search->marivoMainComponent = main.get();
        search->onShowDiscover = [this] { ++discoverShown; };
        search->searchProvider = [this](std::string query, GlobalSearchComponent::SectionCallback onResults)
        {
            providerQueries.push_back(query);
            lastCallback = onResults;
            for (const auto& [section, rows, weight] : localSections)
                onResults(section, rows, weight);
        };
        search->textBoxWidthProportion = 0.375f;
        search->resized();
        search->textBoxXProportion = 0.625f;
        search->resized();
        search->boxHeight = 34;
        search->closeResults();
        editor->addAndMakeVisible(*search);
        editor->addChildComponent(assistant);
        editor->toFront(true);
        focusBox();
    }

    void TearDown() override
    {
        pumpMessagesUntil([this] { return search == nullptr || !search->isWebSearchInFlight(); }, 5000);
        while (auto* modal = juce::Component::getCurrentlyModalComponent())
            modal->exitModalState(0);
        pumpMessagesFor(20);
        search.reset();
    }

    void focusBox()
    {
        // The window may take a moment to be mapped and focusable.
        for (int attempt = 0; attempt < 20 && !search->getTextBox().hasKeyboardFocus(false); ++attempt)
        {
            clickWithMouse(search->getTextBox());
            if (!search->getTextBox().hasKeyboardFocus(false))
                pumpMessagesFor(25);
        }
        ASSERT_TRUE(search->getTextBox().hasKeyboardFocus(false)) << "the box takes the focus from a click";
    }

    /** One edit of the box, as the text editor reports it. */
    void type(const juce::String& text)
    {
        auto& box = search->getTextBox();
        box.setText(text, false);
        search->textEditorTextChanged(box);
        if (box.onTextChange)
            box.onTextChange();
    }

    /** Fires the debounce timer and waits until the search it started has delivered. */
    void fireTimerAndWait()
    {
        ASSERT_TRUE(search->isTimerRunning());
        search->timerCallback();
        ASSERT_TRUE(pumpMessagesUntil([this] { return !search->isWebSearchInFlight(); }, 8000));
    }

    std::vector<std::string> headerTitles()
    {
        std::vector<std::string> titles;
        if (auto* root = search->getTree().getRootItem())
            for (int i = 0; i < root->getNumSubItems(); ++i)
                titles.push_back(static_cast<MyTreeViewItem*>(root->getSubItem(i))->getTitle());
        return titles;
    }

    const std::vector<GlobalSearchResultRow>* section(const std::string& name)
    {
        const auto found = search->getSectionRows().find(name);
        return found == search->getSectionRows().end() ? nullptr : &found->second;
    }

    juce::Component assistant;
    std::unique_ptr<GlobalSearchComponent> search;
    std::vector<std::tuple<std::string, std::vector<GlobalSearchResultRow>, double>> localSections;
    std::vector<std::string> providerQueries;
    GlobalSearchComponent::SectionCallback lastCallback;
    int discoverShown = 0;
};

} // namespace Ferrox::test
