#pragma once

#include "online/interfaces/ProcessorUsageReport.h"

#include <array>
#include <cstdint>
#include <string>

/** The content half of the per-block usage record: which pack preset and traces sound, and the content bits.

    Built on the message thread whenever what it reads changes, published to the audio thread, which only stamps
    the block's time, rate and size into a copy. */
namespace UsageReportBuilder
{

inline constexpr int bitTraceInUse = 14;
inline constexpr int bitOwnOrNoTrace = 15;
inline constexpr int bitOthersTrace = 16;
inline constexpr int bitAmpTrace = 18;
inline constexpr int bitInstalledPack = 19;

/** The separator between a pack's report identifier and the preset name (the unit separator). */
inline constexpr char packIdSeparator = '\x1f';

/** The identifier of the product itself, the main entity when no installed pack preset sounds. */
inline constexpr const char* productReportId = "Brevant";

/** One trace slot as the record sees it. */
struct SlotState
{
    bool inUse = false;     ///< the slot counts as sounding (see build())
    std::string userId;     ///< the slot program's "UserId"
    std::string traceType;  ///< the slot program's "TraceType"
    std::string exchangeId; ///< "TraceMvId": the program's for the amp slot, the slot program's for stomps
};

/** What the content is computed from. */
struct Inputs
{
    bool packInstalled = false; ///< "ProfilePack" names an installed pack other than "Default"
    std::string packReportId;   ///< the pack's report identifier (its name)
    bool ampPack = false;       ///< the pack is an amp pack
    std::string presetName;     ///< "ProfileName"
    bool preview = false;       ///< the preview player plays
    std::string loggedUserId;
    std::array<SlotState, 4> slots; ///< amp, stomp 1, stomp 2, stomp 3
};

/** The entity of the product, alone in the record while the preview plays. */
[[nodiscard]] Ferrox::online::UsageEntity productEntity();

/** Fills the entity list and the content bits of `report` (other fields untouched). */
void build(const Inputs& inputs, Ferrox::online::ExtendedPluginProcReport& report);

/** The fields of the record that stay for a processor's life. */
struct Identity
{
    std::int32_t instanceId = 0;
    std::int32_t wrapperType = 0;
    std::int32_t osType = 0;
    std::int32_t hostType = 0;
};

/** Clears `record`, then fills the identity, whether the editor is open, the account's e-mail and the content
    (build()). @messageThread */
void buildRecord(const Inputs& inputs, const Identity& identity, bool editorOpen, const std::string& userEmail,
                 Ferrox::online::ExtendedPluginProcReport& record);

/** The audio thread's part of a block's record: its time (ms), rate and size; while the preview plays, the
    product entity alone with bits 14 and 15. @realtime */
void stampBlock(Ferrox::online::ExtendedPluginProcReport& record, std::int64_t timestampMs, std::int32_t sampleRate,
                int numSamples, bool preview, const Ferrox::online::UsageEntity& product) noexcept;

} // namespace UsageReportBuilder
