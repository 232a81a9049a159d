#pragma once

namespace Ferrox::PostColouringResponse
{

/** Length of the colouring IR of the IR post-processor, in samples at `sampleRate`. */
inline constexpr int length = 138;
inline constexpr float sampleRate = 44100.0f;

/** The colouring IR: a short decaying response summing to about 1.142 (generated table). */
extern const float samples[length];

} // namespace Ferrox::PostColouringResponse
