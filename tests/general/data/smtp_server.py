"""The mail server of the tests: aiosmtpd on 127.0.0.1:<port>, started by the test.

Usage: smtp_server.py PORT FOLDER [CERT KEY]. With a certificate and key the server requires STARTTLS before
anything else. Logins: user "ali", password "gizli". The recipient "ret@ornek.com"
is refused. Every accepted message is written to FOLDER as msg-N.eml (the data as received) and msg-N.json
(the envelope, the login and the message read back by Python's email package). Prints READY once it listens
and stops when its standard input closes.
"""
import base64
import email
import email.policy
import json
import os
import ssl
import sys

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult, LoginPassword


class Handler:
    def __init__(self, folder):
        self.folder = folder
        self.count = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.lower() == "ret@ornek.com":
            return "550 5.1.1 Alici reddedildi"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        stem = os.path.join(self.folder, "msg-%d" % self.count)
        raw = envelope.original_content
        msg = email.message_from_bytes(raw, policy=email.policy.default)
        parts = []
        attachments = []
        plain = html = None
        for part in msg.walk():
            parts.append(part.get("Content-Type", "").replace("\r\n", "").replace("\n", ""))
            if part.get_content_disposition() == "attachment":
                attachments.append({"name": part.get_filename(),
                                    "data": base64.b64encode(part.get_payload(decode=True)).decode()})
            elif part.get_content_type() == "text/plain":
                plain = part.get_content()
            elif part.get_content_type() == "text/html":
                html = part.get_content()
        login = session.auth_data.login.decode() if isinstance(session.auth_data, LoginPassword) else ""
        summary = {
            "mail_from": envelope.mail_from,
            "rcpt_tos": envelope.rcpt_tos,
            "login": login,
            "from": str(msg["From"]),
            "to": str(msg["To"]),
            "reply_to": str(msg["Reply-To"]),
            "subject": str(msg["Subject"]),
            "parts": parts,
            "plain": plain,
            "html": html,
            "attachments": attachments,
        }
        with open(stem + ".eml", "wb") as f:
            f.write(raw)
        with open(stem + ".json", "w", encoding="utf-8") as f:
            json.dump(summary, f, ensure_ascii=False)
        return "250 Message accepted"


def authenticate(server, session, envelope, mechanism, auth_data):
    if isinstance(auth_data, LoginPassword) and auth_data.login == b"ali" and auth_data.password == b"gizli":
        return AuthResult(success=True, auth_data=auth_data)
    return AuthResult(success=False, handled=False)


def main():
    port, folder = int(sys.argv[1]), sys.argv[2]
    tls = {}
    if len(sys.argv) > 4:
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(sys.argv[3], sys.argv[4])
        tls = {"tls_context": context, "require_starttls": True}
    controller = Controller(Handler(folder), hostname="127.0.0.1", port=port, authenticator=authenticate,
                            auth_require_tls=bool(tls), **tls)
    controller.start()
    print("READY", flush=True)
    sys.stdin.read()
    controller.stop()


if __name__ == "__main__":
    main()
