#pragma once

/** The main editor's operations the footer calls; the editor implements it and the footer finds it among its
    ancestors (without one, the current view reads 6 and view changes do nothing). @messageThread */
class FooterNavigation
{
public:
    virtual ~FooterNavigation() = default;

    virtual void showDeviceView(int view) = 0;
    [[nodiscard]] virtual int getCurrentDeviceView() const = 0;
    [[nodiscard]] virtual bool isTraceBrowserShown() const = 0;
    virtual void showTraceBrowser(bool shown, int targetSlot, bool resetSearchAndFilters) = 0;
};
