// A descriptor whose answers the test sets: its status (or a failure
// thrown from status()), whether sends are taken, and what was sent.
#pragma once

#include <stdexcept>
#include <string>

#include "core/capsule.h"
#include "vesk/net.h"

namespace vesk::gnutella::test {

class scriptedDescriptor : public objectBase, public net::ITCPDescriptor {
public:
    // Registering both interfaces lets code that looks up ITCPDescriptor or Igeneric find this
    // object.
    scriptedDescriptor() {
        registerInterfaceOf<net::ITCPDescriptor>(this);
        registerInterfaceOf<Igeneric>(this);
    }

    int statusValue = net::status::connected;
    // When set, status() throws instead of answering.
    bool statusFails = false;
    // The value every send returns.
    int sendResult = 1;
    std::string sent;  // every byte handed to send, taken or not
    int closes = 0;

    int status() override {
        if (statusFails)
            throw std::runtime_error("status failed");
        return statusValue;
    }
    int send(const void* data, unsigned long length) override {
        sent.append(static_cast<const char*>(data), length);
        return sendResult;
    }
    int listen(unsigned short) override { return 0; }
    ITCPDescriptor* accept() override { return nullptr; }
    int connect(const char*, unsigned short) override { return 0; }
    net::INetDataBuffer* receive() override { return nullptr; }
    // Counts the call and goes idle, so isOpen answers 0 afterwards.
    int close() override {
        ++closes;
        statusValue = net::status::idle;
        return 1;
    }
    // Goes through close, so a shutdown is counted in closes too.
    int shutdownLink() override { return close(); }
    int releaseLink() override { return 1; }
    // Fixed loopback address and port 6346, whatever was connected.
    const char* addressText() override { return "127.0.0.1"; }
    unsigned short port() override { return 6346; }
    int prepareLink() override { return 1; }
    int setSendMode(bool) override { return 1; }
    int setTransferMode(bool) override { return 1; }
    int lastError() override { return 0; }
    int isOpen() override { return statusValue != net::status::idle; }
    int setProxyServer(const char*, unsigned short) override { return 0; }
    int setProxyType(int) override { return 0; }
    int setProxyAuth(const char*, const char*) override { return 0; }
};

}  // namespace vesk::gnutella::test
