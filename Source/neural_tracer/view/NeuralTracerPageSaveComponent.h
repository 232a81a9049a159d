#pragma once

#include "editor/IconTextEditor.h"
#include "neural_tracer/view/NeuralTracerPageBase.h"

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The save (or information) page: the trace's name, the folder it goes into (an existing one or a new one), the
    instrument, the gain type, notes, and the gear that was recorded. Each entry is written at once into the trace
    program or the host's folder texts when its editor loses the focus; the view's Save button stores the trace.
    Which gear rows show follows the trace type; editing several traces cannot change a name or a folder.
    @messageThread
*/
class NeuralTracerPageSaveComponent : public NeuralTracerPageBase
{
public:
    enum Editor
    {
        nameEditor = 0,
        newFolderEditor = 1,
        notesEditor = 2,
        amplifierEditor = 3,
        cabinetEditor = 4,
        microphoneEditor = 5,
        stompEditor = 6
    };
    enum Box
    {
        folderBox = 0,
        instrumentBox = 1,
        gainTypeBox = 2
    };

    NeuralTracerPageSaveComponent(Ferrox::juce_ext::AudioApplication& application, NeuralTracerHost& host,
                                  NeuralTracerComponentCommons::DisplayMode::Value displayMode);
    ~NeuralTracerPageSaveComponent() override;

    /** White space trimmed, then leading dots removed, repeatedly (the library's rule for item names). */
    [[nodiscard]] static juce::String trimName(const juce::String& text);
    /** A trace or folder name becomes a file or folder name: refused when it holds a path separator, a ".."
        segment, a character file systems reserve or a control character. `what` names it in the message. */
    [[nodiscard]] static juce::Result checkItemName(const juce::String& what, const juce::String& name);

    bool canProceed() override { return true; }
    /** Empties every editor and box, without notification. */
    void resetPage() override;

    /** Normalises an editor's text, puts it back and stores it. */
    void commitTextEditor(int index);
    void folderChanged();
    void refreshFolderList();
    void updateFieldVisibility();

    void onVisibilityChanged() override;
    void onResized() override;
    void paint(juce::Graphics& g) override;

    [[nodiscard]] IconTextEditor& getEditor(int index) { return *editors[index]; }
    [[nodiscard]] juce::ComboBox& getBox(int index) { return *boxes[index]; }
    [[nodiscard]] AutoResizableLabel& getFieldLabel(int index) { return *labels[index]; }
    [[nodiscard]] const AutoResizableLabel& getTitle() const noexcept { return title; }

private:
    AutoResizableLabel title, guidance;
    juce::OwnedArray<AutoResizableLabel> labels;
    juce::OwnedArray<IconTextEditor> editors;
    juce::OwnedArray<juce::ComboBox> boxes;
};
