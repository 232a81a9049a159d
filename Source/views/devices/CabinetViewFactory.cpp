#include "views/devices/CabinetViewFactory.h"

#include "content/NeuralTraceCabinetManager.h"
#include "processor/BrevantProcessorInterface.h"
#include "views/devices/CabinetV1View.h"
#include "views/devices/CabinetV2View.h"

namespace
{
/** Draws nothing and lets clicks through to the controls in front of it. */
class PlaceholderCabinetView : public Ferrox::juce_ext::AudioApplicationEditor
{
public:
    PlaceholderCabinetView(BrevantProcessorInterface& processor, const juce::String& name)
        : Ferrox::juce_ext::AudioApplicationEditor(processor.getAudioApplication(), name)
    {
        setInterceptsMouseClicks(false, true);
    }
};
} // namespace

CabinetViews makePlaceholderCabinetViews(BrevantProcessorInterface& processor)
{
    CabinetViews views;
    views.single = std::make_unique<PlaceholderCabinetView>(processor, "CabinetV1View");
    views.dual = std::make_unique<PlaceholderCabinetView>(processor, "CabinetV2View");
    views.updateDualTheme = [] {};
    return views;
}

CabinetViews makeCabinetViews(BrevantProcessorInterface& processor, InternalCabIRComboBox::CabinetNames names)
{
    // Without names of their own the views list the processor's cabinets, each list sorted by its manager.
    if (!names.guitar && !names.bass)
        if (const auto* manager = processor.getCabinetManager())
        {
            names.guitar = [manager] { return manager->getGuitarCabinetNames(true); };
            names.bass = [manager] { return manager->getBassCabinetNames(true); };
        }

    CabinetViews views;
    views.single = std::make_unique<CabinetV1View>(processor);
    auto dual = std::make_unique<CabinetV2View>(processor, std::move(names));
    auto* dualView = dual.get();
    views.dual = std::move(dual);
    views.updateDualTheme = [dualView] { dualView->updateTheme(); };
    return views;
}
