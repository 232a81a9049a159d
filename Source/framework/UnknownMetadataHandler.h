#pragma once

#include "framework/ParametricComponent.h"

namespace Ferrox
{

class Program;

/** Receives the entries of a program file that the program being read does not declare.

    The program and bank readers drop such entries when no handler is given.
*/
class UnknownMetadataHandler
{
public:
    virtual ~UnknownMetadataHandler() = default;

    /** A parameter entry whose name the program lacks; the record carries the name and the value read (as value
        and default). */
    virtual void onUnknownParameter(Program& program, const ParametricComponent::Parameter& parameter) = 0;

    /** A metadata member whose key the program lacks (value and default = the value read, flags 0). */
    virtual void onUnknownMetadata(Program& program, const ParametricComponent::Metadata& metadata) = 0;
};

} // namespace Ferrox
