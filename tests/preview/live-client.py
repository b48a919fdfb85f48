#!/usr/bin/python3
"""A loopback client that does to the live preview server what a hostile local program would,
from a process of its own (so that its sockets and buffers are not counted against the program).

    live-client.py idle PORT COUNT          opens COUNT connections that send nothing; prints
                                            "connected N closed M" (M: closed by the server
                                            within a second), holds them until its input closes
    live-client.py header PORT BYTES        a GET whose one header is BYTES long
    live-client.py body PORT BYTES TARGET   a POST of BYTES to TARGET
Both of the last print "sent N closed C reply FIRST-LINE" (C: 1 when the server closed the
connection before everything was sent).
"""
import resource, select, socket, sys, time

mode, port = sys.argv[1], int(sys.argv[2])

if mode == 'idle':
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    resource.setrlimit(resource.RLIMIT_NOFILE, (hard, hard))
    count = int(sys.argv[3])
    socks = []
    for _ in range(count):
        s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        s.setblocking(False)
        s.connect_ex(('127.0.0.1', port))
        socks.append(s)
    # poll, not select: the descriptors go past 1024.
    pending = {s.fileno(): s for s in socks}
    poller = select.poll()
    for fd in pending:
        poller.register(fd, select.POLLOUT)
    deadline, connected = time.monotonic() + 5, []
    while pending and time.monotonic() < deadline:
        for fd, _ in poller.poll(200):
            s = pending.pop(fd)
            poller.unregister(fd)
            if s.getsockopt(socket.SOL_SOCKET, socket.SO_ERROR) == 0:
                connected.append(s)
    # Of those, the ones the server closed at once: readable, with nothing to read. Counted
    # until no more close for a second (the server takes them as fast as it can).
    open_ones, closed, last_change = list(connected), 0, time.monotonic()
    while open_ones and time.monotonic() - last_change < 1 and time.monotonic() < deadline + 5:
        time.sleep(0.1)
        for s in list(open_ones):
            try:
                gone = s.recv(1) == b''
            except BlockingIOError:
                gone = False
            except OSError:
                gone = True
            if gone:
                open_ones.remove(s)
                closed += 1
                last_change = time.monotonic()
    print('connected', len(connected), 'closed', closed, flush=True)
    sys.stdin.read()
    for s in socks:
        s.close()
    sys.exit(0)

total = int(sys.argv[3])
s = socket.create_connection(('127.0.0.1', port), timeout=20)
host = b'Host: 127.0.0.1:%d\r\n' % port
if mode == 'header':
    head, tail = b'GET /x HTTP/1.1\r\n' + host + b'X-Big: ', b'\r\n\r\n'
else:
    target = sys.argv[4].encode()
    head, tail = b'POST ' + target + b' HTTP/1.1\r\n' + host + b'Content-Length: %d\r\n\r\n' % total, b''
sent, closed = 0, 0
chunk = b'a' * 65536
try:
    s.sendall(head)
    while sent < total:
        n = s.send(chunk[:min(len(chunk), total - sent)])
        sent += n
    s.sendall(tail)
except OSError:
    closed = 1
reply = b''
try:
    while True:
        data = s.recv(65536)
        if not data:
            break
        reply += data
except OSError:
    pass
first = reply.split(b'\r\n', 1)[0].decode('latin-1') if reply else '-'
print('sent', sent, 'closed', closed, 'reply', first, flush=True)
