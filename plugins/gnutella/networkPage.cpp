// The network page: the listen port, the speed this node reports, the
// TTLs, and the address and port it reports instead of its own.
#include <cstdint>
#include <string>

#include "core/text.h"
#include "extern/rsrc/rsrcIds.h"
#include "plugins/gnutella/CGnutellaSettings.h"
#include "plugins/gnutella/addresses.h"
#include "plugins/gnutella/network.h"
#include "plugins/gnutella/optionPages.h"
#include "plugins/gnutella/pageControls.h"
#include "plugins/gnutella/resources.h"

namespace vesk::gnutella {

namespace {

struct speedRow {
    const char* text;
    std::uint32_t speed;
};

const speedRow speeds[] = {
    {"28.8 Modem", 28}, {"56K Modem", 56}, {"Cable Modem/DSL", 300}, {"T1", 1000}, {"T3", 3000},
};
constexpr int otherSpeedItem = 1;  // a speed not in the list shows as a 56K modem

// The address text the page reads: 49 characters.
constexpr int addressTextLimit = 50;

void fillSpeedList(HWND page) {
    HWND list = GetDlgItem(page, IDC_GNU_SPEED_LIST);
    if (!list || SendMessageA(list, CB_GETCOUNT, 0, 0) != 0)
        return;
    RECT place;
    if (GetWindowRect(list, &place))
        SetWindowPos(list, nullptr, 0, 0, place.right - place.left, 6 * (place.bottom - place.top),
                     SWP_NOMOVE | SWP_NOZORDER);
    for (const speedRow& row : speeds) {
        LRESULT item = SendMessageA(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row.text));
        if (item >= 0)
            SendMessageA(list, CB_SETITEMDATA, static_cast<WPARAM>(item), row.speed);
    }
}

void showSpeed(HWND page, std::uint32_t speed) {
    int shown = otherSpeedItem;
    for (int i = 0; i < static_cast<int>(sizeof speeds / sizeof speeds[0]); ++i)
        if (speeds[i].speed == speed)
            shown = i;
    SendDlgItemMessageA(page, IDC_GNU_SPEED_LIST, CB_SETCURSEL, static_cast<WPARAM>(shown), 0);
}

void enableReported(HWND page) {
    bool on = PageBox(page, IDC_GNU_ENABLE_REPORTED);
    for (int id : {IDC_GNU_REPORTED_IP_LABEL, IDC_GNU_REPORTED_PORT_LABEL, IDC_GNU_REPORTED_IP,
                   IDC_GNU_REPORTED_PORT})
        EnablePageControl(page, id, on);
}

void showSettings(HWND page) {
    fillSpeedList(page);
    showSpeed(page, g_Settings.m_LocalSpeed.load());
    unsigned char reported[4];
    g_Settings.m_ReportedIP.Get(reported);
    char text[addressTextSize];
    IpToText(reported, text);
    SetDlgItemTextA(page, IDC_GNU_REPORTED_IP, text);
    ShowPageBox(page, IDC_GNU_ENABLE_REPORTED, g_Settings.m_EnableReported.load() != 0);
    enableReported(page);
    ShowPageNumber(page, IDC_GNU_LISTEN_PORT, g_Settings.m_ListenPort.load());
    ShowPageNumber(page, IDC_GNU_LOCAL_SPEED, g_Settings.m_LocalSpeed.load());
    ShowPageNumber(page, IDC_GNU_MAX_TTL, g_Settings.m_MaxTTLAllowed.load());
    ShowPageNumber(page, IDC_GNU_LOCAL_TTL, g_Settings.m_LocalTTL.load());
    ShowPageNumber(page, IDC_GNU_REPORTED_PORT, g_Settings.m_ReportedPort.load());
}

// Only a whole address replaces the stored one: a part above 255 cut to
// 8 bits would report another host's address. True when taken.
bool storeReportedAddress(pageReader& reader) {
    unsigned char kept[4];
    g_Settings.m_ReportedIP.Get(kept);
    char keptText[addressTextSize];
    IpToText(kept, keptText);
    std::string typed = reader.Text(IDC_GNU_REPORTED_IP, addressTextLimit);
    unsigned char reported[4];
    if (TextToIp(typed.c_str(), reported) == 0) {
        g_Settings.m_ReportedIP.Set(reported);
        return true;
    }
    reader.Refuse(IDC_GNU_REPORTED_IP,
                  fillPlaces(LanguageText(IDS_GNU_REPORTED_IP_REFUSED),
                             {reader.Label(IDC_GNU_REPORTED_IP), typed, keptText}),
                  keptText);
    return false;
}

// The switch's own text, for the reasons that name it.
std::string switchText(HWND page) {
    char box[128] = {};
    GetDlgItemTextA(page, IDC_GNU_ENABLE_REPORTED, box, sizeof box);
    return box;
}

// The switch is left off, told with its reason.
void keepReportingOff(HWND page, pageReader& reader, const std::string& reason) {
    reader.Note(reason);
    ShowPageBox(page, IDC_GNU_ENABLE_REPORTED, false);
    enableReported(page);
    g_Settings.m_EnableReported.store(0);
}

// Reporting goes on only with the address and port it is to report: on
// with a refused one, peers would be sent the kept address (0.0.0.0 until
// one is taken) instead of this node's own; an address no peer can dial
// (the shown 0.0.0.0, loopback) or port 0 is no better, whether typed,
// untouched, or kept from an older settings file. Off is always taken.
void storeReporting(HWND page, pageReader& reader, bool addressAndPortTaken) {
    bool wanted = PageBox(page, IDC_GNU_ENABLE_REPORTED);
    if (!wanted) {
        g_Settings.m_EnableReported.store(0);
        return;
    }
    if (!addressAndPortTaken && g_Settings.m_EnableReported.load() == 0) {
        keepReportingOff(page, reader, fillPlaces(LanguageText(IDS_GNU_REPORTING_STAYS_OFF), {switchText(page)}));
        return;
    }
    unsigned char reported[4];
    g_Settings.m_ReportedIP.Get(reported);
    std::uint16_t port = g_Settings.m_ReportedPort.load();
    if (!IsDialableAddress(reported) || port == 0) {
        char address[addressTextSize];
        IpToText(reported, address);
        keepReportingOff(page, reader,
                         fillPlaces(LanguageText(IDS_GNU_REPORTING_UNREACHABLE),
                                    {switchText(page), address, std::to_string(port)}));
        return;
    }
    g_Settings.m_EnableReported.store(1);
}

void store(HWND page) {
    pageReader reader = NewPageReader(page);
    // A refused port leaves the listener as it is; the same port twice
    // restarts nothing.
    std::uint16_t listening = g_Settings.m_ListenPort.load();
    if (StorePageNumber(reader, IDC_GNU_LISTEN_PORT, g_Settings.m_ListenPort, 1) &&
        g_Settings.m_ListenPort.load() != listening)
        ListenAgain();
    // The number beside the speed list decides the speed; the list only
    // shows its class.
    StorePageNumber(reader, IDC_GNU_LOCAL_SPEED, g_Settings.m_LocalSpeed);
    StorePageNumber(reader, IDC_GNU_MAX_TTL, g_Settings.m_MaxTTLAllowed);
    StorePageNumber(reader, IDC_GNU_LOCAL_TTL, g_Settings.m_LocalTTL);
    bool portTaken = StorePageNumber(reader, IDC_GNU_REPORTED_PORT, g_Settings.m_ReportedPort, 1);
    bool addressTaken = storeReportedAddress(reader);
    storeReporting(page, reader, portTaken && addressTaken);
    TellRefusals(page, reader);
}

}  // namespace

INT_PTR CALLBACK options_network_proc(HWND page, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        showSettings(page);
        return 1;
    case WM_COMMAND:
        if (wParam == pageOk || wParam == pageApply)
            store(page);
        else if (wParam == pageCancel)
            ShowStoredAgain(page);
        else if (wParam == IDC_GNU_ENABLE_REPORTED)
            enableReported(page);
        return 0;
    }
    return 0;
}

}  // namespace vesk::gnutella
