#pragma once

#include "core/FerroxResult.h"
#include "models/cabinets/RadialIR4DCabinetProcessor.h"

#include <mutex>

namespace Ferrox
{

/**
    The IR set that every 4-D microphone cabinet of the process starts on: the transparent set until a cabinet
    folder is chosen, with the status of that choice ("Transparent Cabinet" at first).

    One instance serves the process; it is made on first use under a thread-safe guard and lives until exit.
    Sets are shared: an engine that holds one keeps it alive after another replaces it here. @anyThread
*/
class Orlune4CabinetHandler
{
public:
    virtual ~Orlune4CabinetHandler();

    [[nodiscard]] static Orlune4CabinetHandler& getInstance();

    [[nodiscard]] RadialIR4DCabinetProcessor::Handler getCurrentHandler() const;
    [[nodiscard]] Result getStatus() const;

    /** Replaces the current set; a null or unusable set falls back to the transparent one with `status`
        still recorded. Engines are switched by their owners (Orlune4::setIRHandler). */
    void setCurrentHandler(RadialIR4DCabinetProcessor::Handler handler, const Result& status);

private:
    Orlune4CabinetHandler();

    mutable std::mutex lock;
    RadialIR4DCabinetProcessor::Handler current;
    Result status;
};

} // namespace Ferrox
