#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace Ferrox
{

class GlobalSearchComponent;

/** The quick search's results tree: hovering moves the selection, Return chooses the selected row.
    @messageThread */
class MyTreeView : public juce::TreeView
{
public:
    MyTreeView(const juce::String& name, GlobalSearchComponent* owner);

    /** Takes the tree off its own mouse events while it lives, so that a rebuild under the pointer does not
        move the selection; the tree listens again (nested children included) when it goes. */
    class MouseListenerSuspender
    {
    public:
        explicit MouseListenerSuspender(MyTreeView& tree);
        ~MouseListenerSuspender();
        MouseListenerSuspender(const MouseListenerSuspender&) = delete;
        MouseListenerSuspender& operator=(const MouseListenerSuspender&) = delete;

    private:
        juce::Component::SafePointer<MyTreeView> tree;
    };

    [[nodiscard]] std::shared_ptr<MouseListenerSuspender> suspendMouseListening()
    {
        return std::make_shared<MouseListenerSuspender>(*this);
    }

    void mouseMove(const juce::MouseEvent&) override;
    bool keyPressed(const juce::KeyPress&) override;

    [[nodiscard]] int getLastMouseY() const noexcept { return lastMouseY; }

private:
    GlobalSearchComponent* owner;
    int lastMouseY = 0;
};

} // namespace Ferrox
