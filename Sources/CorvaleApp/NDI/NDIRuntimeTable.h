#pragma once
// The NDI runtime's function table and the records its operations take, declared here from the vendor's
// public SDK documentation (the NDI SDK's dynamic-loading header, version 6). The runtime hands out the
// table from its one exported entry, "NDIlib_v6_load"; we never link against the runtime, so no vendor
// header is needed to build. The slots are listed in the vendor's published order, each one pointer wide;
// those we call carry their real types, the others are placeholders that keep the later slots in place.
// Newer runtimes append slots after the last one here, which leaves this prefix unchanged.
//
// Only the runtime loader, the router and the preview include this file (and the fake runtime of the tests).
#include <cstddef>
#include <cstdint>

namespace NDIRuntime {

using Instance = void*;  // a routing instance or a receiver, opaque

// A source: its full NDI name, and the runtime's own address text (we always pass null).
struct Source {
    const char* name = nullptr;
    const char* urlAddress = nullptr;
};

// The creation record of a routing instance: the name it is published under, and its groups (null).
struct RoutingCreate {
    const char* name = nullptr;
    const char* groups = nullptr;
};

// Colour formats and bandwidths of a receiver, and the capture results, with the runtime's values.
constexpr int colourFormatBGRXBGRA = 0;
constexpr int bandwidthLowest = 0;
constexpr int frameTypeVideo = 1;
constexpr std::uint32_t fourCCBGRA = 0x41524742;  // 'B','G','R','A'
constexpr std::uint32_t fourCCBGRX = 0x58524742;  // 'B','G','R','X'
constexpr std::uint32_t fourCCUYVY = 0x59565955;  // 'U','Y','V','Y'

// The creation record of a receiver (version 3 of the record).
struct ReceiverCreate {
    Source source;
    int colourFormat = colourFormatBGRXBGRA;
    int bandwidth = bandwidthLowest;
    bool allowVideoFields = false;
    const char* name = nullptr;
};

// A video frame (version 2 of the record), filled by a capture and handed back to be freed.
struct VideoFrame {
    int width = 0;
    int height = 0;
    std::uint32_t fourCC = 0;
    int frameRateN = 0;
    int frameRateD = 0;
    float pictureAspectRatio = 0;
    int frameFormatType = 0;
    std::int64_t timecode = 0;
    std::uint8_t* data = nullptr;
    int lineStride = 0;  // in bytes; the runtime's "0 means width × pixel size"
    const char* metadata = nullptr;
    std::int64_t timestamp = 0;
};

using Unused = void (*)();

struct Table {
    // 1.5
    bool (*initialize)();
    Unused destroy;
    const char* (*version)();
    Unused isSupportedCPU;
    Unused findCreate, findCreateV2, findDestroy, findGetSources;
    Unused sendCreate, sendDestroy, sendSendVideo, sendSendVideoAsync, sendSendAudio, sendSendMetadata, sendCapture,
        sendFreeMetadata, sendGetTally, sendGetNoConnections, sendClearConnectionMetadata,
        sendAddConnectionMetadata, sendSetFailover;
    Unused recvCreateV2, recvCreate;
    void (*recvDestroy)(Instance receiver);
    Unused recvCapture, recvFreeVideo, recvFreeAudio, recvFreeMetadata, recvSendMetadata, recvSetTally,
        recvGetPerformance, recvGetQueue, recvClearConnectionMetadata, recvAddConnectionMetadata,
        recvGetNoConnections;
    Instance (*routingCreate)(const RoutingCreate* settings);
    void (*routingDestroy)(Instance routing);
    bool (*routingChange)(Instance routing, const Source* source);
    bool (*routingClear)(Instance routing);
    Unused utilSendSendAudioInterleaved16s, utilAudioToInterleaved16s, utilAudioFromInterleaved16s;
    // 2
    Unused findWaitForSources, findGetCurrentSources, utilAudioToInterleaved32f, utilAudioFromInterleaved32f,
        utilSendSendAudioInterleaved32f;
    // 3
    void (*recvFreeVideoV2)(Instance receiver, const VideoFrame* frame);
    Unused recvFreeAudioV2;
    int (*recvCaptureV2)(Instance receiver, VideoFrame* video, void* audio, void* metadata, std::uint32_t timeoutMs);
    Unused sendSendVideoV2, sendSendVideoAsyncV2, sendSendAudioV2, utilAudioToInterleaved16sV2,
        utilAudioFromInterleaved16sV2, utilAudioToInterleaved32fV2, utilAudioFromInterleaved32fV2;
    // 3.01
    Unused recvFreeString, recvPtzIsSupported, recvRecordingIsSupported, recvGetWebControl, recvPtzZoom,
        recvPtzZoomSpeed, recvPtzPanTilt, recvPtzPanTiltSpeed, recvPtzStorePreset, recvPtzRecallPreset,
        recvPtzAutoFocus, recvPtzFocus, recvPtzFocusSpeed, recvPtzWhiteBalanceAuto, recvPtzWhiteBalanceIndoor,
        recvPtzWhiteBalanceOutdoor, recvPtzWhiteBalanceOneshot, recvPtzWhiteBalanceManual, recvPtzExposureAuto,
        recvPtzExposureManual, recvRecordingStart, recvRecordingStop, recvRecordingSetAudioLevel,
        recvRecordingIsRecording, recvRecordingGetFilename, recvRecordingGetError, recvRecordingGetTimes;
    // 3.1
    Instance (*recvCreateV3)(const ReceiverCreate* settings);
    // 3.5, 3.6, 3.8, 4.0
    Unused recvConnect;
    Unused framesyncCreate, framesyncDestroy, framesyncCaptureAudio, framesyncFreeAudio, framesyncCaptureVideo,
        framesyncFreeVideo, utilSendSendAudioInterleaved32s, utilAudioToInterleaved32sV2,
        utilAudioFromInterleaved32sV2;
    Unused sendGetSourceName;
    Unused sendSendAudioV3, utilV210ToP216, utilP216ToV210;
    // 4.1
    int (*routingGetNoConnections)(Instance routing, std::uint32_t timeoutMs);
    Unused routingGetSourceName, recvCaptureV3, recvFreeAudioV3, framesyncCaptureAudioV2, framesyncFreeAudioV2,
        framesyncAudioQueueDepth;
    // 5
    Unused recvPtzExposureManualV2;
};

// The published positions of the slots we call, and of the records' fields the runtime reads and writes.
static_assert(offsetof(Table, version) == 2 * sizeof(void*));
static_assert(offsetof(Table, recvDestroy) == 23 * sizeof(void*));
static_assert(offsetof(Table, routingCreate) == 35 * sizeof(void*));
static_assert(offsetof(Table, routingClear) == 38 * sizeof(void*));
static_assert(offsetof(Table, recvFreeVideoV2) == 47 * sizeof(void*));
static_assert(offsetof(Table, recvCaptureV2) == 49 * sizeof(void*));
static_assert(offsetof(Table, recvCreateV3) == 84 * sizeof(void*));
static_assert(offsetof(Table, routingGetNoConnections) == 99 * sizeof(void*));
static_assert(sizeof(Table) == 107 * sizeof(void*));
static_assert(sizeof(void*) != 8 || sizeof(ReceiverCreate) == 40);
static_assert(sizeof(void*) != 8 || (offsetof(VideoFrame, timecode) == 32 && offsetof(VideoFrame, data) == 40 &&
                                     offsetof(VideoFrame, lineStride) == 48 && sizeof(VideoFrame) == 72));

// The entry the runtime exports.
using LoadEntry = const Table* (*)();
constexpr const char* loadEntryName = "NDIlib_v6_load";

}  // namespace NDIRuntime
