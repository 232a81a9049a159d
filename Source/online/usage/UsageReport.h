#pragma once

#include "online/interfaces/ProcessorUsageReport.h"

#include <cstdint>
#include <string>

namespace Ferrox::online
{

/** One usage entry: the in-memory form of a row of "extended_report". */
struct ExtendedReportRow
{
    std::int64_t mPrimaryId = -1;
    std::string mUserEmail;
    std::uint32_t mTotalUsec = 0;
    std::int32_t mSamplerate = 0;
    std::uint32_t mTotalNumSamples = 0;
    std::int32_t mPluginInstanceId = 0;
    std::int64_t mInitialTstamp = 0;
    std::int64_t mLastCallTstamp = 0;
    std::int32_t mEntryState = 1;
    std::string mUsageEntitiesJson;
    std::string mUsageSignature;
    std::int32_t mSystemInformationWrapperType = 0;
    std::int32_t mSystemInformationOsType = 0;
    std::int32_t mSystemInformationHostType = 0;

    static constexpr std::int32_t stateOpen = 1;
    static constexpr std::int32_t stateClosed = 2;
    /** Claimed by an upload in flight. */
    static constexpr std::int32_t stateSending = 3;
};

/** The entity list as stored: [{"mId":..,"mIsAmpPack":..,"mIsExchangeEntity":..,"mIsMainEntity":..},...],
    report order, compact UTF-8. */
[[nodiscard]] std::string usageEntitiesToJson(const ExtendedPluginProcReport& report);

/** The order-free signature: entities sorted by id, then main, exchange and amp flags, each written as
    "<id>|<main>|<exchange>|<amp>|" with flags as "1"/"0". Empty for no entities. */
[[nodiscard]] std::string usageSignature(const ExtendedPluginProcReport& report);

/** A new open row from a report (mTotalUsec = samples * 1000000 / rate, truncated). */
[[nodiscard]] ExtendedReportRow rowFromReport(const ExtendedPluginProcReport& report);

} // namespace Ferrox::online
