// Connections a peer opened while every slot for those waiting for their
// first text was taken. A newcomer whose first text came whole with it is
// entered at once, taking no slot; one whose text has not come whole is
// held a moment, with no record and no row (its descriptor and the bytes
// it sent), and entered once its text is whole, or closed. So silent or
// half-spoken holders of the slots keep out no peer that speaks at once,
// and cost little while they flood.
#pragma once

#include <cstddef>
#include <cstdint>

#include "vesk/net.h"

namespace vesk::gnutella {

// Newcomers held at once, and of them from one address: one more from an
// address that holds its share is closed at once, unread, and one more
// when all are held closes the oldest held.
constexpr std::size_t heldNewcomersLimit = 64;
constexpr std::size_t heldNewcomersPerAddress = 8;
// How long one is held for its first text: a peer's text follows its
// connection at once, but a busy machine or a lost segment delays it.
constexpr std::uint32_t newcomerGraceMs = 1000;

// Listener thread. Takes over an accepted connection (the caller's
// reference) that found no waiting slot, from the dotted address: closed
// unread when its address holds its share; else what it brought is read,
// and it is entered as an accepted link (EnterAcceptedLink, its bytes with
// it) when its first text is whole or can be judged at once, closed when
// it is past its bound, held otherwise. 0, or -1 when a link could not be
// made.
int AdmitNewcomer(net::ITCPDescriptor* accepted, const char* address);

// Listener thread, every turn: each held newcomer whose first text came
// whole is entered; one whose peer ended, or past its grace, is closed.
// 0, or -1 when a link could not be made.
int ServiceNewcomers();

// Closes every held newcomer (offline, stopping, unload). Any thread.
void CloseNewcomers();

// Newcomers held now, of all and from one address.
std::size_t HeldNewcomers();
std::size_t HeldNewcomersFrom(const char* address);

}  // namespace vesk::gnutella
