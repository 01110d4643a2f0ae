// The module's listening descriptor: made and listening at start-up,
// closed at unload.
#pragma once

#include <cstddef>
#include <string>

#include "vesk/net.h"

namespace vesk::gnutella {

// A new "vesk::net::tcp" descriptor of the network service with the
// module's entity, one reference held by the caller; null without one.
net::ITCPDescriptor* NewTcpDescriptor();

// Makes the listening descriptor ("vesk::net::tcp"), listens on
// Gnutella_ListenPort and keeps the listener's local address as this node's
// own. 0, or -1 when no descriptor could be made. A descriptor made by an
// earlier call is closed first.
int InitNetwork();

// Closes the listening descriptor and forgets it.
void CloseListener();

// Closes the listening descriptor and keeps it, so that the listener thread
// listens again at its next turn, on Gnutella_ListenPort as it is then (the
// network page's port change), also while a refused port waits for its
// retry. Nothing without a listener.
void ListenAgain();

// Accepted connections that may wait for their first bytes at once: one
// more is closed as it comes, so that silent peers cannot pile up records,
// rows and sockets (each ends after acceptedSilenceMs, inactiveHosts.h).
constexpr std::size_t acceptedWaitingLimit = 16;
// Of those, what one address may hold: a peer that opens connections and
// trickles its texts leaves the other slots to everyone else.
constexpr std::size_t acceptedWaitingPerAddress = 4;

// Connections the listener takes from its queue in one turn: every one that
// waits, up to this. Taken one a turn, a peer that reconnects in a tight
// loop filled the queue with connections it had given up, and another
// address's waited behind them for as many turns (half a minute and more).
constexpr std::size_t acceptsPerTurn = 64;

// How long a port the system refused waits before it is listened on again.
constexpr unsigned long listenRetryMs = 5000;

// The listener step (listener thread, every turn): listens again after the
// listener closed (and takes the node's address again); a port the system
// refuses (another program holds it) is tried again every
// listenRetryMs, told once in the log and at each try in the status bar,
// and its taking after all is told too. It serves the newcomers held
// (newcomers.h), then takes every waiting connection, up to
// acceptsPerTurn: each is closed at once while the node is offline (the
// newcomers too); entered when fewer than acceptedWaitingLimit accepted
// connections wait for their first text and fewer than
// acceptedWaitingPerAddress of them come from its address; else admitted
// as a newcomer. 0, or -1 without a listener or when a link could not be
// made.
int AcceptIncoming();

// Enters the accepted connection (the caller's reference) into
// g_InactiveHostList as an accepted link counted as being connected, its
// activity time now, with the bytes it already sent, which its first step
// reads. 0, or -1 when the link could not be made (the connection is
// closed).
int EnterAcceptedLink(net::ITCPDescriptor* accepted, std::string firstBytes);

}  // namespace vesk::gnutella
