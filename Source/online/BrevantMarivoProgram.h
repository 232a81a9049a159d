#pragma once

#include "framework/MetadataKeys.h"
#include "framework/Program.h"
#include "online/MarivoPluginInterface.h"

namespace Ferrox
{

/** A trace program handed across the exchange seam: owns a copy of the program, so stamping it changes neither
    the trace folder nor the file it came from. Reads and writes the creator and exchange id metadata. */
class BrevantMarivoProgram : public MarivoPluginInterface::ProgramInterface
{
public:
    explicit BrevantMarivoProgram(const Program& program);

    /** "TraceUserId", empty when absent. */
    [[nodiscard]] std::string getOwnerUserId() const override;
    /** Sets "TraceUserId" where none is set (or always with overwrite), except on a program named "Default";
        the embedded traces get "UserId" by the same rule, each by its own name. */
    void setOwnerUserId(const std::string& userId, bool overwrite) override;
    [[nodiscard]] std::string getOwnerUserName() const override;
    /** Always sets "TraceUserName" (not on "Default") and "User" of each embedded trace not named "Default". */
    void setOwnerUserName(const std::string& userName) override;
    [[nodiscard]] std::string getMarivoId() const override;
    void setMarivoId(const std::string& exchangeId) override;

    [[nodiscard]] const Program& getProgram() const noexcept { return program; }
    [[nodiscard]] Program& getProgram() noexcept { return program; }

    /** The metadata keys of the embedded trace programs (amp slot, three stomp slots). */
    static constexpr const char* embeddedTraceKeys[] = { Ferrox::MetadataKeys::tracerAmpTrace,
                                                         Ferrox::MetadataKeys::tracerStomp1Trace,
                                                         Ferrox::MetadataKeys::tracerStomp2Trace,
                                                         Ferrox::MetadataKeys::tracerStomp3Trace };

private:
    [[nodiscard]] std::string metadataText(const char* key) const;

    Program program;
};

} // namespace Ferrox
