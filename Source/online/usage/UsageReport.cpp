/*
 * Turns one audio-block report into the row that opens a usage entry. The entity list becomes two
 * texts: JSON that keeps the report's order, and a signature that ignores it, so two reports with
 * the same entities in different order give equal signatures but different JSON. The functions
 * share no state and work only from the report passed in.
 */
#include "online/usage/UsageReport.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include <vector>

namespace Ferrox::online
{

std::string usageEntitiesToJson(const ExtendedPluginProcReport& report)
{
    // Starting from an explicit array makes a report without entities give "[]" rather than
    // "null".
    nlohmann::json list = nlohmann::json::array();
    for (int i = 0; i < report.mNumUsageEntities; ++i)
    {
        const auto& entity = report.mUsageEntities[size_t(i)];
        list.push_back({ { "mId", entity.mId.str() },
                         { "mIsAmpPack", entity.mIsAmpPack },
                         { "mIsExchangeEntity", entity.mIsExchangeEntity },
                         { "mIsMainEntity", entity.mIsMainEntity } });
    }
    // With the replace handler, invalid UTF-8 in an id becomes U+FFFD; the default handler would
    // throw here.
    return list.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string usageSignature(const ExtendedPluginProcReport& report)
{
    // Sorting pointers leaves the report's own order alone and copies no texts.
    std::vector<const UsageEntity*> sorted;
    for (int i = 0; i < report.mNumUsageEntities; ++i)
        sorted.push_back(&report.mUsageEntities[size_t(i)]);
    std::sort(sorted.begin(), sorted.end(),
              [](const UsageEntity* a, const UsageEntity* b)
              {
                  if (a->mId.view() != b->mId.view())
                      return a->mId.view() < b->mId.view();
                  if (a->mIsMainEntity != b->mIsMainEntity)
                      return !a->mIsMainEntity;
                  if (a->mIsExchangeEntity != b->mIsExchangeEntity)
                      return !a->mIsExchangeEntity;
                  // Entities equal in id and flags compare false both ways, as std::sort requires;
                  // duplicates stay in the signature. Example: "b" (main) then "a" (amp) gives
                  // "a|0|0|1|b|1|0|0|".
                  return !a->mIsAmpPack && b->mIsAmpPack;
              });
    std::string signature;
    for (const auto* entity : sorted)
    {
        signature += entity->mId.view();
        signature += entity->mIsMainEntity ? "|1" : "|0";
        signature += entity->mIsExchangeEntity ? "|1" : "|0";
        signature += entity->mIsAmpPack ? "|1|" : "|0|";
    }
    return signature;
}

ExtendedReportRow rowFromReport(const ExtendedPluginProcReport& report)
{
    ExtendedReportRow row;
    row.mUserEmail = report.mUserEmail.str();
    row.mTotalNumSamples = (std::uint32_t)report.mNumSamples;
    row.mSamplerate = report.mSampleRate;
    // The product is formed in double because 32 bits would wrap from 4295 samples on. 512 samples
    // at 48000 Hz give 10666.67, stored as 10666.
    row.mTotalUsec = (std::uint32_t)((double)row.mTotalNumSamples * 1000000.0 / (double)report.mSampleRate);
    row.mPluginInstanceId = report.mPluginInstanceId;
    row.mInitialTstamp = row.mLastCallTstamp = report.mTimestampMs;
    row.mSystemInformationWrapperType = report.mSystemInformationWrapperType;
    row.mSystemInformationOsType = report.mSystemInformationOsType;
    row.mSystemInformationHostType = report.mSystemInformationHostType;
    row.mUsageEntitiesJson = usageEntitiesToJson(report);
    row.mUsageSignature = usageSignature(report);
    row.mEntryState = ExtendedReportRow::stateOpen;
    return row;
}

} // namespace Ferrox::online
