"""A private SMTP server for the mail tests, over TLS on 127.0.0.1.

Logins are checked against one user and password; every message received is
parsed with Python's email package and written into the output folder as
NNNN.txt (one "key=value" per line, values escaped) with its attachments as
NNNN-K.bin and the raw bytes as NNNN.eml. Prints READY once it listens and
stops when its standard input closes.

On cue it misbehaves: it refuses a recipient or every message's data, offers
one login mechanism only, or reads what the client sends at a trickle (a TCP
relay in front of the server that passes so many bytes a second on).
"""
import argparse
import asyncio
import email
import email.policy
import os
import socket
import ssl
import sys
import threading

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword


def escape(value):
    out = []
    for ch in str(value):
        if ch == "\\":
            out.append("\\\\")
        elif ch == "\r":
            out.append("\\r")
        elif ch == "\n":
            out.append("\\n")
        elif ord(ch) < 0x20 or ord(ch) == 0x7F:
            out.append("\\x%02x" % ord(ch))
        else:
            out.append(ch)
    return "".join(out)


class Recorder:
    def __init__(self, folder, stall, refuse_rcpt, refuse_data):
        self.folder = folder
        self.stall = stall
        self.refuse_rcpt = refuse_rcpt
        self.refuse_data = refuse_data
        self.count = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if self.refuse_rcpt and self.refuse_rcpt in address:
            return "550 5.1.1 mailbox unavailable"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        if self.refuse_data:
            return "554 5.6.0 message refused"
        self.count += 1
        base = os.path.join(self.folder, "%04d" % self.count)
        raw = envelope.original_content or envelope.content
        lines = [("mail_from", envelope.mail_from)]
        lines += [("rcpt", r) for r in envelope.rcpt_tos]
        lines.append(("authenticated", "1" if session.authenticated else "0"))
        login = getattr(session.auth_data, "login", b"") or b""
        lines.append(("auth_user", login.decode()))
        msg = email.message_from_bytes(raw, policy=email.policy.default)
        lines += [("header", name) for name in msg.keys()]
        for key in ("From", "To", "Cc", "Subject", "Date", "Message-ID"):
            if msg[key] is not None:
                lines.append((key.lower(), str(msg[key])))
        lines.append(("defects", str(len(msg.defects) + sum(len(p.defects) for p in msg.walk()))))
        k = 0
        for part in msg.walk():
            if part.is_multipart():
                continue
            if part.get_content_disposition() == "attachment":
                k += 1
                path = "%s-%d.bin" % (base, k)
                with open(path, "wb") as f:
                    f.write(part.get_payload(decode=True))
                lines.append(("attachment_name", part.get_filename()))
                lines.append(("attachment_type", part.get_content_type()))
                lines.append(("attachment_file", path))
            else:
                lines.append(("text_charset", part.get_content_charset()))
                lines.append(("text_encoding", part.get("Content-Transfer-Encoding", "")))
                lines.append(("text", part.get_content()))
        with open(base + ".eml", "wb") as f:
            f.write(raw)
        with open(base + ".tmp", "w", encoding="utf-8") as f:
            f.write("".join("%s=%s\n" % (key, escape(v)) for key, v in lines))
        os.rename(base + ".tmp", base + ".txt")
        if self.stall:
            await asyncio.sleep(self.stall)
        return "250 OK"


async def trickle_relay(listen, target_port, rate):
    """Passes the client's bytes on to the server at `rate` bytes a second."""
    chunk = max(1, rate // 20)

    async def relay(src, dst, slow):
        try:
            while True:
                data = await src.read(chunk if slow else 65536)
                if not data:
                    break
                dst.write(data)
                await dst.drain()
                if slow:
                    await asyncio.sleep(len(data) / rate)
        except (ConnectionError, OSError):
            pass
        finally:
            dst.close()

    async def handle(reader, writer):
        up_reader, up_writer = await asyncio.open_connection("127.0.0.1", target_port)
        await asyncio.gather(relay(reader, up_writer, True), relay(up_reader, writer, False))

    # Small segments and buffers: the client cannot park the message in the
    # kernel and must send it as slowly as it is read.
    listen.setsockopt(socket.IPPROTO_TCP, socket.TCP_MAXSEG, 536)
    listen.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
    server = await asyncio.start_server(handle, sock=listen, limit=chunk)
    async with server:
        await server.serve_forever()


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--port", type=int, required=True)
    p.add_argument("--cert", required=True)
    p.add_argument("--key", required=True)
    p.add_argument("--user", required=True)
    p.add_argument("--password", required=True)
    p.add_argument("--out", required=True)
    p.add_argument("--stall", type=float, default=0)
    p.add_argument("--starttls", action="store_true")
    p.add_argument("--auth-only", default="")
    p.add_argument("--refuse-rcpt", default="")
    p.add_argument("--refuse-data", action="store_true")
    p.add_argument("--trickle", type=int, default=0)
    a = p.parse_args()

    def authenticator(server, session, envelope, mechanism, auth_data):
        # Byte for byte: the login carries UTF-8 (RFC 4616).
        if isinstance(auth_data, LoginPassword) and auth_data.login == os.fsencode(a.user) \
                and auth_data.password == os.fsencode(a.password):
            return AuthResult(success=True, auth_data=auth_data)
        # Not handled: the server answers the refusal itself.
        return AuthResult(success=False, handled=False)

    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(a.cert, a.key)
    tls = {"tls_context": context, "require_starttls": True} if a.starttls else {"ssl_context": context}
    if a.auth_only:
        tls["auth_exclude_mechanism"] = [m for m in ("LOGIN", "PLAIN") if m != a.auth_only]
    listen = None
    port = a.port
    if a.trickle:
        listen = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        listen.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        listen.bind(("127.0.0.1", a.port))
        probe = socket.socket()
        probe.bind(("127.0.0.1", 0))
        port = probe.getsockname()[1]
        probe.close()
    handler = Recorder(a.out, a.stall, a.refuse_rcpt, a.refuse_data)
    controller = Controller(handler, hostname="127.0.0.1", port=port,
                            auth_required=True, auth_require_tls=False, authenticator=authenticator, **tls)
    controller.start()
    if listen is not None:
        loop = asyncio.new_event_loop()
        threading.Thread(target=loop.run_forever, daemon=True).start()
        asyncio.run_coroutine_threadsafe(trickle_relay(listen, port, a.trickle), loop)
    print("READY", flush=True)
    sys.stdin.read()
    controller.stop()


if __name__ == "__main__":
    main()
