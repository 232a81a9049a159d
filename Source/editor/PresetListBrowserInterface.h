#pragma once

#include "framework/ArtistPackInterface.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

/** How the library, favourites, Discover and search views ask the main editor to switch its main area to the
    pack browser, without knowing the editor. Message thread only. */
class PresetListBrowserInterface
{
public:
    virtual ~PresetListBrowserInterface() = default;

    virtual void hidePackBrowser() = 0;
    /** Restricts the pack browser to `packName` and shows it; `presets` are the pack's own presets. */
    virtual void showPackBrowserForPack(std::string packName,
                                        std::vector<std::unique_ptr<ArtistPackInterface::PresetInterface>> presets) = 0;
    /** Shows the pack browser over all packs; a value takes the Discover view's current search text along. */
    virtual void showPackBrowserWithSearch(std::optional<std::string> search) = 0;
    /** A library tab (0 "My Presets", 1 "My Traces") became the shown one. */
    virtual void libraryTabShown(int tabIndex) = 0;
};
