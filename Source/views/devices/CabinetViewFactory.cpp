/*
 * Builds both cabinet views on one processor and returns them through base-class pointers, so the
 * two-slot view's own theme update is reached through a callback.
 */
#include "views/devices/CabinetViewFactory.h"

#include "content/NeuralTraceCabinetManager.h"
#include "processor/BrevantProcessorInterface.h"
#include "views/devices/CabinetV1View.h"
#include "views/devices/CabinetV2View.h"

CabinetViews makeCabinetViews(BrevantProcessorInterface& processor, InternalCabIRComboBox::CabinetNames names)
{
    // Without names of their own the views list the processor's cabinets, each list sorted by its manager.
    if (!names.guitar && !names.bass)
        if (const auto* manager = processor.getCabinetManager())
        {
            // The lambda keeps the raw manager pointer, so the manager must outlive the views that
            // call it.
            names.guitar = [manager] { return manager->getGuitarCabinetNames(true); };
            names.bass = [manager] { return manager->getBassCabinetNames(true); };
        }

    CabinetViews views;
    views.single = std::make_unique<CabinetV1View>(processor);
    auto dual = std::make_unique<CabinetV2View>(processor, std::move(names));
    // Taken before the move; the object stays put when its owner changes, so the callback works as
    // long as views.dual lives.
    auto* dualView = dual.get();
    views.dual = std::move(dual);
    views.updateDualTheme = [dualView] { dualView->updateTheme(); };
    return views;
}
