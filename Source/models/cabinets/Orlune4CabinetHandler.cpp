/*
 * Keeps one shared IR set and its status behind a mutex, so a caller on any thread gets a whole
 * copy of either one. The setter replaces both under a single lock.
 */
#include "models/cabinets/Orlune4CabinetHandler.h"

namespace Ferrox
{

Orlune4CabinetHandler::Orlune4CabinetHandler()
    : current(RadialIR4DCabinetProcessor::getTransparentHandler())
    , status(true, "Transparent Cabinet", 0)
{
}

Orlune4CabinetHandler::~Orlune4CabinetHandler() = default;

Orlune4CabinetHandler& Orlune4CabinetHandler::getInstance()
{
    static Orlune4CabinetHandler instance;
    return instance;
}

RadialIR4DCabinetProcessor::Handler Orlune4CabinetHandler::getCurrentHandler() const
{
    const std::scoped_lock guard(lock);
    return current;
}

Result Orlune4CabinetHandler::getStatus() const
{
    const std::scoped_lock guard(lock);
    return status;
}

void Orlune4CabinetHandler::setCurrentHandler(RadialIR4DCabinetProcessor::Handler handler, const Result& newStatus)
{
    const std::scoped_lock guard(lock);
    // The fallback keeps current non-null from construction on, so readers get a usable set even
    // after a refused one.
    current = handler != nullptr && handler->isUsable() ? std::move(handler)
                                                        : RadialIR4DCabinetProcessor::getTransparentHandler();
    status = newStatus;
}

} // namespace Ferrox
