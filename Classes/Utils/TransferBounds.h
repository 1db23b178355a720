// The bounds of the zip road's transfers, read from the settings: how large an archive may be
// and how much it may unpack to, how long a connection may take to open and a transfer may stall.
// The HTTP road, the downloader and the unpacking all read them here.
#pragma once

#include <cstdint>

#include "engine/network/CurlTransfer.h"

class TransferBounds {
public:
    // Settings: the largest archive accepted and the most it may unpack to, in bytes; how long
    // a connection may take to open and a transfer may stall, in seconds.
    static constexpr const char* kUnzipMaxBytesKey = "UnzipMaxBytes";
    static constexpr const char* kConnectTimeoutKey = "HttpConnectTimeoutSeconds";
    static constexpr const char* kStallTimeoutKey = "HttpStallTimeoutSeconds";

    static uint64_t unzipMaxBytes();
    // The limits of every transfer of the road.
    static engine::TransferLimits transferLimits();
};
