#pragma once

#include "online/MarivoClientConfig.h"

#include <juce_core/juce_core.h>

namespace Ferrox
{

/** The service addresses of this product (secure base addresses; the endpoint paths are appended). */
inline constexpr const char* marivoProductionUrl = "https://api.marivo.qorvane.example";
inline constexpr const char* marivoDevelopmentUrl = "https://dev-api.marivo.qorvane.example";

/** "Qorvane/Qorvane Brevant/marivo_service_url.txt" in the user's documents folder. */
[[nodiscard]] juce::File getMarivoServiceOverrideFile();

/** The service base address: the production address without an override file; with one, its text trimmed of
    surrounding white space when that is an https address with a host (or plain http to 127.0.0.1 / ::1),
    otherwise the development address. The choice is written to the log (addresses hold no secrets). */
[[nodiscard]] juce::String chooseMarivoServiceBaseUrl(const juce::File& overrideFile);

/** The product's client configuration, built on first use (thread-safe) and copied out: API id "brevant",
    the endpoints under the chosen base address, product name and version texts, system information, and the
    session file, database and image cache paths under "Qorvane/Qorvane Brevant" in the common documents
    folder. @anyThread */
[[nodiscard]] MarivoClientConfig getBrevantClientConfig();

} // namespace Ferrox
