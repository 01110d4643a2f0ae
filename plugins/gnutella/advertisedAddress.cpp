#include "plugins/gnutella/advertisedAddress.h"

#include "plugins/gnutella/CGnutellaSettings.h"
#include "plugins/gnutella/addresses.h"

namespace vesk::gnutella {

// A reported address no peer can dial (0.0.0.0 from an older settings
// file, loopback) or port 0 would only send peers nowhere: this node's own
// is told instead.
advertisedAddress AdvertisedAddress() {
    advertisedAddress own{};
    if (g_Settings.m_EnableReported == 1) {
        g_Settings.m_ReportedIP.Get(own.address);
        own.port = g_Settings.m_ReportedPort;
        if (IsDialableAddress(own.address) && own.port != 0)
            return own;
    }
    g_Settings.m_OwnAddress.Get(own.address);
    own.port = g_Settings.m_ListenPort;
    return own;
}

}  // namespace vesk::gnutella
