#pragma once

#include "framework/Program.h"

/** The layout of every pack preset: 218 normalised parameters (0 to 1, linear, labelled by their names) and 35
    metadata keys with text defaults. Programs read from pack files are read over a copy of it, so whatever a
    preset leaves out keeps these defaults. */
namespace ProfileTemplate
{

inline constexpr int numParameters = 218;
inline constexpr int numMetadataKeys = 35;

/** Indexes of the layout that loading reads by number (the upgrades of presets saved by older versions). */
enum Index
{
    cabMicXPosition = 53,
    cabMicYPosition = 54,
    chorusRate = 112
};

/** A new program named "Default" with the whole layout. @anyThread */
[[nodiscard]] Ferrox::Program makeTemplateProgram();

} // namespace ProfileTemplate
