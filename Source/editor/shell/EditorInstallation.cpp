// Compiled into the deliverables only: installs the main editor as the processor's editor.
#include "editor/shell/BrevantMainEditor.h"
#include "processor/BrevantProcessorInterface.h"
#include "processor/BrevantProfilerAudioProcessor.h"
#include "processor/EditorFactory.h"

namespace
{
juce::AudioProcessorEditor* createMainEditor(BrevantProfilerAudioProcessor& processor)
{
    auto* services = dynamic_cast<BrevantProcessorInterface*>(&processor);
    if (services == nullptr)
        return nullptr; // a processor without the editor's interface keeps its stand-in
    auto editorServices = EditorServices::forProcessor(*services);
    auto* owner = &processor;
    editorServices.onClosed = [owner] { owner->editorClosed(); };
    return new BrevantMainEditor(*services, std::move(editorServices));
}

[[maybe_unused]] const bool installed = EditorFactory::install(&createMainEditor);
} // namespace
