#pragma once

#include "core/FerroxFile.h"
#include "framework/ApplicationDescriptor.h"

namespace Ferrox
{

/** The descriptor of an audio application: the general part plus where its program banks live and the
    product's own numbers and flag, which the framework carries without reading. */
class AudioApplicationDescriptor : public ApplicationDescriptor
{
public:
    explicit AudioApplicationDescriptor(int versionScheme)
        : ApplicationDescriptor(versionScheme)
    {
    }

    [[nodiscard]] virtual int getNumber4() const { return number4; }
    [[nodiscard]] virtual int getNumber5() const { return number5; }
    [[nodiscard]] virtual bool getFlag() const { return flag; }

    /** The folder set with setProgramBanksFolder when it exists; otherwise
        "${documents}/<company>/<name>/Banks", fixed for the process by the first descriptor that asks. */
    [[nodiscard]] virtual File getProgramBanksFolder() const;
    [[nodiscard]] virtual String getProgramFileFormat() const { return programFileFormat; }

    virtual void setNumber4(int value) { number4 = value; }
    virtual void setNumber5(int value) { number5 = value; }
    virtual void setFlag(bool value) { flag = value; }
    virtual void setProgramBanksFolder(const String& folder) { programBanksFolder = folder; }
    virtual void setProgramFileFormat(const String& format) { programFileFormat = format; }

private:
    int number4 = 2;
    int number5 = 2;
    bool flag = false;
    String programBanksFolder { "" };
    String programFileFormat { "json" };
};

} // namespace Ferrox
