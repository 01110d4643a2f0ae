#!/usr/bin/python3
# The flooders and the requester of bench/listenerFloods.sh, run on the
# flooders' host. One phase per run; prints its figures and whether it
# holds against its goal. Standard library only.
#   listenerFloods.py <control|A|B|C> <target> <port> <path> <shared file>
#                     <requester address> <new address> <first flood address>
# <path> is the request's "/get/<index>/<name>"; the flood addresses are
# the first flood address and the 49 after it.
import errno
import random
import selectors
import socket
import sys
import threading
import time

phase, target, port, path, shared, requester, fresh, first = sys.argv[1:9]
port = int(port)
expected = open(shared, "rb").read()[100:200]
request = f"GET {path} HTTP/1.1\r\nRange: bytes=100-199\r\n\r\n".encode()
floodAddresses = [f"{first.rsplit('.', 1)[0]}.{int(first.rsplit('.', 1)[1]) + i}" for i in range(50)]
# What B's and C's thirds send: nothing, half a request, half a connect.
halves = [b"", b"GET /get/1/x HTTP/1.0\r\nUser-Ag", b"GNUTELLA CONNECT/0.6\r\nUser-Agent: x"]


def ask(source, limit):
    """One range request from source; True only for exactly bytes 100..199."""
    deadline = time.monotonic() + limit
    got = b""
    try:
        with socket.socket() as s:
            s.bind((source, 0))
            s.settimeout(limit)
            s.connect((target, port))
            s.sendall(request)
            while True:
                left = deadline - time.monotonic()
                if left <= 0:
                    break
                s.settimeout(left)
                piece = s.recv(4096)
                if not piece:
                    break
                got += piece
                head, sep, body = got.partition(b"\r\n\r\n")
                # The answer keeps its connection: stop once the promised
                # length came.
                length = [line.split(b":", 1)[1] for line in head.split(b"\r\n")
                          if line.lower().startswith(b"content-length:")]
                if sep and length and len(body) >= int(length[0]):
                    break
    except OSError:
        pass
    head, sep, body = got.partition(b"\r\n\r\n")
    return bool(sep) and body == expected


class Requester(threading.Thread):
    """A new request every 0.25 s from 0.5 s (the flood has filled the
    client's slots by then) to 25 s, each given 2.5 s on a thread of its own
    so that one left hanging does not delay the next. The flood runs until
    the last has its answer, so that no request is answered for the flood
    having ended."""

    def __init__(self):
        super().__init__()
        self.answered = 0
        self.lock = threading.Lock()
        self.sent = int((25 - 0.5) / 0.25)

    def one(self):
        if ask(requester, 2.5):
            with self.lock:
                self.answered += 1

    def run(self):
        start = time.monotonic() + 0.5
        asking = []
        for i in range(self.sent):
            time.sleep(max(0.0, start + 0.25 * i - time.monotonic()))
            asking.append(threading.Thread(target=self.one))
            asking[-1].start()
        for t in asking:
            t.join()


def flood(addresses, perAddress, done, rate, hold):
    """Keeps perAddress connections open from each address until done().
    One is opened again the moment it ends: closed by the client, closed by
    the flooder after hold() seconds from its opening (a plain close, as a
    peer that gives up does; a reset would spare the client most of its
    work), or without hold a connect not done in 3 s (a full listen queue
    drops it). At most rate opens a second, also a refused port's. Non-
    blocking throughout: a full queue never stalls the others. Returns the
    connections opened and of those the established."""
    sel = selectors.DefaultSelector()
    # A slot: its address and what it sends once connected.
    slots = [(a, halves[i % 3] if hold else b"") for i, a in enumerate(addresses) for _ in range(perAddress)]
    waiting = list(slots)  # to be opened, oldest first
    live = {}  # socket -> [slot, when the flooder closes it, connected]
    opened = established = 0
    budget, last = 0.0, time.monotonic()

    def drop(s):
        slot = live.pop(s)[0]
        sel.unregister(s)
        s.close()
        waiting.append(slot)

    while not done():
        now = time.monotonic()
        budget = min(budget + (now - last) * rate, rate / 20)  # bursts of 50 ms at most
        last = now
        while waiting and budget >= 1:
            budget -= 1
            slot = waiting.pop(0)
            s = socket.socket()
            s.setblocking(False)
            try:
                s.bind((slot[0], 0))
                opened += 1
                if s.connect_ex((target, port)) not in (0, errno.EINPROGRESS):
                    raise OSError
            except OSError:
                s.close()
                waiting.append(slot)
                continue
            live[s] = [slot, now + (hold() if hold else 3.0), False]
            sel.register(s, selectors.EVENT_WRITE)
        for key, _ in sel.select(0.005):
            s = key.fileobj
            entry = live[s]
            if entry[2]:
                # Anything the client says is followed by its close.
                try:
                    if s.recv(4096):
                        continue
                except OSError:
                    pass
                drop(s)
                continue
            if s.getsockopt(socket.SOL_SOCKET, socket.SO_ERROR):
                drop(s)
                continue
            entry[2] = True
            established += 1
            if not hold:
                entry[1] = float("inf")  # kept until the client ends it
            try:
                s.send(entry[0][1])
            except OSError:
                drop(s)
                continue
            sel.modify(s, selectors.EVENT_READ)
        now = time.monotonic()
        for s in [s for s, e in live.items() if e[1] <= now]:
            drop(s)
    for s in list(live):
        sel.unregister(s)
        s.close()
    return opened, established


def newAddress():
    """One request from an address the client has not seen, given 5 s, as
    soon as the flood has ended: printed with the seconds it took."""
    start = time.monotonic()
    ok = ask(fresh, 5)
    took = time.monotonic() - start
    if ok:
        seen = f"answered in {took:.2f} s"
    elif took < 4.9:
        seen = f"closed unanswered after {took:.2f} s"
    else:
        seen = "not answered within 5 s"
    print(f"  new address after the flood: {seen}   goal: answered within 5 s: {verdict(ok)}")


def verdict(ok):
    return "holds" if ok else "does not hold"


def served(sent, answered, goal):
    ok = answered >= goal * sent
    print(f"  requester: served {answered} of {sent} ({100 * answered / max(sent, 1):.0f}%)"
          f"   goal: at least {goal:.0%}: {verdict(ok)}")


def floodWithRequester(*args):
    r = Requester()
    r.start()
    start = time.monotonic()
    opened, established = flood(args[0], args[1], lambda: not r.is_alive(), *args[2:])
    print(f"  flood opened {opened} connections ({established} established) in {time.monotonic() - start:.1f} s")
    served(r.sent, r.answered, 0.9)


def until(seconds):
    end = time.monotonic() + seconds
    return lambda: time.monotonic() >= end


if phase == "control":
    print("control, no flood:")
    ok = ask(requester, 2.5)
    print(f"  requester: served {int(ok)} of 1   goal: answered: {verdict(ok)}")
elif phase == "A":
    print("A: 4 addresses x 4 silent connections, re-opened as the client closes them, while 25 s of requests run:")
    floodWithRequester(floodAddresses[:4], 4, 1000, None)
elif phase == "B":
    print("B: 50 addresses x 1 connection closed after 0-0.5 s (silent, half a request, half a connect), "
          "at most 200 new/s, while 25 s of requests run:")
    floodWithRequester(floodAddresses, 1, 200, lambda: random.uniform(0, 0.5))
    newAddress()
elif phase == "C":
    print("C: 50 addresses x 4 connections of B's churn, at most 600 new/s, 10 s, no requester:")
    opened, established = flood(floodAddresses, 4, until(10), 600, lambda: random.uniform(0, 0.5))
    print(f"  flood opened {opened} connections ({established} established)")
    newAddress()
else:
    sys.exit(f"unknown phase {phase}")
