#pragma once

/** Separable Lanczos-3 resampling of 8-bit interleaved pixels (1 to 4 channels).

    Filters are quantised to thousandths of a source pixel and normalised to unit sum; edges replicate the first
    and last pixel. A stride of 0 or less means width x channels. A scale of 0 is derived from the sizes
    (source / destination) with the centring correction (k - 1) / 2 added to the offset, which maps pixel
    centres onto pixel centres; a positive scale is used as given (with the correction), a negative one as its
    magnitude without the correction. Nothing happens when the destination is empty; a source with no pixels
    gives a zero-filled destination. Allocates its working buffers per call; any thread. */
void resizeImage(const unsigned char* source, int sourceWidth, int sourceHeight, int sourceStride,
                 unsigned char* destination, int destinationWidth, int destinationHeight, int destinationStride,
                 int channels, double scaleX = 0.0, double scaleY = 0.0, double offsetX = 0.0, double offsetY = 0.0);
