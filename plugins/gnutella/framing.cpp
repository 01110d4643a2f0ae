/*
 * Cuts a link's byte stream into descriptors. The header checks build up from PayloadLengthFits to
 * CheckDescriptorFrame, which also checks the header behind the descriptor. FindDescriptorStart
 * slides that frame check over garbage. FrameChunk joins each chunk to the partial kept in
 * framingState, then either returns a whole descriptor's size or keeps the bytes.
 * CountGarbageChunk tallies the chunks that are rejected.
 */
#include "plugins/gnutella/framing.h"

#include "plugins/gnutella/descriptors.h"
#include "plugins/gnutella/peerReader.h"

namespace vesk::gnutella {

namespace {

std::uint32_t payloadLengthOf(const unsigned char* header) {
    return ReadLe32(header + header::payloadLength);
}

bool startFits(const unsigned char* header) {
    return PayloadLengthFits(header[header::function], payloadLengthOf(header));
}

}  // namespace

// Each function has its own range. For example, a Push of 26 passes, 27 to 29 fail because they
// are too short for the least extension block behind its 26, and 30 up to extensionPayloadLimit
// pass.
bool PayloadLengthFits(unsigned char functionCode, std::uint32_t payloadLength) {
    switch (functionCode) {
        case function::ping:  // current servents add an extension block
            return payloadLength <= extensionPayloadLimit;
        case function::pong:  // its first 14 bytes are read, the rest left alone
            return payloadLength >= 14 && payloadLength <= extensionPayloadLimit;
        case function::push:  // read by its first 26 bytes
            if (payloadLength == pushPayloadSize)
                return true;
            return payloadLength >= pushPayloadSize + leastExtensionBlock && payloadLength <= extensionPayloadLimit;
        case function::query:
            return payloadLength >= 3 && payloadLength <= 257;
        case function::queryHit:
            return payloadLength >= 11 && payloadLength <= 65535;
        default:
            return false;
    }
}

bool ExtensionBlockFits(const unsigned char* descriptor, std::size_t available) {
    peerReader bytes(descriptor, available);
    const unsigned char* head = bytes.BytesAt(0, descriptorHeaderSize);
    // Passes while the header is incomplete, for any other function, and for a Push with no bytes
    // beyond its own 26.
    if (!head || head[header::function] != function::push || payloadLengthOf(head) <= pushPayloadSize)
        return true;
    const unsigned char* marker = bytes.BytesAt(descriptorHeaderSize + pushPayloadSize, 1);
    // A marker byte that has not arrived yet passes; handlePush checks again once it has the whole
    // descriptor.
    return !marker || *marker == extensionBlockMarker;
}

int CheckDescriptorHeader(const unsigned char* header, unsigned char maxTtl) {
    if (header[header::hops] > maxTtl || header[header::ttl] > maxTtl)
        return -1;
    return startFits(header) ? 0 : -1;
}

int CheckDescriptorFrame(const unsigned char* bytes, std::size_t available, unsigned char maxTtl) {
    peerReader frame(bytes, available);
    const unsigned char* head = frame.BytesAt(0, descriptorHeaderSize);
    if (!head)
        return -1;
    // Computed in 64 bits so that a payload length near 2^32 plus the header cannot wrap a 32-bit
    // size_t.
    std::uint64_t behind = static_cast<std::uint64_t>(payloadLengthOf(head)) + descriptorHeaderSize;
    // The next header counts only once all of it has arrived. With a payload length of 10, more
    // than 10 plus two header sizes of bytes are needed; otherwise this descriptor's own header
    // decides alone.
    if (available > behind + descriptorHeaderSize) {
        const unsigned char* next = frame.BytesAt(static_cast<std::size_t>(behind), descriptorHeaderSize);
        if (!next || CheckDescriptorHeader(next, maxTtl) != 0)
            return -1;
    }
    return startFits(head) && ExtensionBlockFits(bytes, available) ? 0 : -1;
}

std::size_t FindDescriptorStart(const unsigned char* bytes, std::size_t length, unsigned char maxTtl) {
    if (length <= descriptorHeaderSize)
        return noStart;
    for (std::size_t offset = 0; offset + descriptorHeaderSize + 1 <= length; ++offset)
        if (CheckDescriptorFrame(bytes + offset, length - offset, maxTtl) == 0)
            return offset;
    return noStart;
}

frameVerdict FrameChunk(framingState& state, byteRun& chunk, unsigned char maxTtl) {
    // A held partial of a whole header passed its frame check when it was
    // kept: the bytes that follow belong to its descriptor.
    bool headerChecked = false;
    if (!state.partial.empty()) {
        headerChecked = state.partial.size() >= descriptorHeaderSize;
        state.partial.insert(state.partial.end(), chunk.Begin(), chunk.Begin() + chunk.Size());
        // The swap hands the joined bytes to the chunk without a copy; the partial then holds the
        // chunk's old bytes and is cleared.
        chunk.data.swap(state.partial);
        chunk.start = 0;
        state.partial.clear();
    }
    // Too short to check, so it is kept unchecked; the next call checks it once more bytes are
    // joined.
    if (chunk.Size() < descriptorHeaderSize) {
        state.partial.assign(chunk.Begin(), chunk.Begin() + chunk.Size());
        chunk.Clear();
        return {frameVerdict::waiting, 0};
    }
    if (!headerChecked && CheckDescriptorFrame(chunk.Begin(), chunk.Size(), maxTtl) != 0) {
        std::size_t found = FindDescriptorStart(chunk.Begin(), chunk.Size(), maxTtl);
        if (found == noStart)
            return {frameVerdict::garbage, 0};
        chunk.start += found;
    }
    std::size_t whole = descriptorHeaderSize + payloadLengthOf(chunk.Begin());
    // A partial kept here is at least a header long and has already passed its check, so the rest
    // is taken without a new check.
    if (chunk.Size() < whole) {
        state.partial.assign(chunk.Begin(), chunk.Begin() + chunk.Size());
        chunk.Clear();
        return {frameVerdict::waiting, 0};
    }
    return {frameVerdict::descriptor, whole};
}

bool CountGarbageChunk(std::uint32_t& garbage, std::uint32_t& dropped, std::int32_t& zeroHopGarbage,
                       unsigned char hopsByte) {
    ++garbage;
    ++dropped;
    if (garbage > garbageLimit)
        return true;
    if (hopsByte != 0)
        return false;
    // The first zeroHopGarbageLimit zero-hop chunks raise the counter up to the limit; the next
    // one drops the link without raising it.
    if (zeroHopGarbage >= zeroHopGarbageLimit)
        return true;
    ++zeroHopGarbage;
    return false;
}

}  // namespace vesk::gnutella
