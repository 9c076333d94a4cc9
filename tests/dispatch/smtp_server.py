"""A private SMTP server for the mail tests, over TLS on 127.0.0.1.

Logins are checked against one user and password; every message received is
parsed with Python's email package and written into the output folder as
NNNN.txt (one "key=value" per line, values escaped) with its attachments as
NNNN-K.bin and the raw bytes as NNNN.eml. Prints READY once it listens and
stops when its standard input closes.
"""
import argparse
import asyncio
import email
import email.policy
import os
import ssl
import sys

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
    def __init__(self, folder, stall):
        self.folder = folder
        self.stall = stall
        self.count = 0

    async def handle_DATA(self, server, session, envelope):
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
    a = p.parse_args()

    def authenticator(server, session, envelope, mechanism, auth_data):
        if isinstance(auth_data, LoginPassword) and auth_data.login.decode() == a.user \
                and auth_data.password.decode() == a.password:
            return AuthResult(success=True, auth_data=auth_data)
        # Not handled: the server answers the refusal itself.
        return AuthResult(success=False, handled=False)

    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(a.cert, a.key)
    tls = {"tls_context": context, "require_starttls": True} if a.starttls else {"ssl_context": context}
    controller = Controller(Recorder(a.out, a.stall), hostname="127.0.0.1", port=a.port,
                            auth_required=True, auth_require_tls=False, authenticator=authenticator, **tls)
    controller.start()
    print("READY", flush=True)
    sys.stdin.read()
    controller.stop()


if __name__ == "__main__":
    main()
