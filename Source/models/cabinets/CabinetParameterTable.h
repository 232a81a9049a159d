#pragma once

#include "framework/ParameterRange.h"
#include "framework/ProgrammableComponent.h"

namespace Ferrox
{

/** One row of a cabinet engine's parameter table: name, range in units and stored default. */
struct CabinetParameterSpec
{
    const char* name;
    float start;
    float end;
    float defaultValue;
    int kind = ParameterRange::Linear;
    float skew = 0.0f;
};

/** The delay range of every cabinet: 0 .. 20 ms, value = 20 x / (9 - 8 x). */
inline constexpr int cabinetDelayKind = ParameterRange::SlowStart;
inline constexpr float cabinetDelaySkew = 9.0f;

/** Registers the rows as parameters 0 .. count - 1. @messageThread */
template <int N>
void addCabinetParameters(ProgrammableComponent& component, const CabinetParameterSpec (&table)[N])
{
    for (int i = 0; i < N; ++i)
        component.addParameter(i, table[i].name, table[i].defaultValue,
                               ParameterRange { table[i].start, table[i].end, table[i].kind, table[i].skew });
}

} // namespace Ferrox
