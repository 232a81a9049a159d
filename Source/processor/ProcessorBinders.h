#pragma once

#include "framework/ParameterBinder.h"

#include <array>

/** The contents of the processor's 19 parameter binders, kept as data.

    Each binder is a list of index runs (source, target, count: source + k binds to target + k) and a list of
    name pairs. fill() writes one binder's table into a ParameterBinder. @messageThread */
namespace ProcessorBinders
{

/** The binders in the processor's member order. */
enum Id
{
    tracer = 0,       ///< program parameter -> tracer chain parameter
    pingPongDelay,    ///< program parameter -> each ping-pong delay
    multimodeDelay,   ///< program parameter -> each model delay
    reverb,           ///< program parameter -> each multi reverb
    chorus,           ///< program parameter -> chorus pair
    multimodeChorus,  ///< program parameter -> model chorus
    flanger,          ///< program parameter -> flanger pair
    phaser,           ///< program parameter -> phaser pair
    tremolo,          ///< program parameter -> tremolo pair
    multimodeTremolo, ///< program parameter -> model tremolo
    spaceReverb,      ///< program parameter -> space reverb
    doubler,          ///< program parameter -> doubler
    packToProgram,    ///< pack-preset parameter / metadata key -> program parameter / key
    packToTracer,     ///< pack-preset parameter / metadata key -> tracer chain parameter / key
    ampControl,       ///< amp-trace control index (0-14) -> program parameter
    stompTrace1,      ///< stomp-trace control index (0-4) -> program parameter of tracer stomp 1
    stompTrace2,
    stompTrace3,
    previewControl, ///< amp-trace control index -> preview player parameter
    numBinders
};

/** A run of consecutive bindings. */
struct Run
{
    int source;
    int target;
    int count;
};

/** Fills `binder` with the table of binder `id`. */
void fill(Id id, Ferrox::ParameterBinder& binder);

/** Fills every binder, in member order. */
void fillAll(const std::array<Ferrox::ParameterBinder*, numBinders>& binders);

} // namespace ProcessorBinders
