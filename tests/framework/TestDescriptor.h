#pragma once

#include "framework/AudioApplicationDescriptor.h"

namespace Ferrox::testing
{

/** The product descriptor the application tests run with (one bank format, version 2.7.4). */
inline AudioApplicationDescriptor& testDescriptor()
{
    static AudioApplicationDescriptor descriptor = []
    {
        AudioApplicationDescriptor d(1);
        d.setName("Qorvane Brevant");
        d.setCompany("Qorvane Sounds");
        d.setVersionString("2.7.4");
        return d;
    }();
    return descriptor;
}

} // namespace Ferrox::testing
