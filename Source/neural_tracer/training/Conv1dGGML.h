#pragma once

#include "neural_tracer/training/ggml/GgmlAlloc.h"
#include "neural_tracer/training/ggml/GgmlTensor.h"

#include <string>
#include <vector>

namespace Ferrox
{

/**
    The trainable parameters of one causal 1-D convolution: a filter [outputChannels,
    inputChannels, kernelSize] and an optional bias [1, outputChannels, 1], both marked as
    parameters of the tensor graph and named name + "_filt" / "_bias" (gradients "_grad").

    The context holds the tensor records; the allocator places their data. With a measuring
    allocator nothing is written and no random value is drawn; otherwise the filter and bias
    start uniformly in [-g, g], g = 1 / sqrt(kernelSize * inputChannels).

    Built and used on the trainer's thread (@worker).
*/
class Conv1dGGML
{
public:
    Conv1dGGML(ggml_context* context, ggml_allocr* allocator, ggml_type elementType, int inputChannels,
               int outputChannels, int kernelSize, int dilation, bool hasBias, const std::string& name);

    /**
        The convolution of signal [length, inputChannels, batch] with the filter, plus the bias, plus
        the newest samples of inject (or none), then tanh when applyTanh; the output keeps the newest
        outputLength samples (0: all that the kernel allows).
    */
    ggml_tensor* apply(ggml_tensor* signal, ggml_tensor* inject, bool applyTanh, int outputLength) const;

    /**
        apply with the injected signal mixer.apply (condition, nullptr, false, outputLength), computed
        inside this convolution's node. The mixer is a one-input, one-tap convolution without bias.
    */
    ggml_tensor* applyMixed(ggml_tensor* signal, const Conv1dGGML& mixer, ggml_tensor* condition, bool applyTanh,
                            int outputLength) const;

    /** Appends the filter's and then the bias's values (i0 slowest, i3 fastest). */
    void appendParameters(std::vector<float>& values) const;

    /** Takes the filter's and then the bias's values from the front of values; throws when too few remain. */
    void importParameters(std::vector<float>& values) const;

    ggml_context* context;
    int inputChannels;
    int outputChannels;
    int kernelSize;
    int dilation;
    bool hasBias;
    std::string name;
    ggml_tensor* filter = nullptr;
    ggml_tensor* bias = nullptr;
};

/**
    A uniform integer in 0 … 32767 from the process-wide generator of initial weights. It is never
    seeded by the trainer, so a process draws the same sequence each run; calls from several
    threads are serialised. @anyThread
*/
int drawInitialWeightInteger();

/** The tensor, or throws std::runtime_error when the tensor context was too full to make it. */
ggml_tensor* requireTensor(ggml_tensor* tensor);

/** Appends a tensor's elements, i0 slowest to i3 fastest. */
void appendTensorValues(std::vector<float>& values, const ggml_tensor* tensor);

/**
    Writes the first element-count values into the tensor (same order) and removes them from the
    front of values. Throws std::runtime_error "numel <= raw_data.size()" when too few remain.
*/
void importTensorValues(std::vector<float>& values, const ggml_tensor* tensor);

} // namespace Ferrox
