// Connections a peer opened, judged first by what came with them. One whose
// first text came whole is entered at once; while every slot for those
// waiting for their first text is taken, one whose text has not come whole
// is held a moment, with no record and no row (its descriptor and the
// bytes it sent), and entered once its text is whole, or closed. So silent
// or half-spoken holders of the slots keep out no peer that speaks at
// once, and cost little while they flood.
#pragma once

#include <cstddef>
#include <cstdint>

#include "vesk/net.h"

namespace vesk::gnutella {

// Newcomers held at once: one more when all are held closes the oldest.
constexpr std::size_t heldNewcomersLimit = 64;
// Newcomers read from one address within newcomerGraceMs while no slot is
// free or a flood comes: one more from it is closed at once, unread, as
// reading a connection costs as much again as taking it; so a flood from
// a few addresses costs little more than its accepts and closes, and
// never pushes out others' newcomers.
constexpr std::size_t newcomersReadPerAddress = 8;
// How long one is held for its first text: a peer's text follows its
// connection at once, but a busy machine or a lost segment delays it.
constexpr std::uint32_t newcomerGraceMs = 1000;

// Listener thread. Takes over an accepted connection (the caller's
// reference) from the dotted address; slotFree: fewer than the bounds of
// those waiting for their first text wait (network.h); flooded: the
// listener takes more than those bounds in one turn. What it brought is
// read first (unless no slot is free or a flood comes, and its address had
// its share read: then it is closed unread), so that one whose peer gave
// up already, or whose text is past its bound, is closed with no record or
// row. It is entered as an accepted link (EnterAcceptedLink, its bytes
// with it) when a slot is free or its first text is whole or can be judged
// at once, and held otherwise. 0, or -1 when a link could not be made.
int AdmitNewcomer(net::ITCPDescriptor* accepted, const char* address, bool slotFree, bool flooded);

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
