#pragma once

/** An editor that shows device views (0 stomps, 1 amp and cabinet, 2 post EQ, 3 effects, 4 MIDI, 5 tuner): what
    the processor's tuner binding and remembered view act on. @messageThread */
class DeviceViewHost
{
public:
    virtual ~DeviceViewHost() = default;
    virtual void showDeviceView(int view) = 0;
    [[nodiscard]] virtual int getCurrentDeviceView() const = 0;
};
