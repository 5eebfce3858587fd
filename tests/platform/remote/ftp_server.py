# Loopback FTP server for the channel tests:
#   ftp_server.py ROOT [--stall-file=NAME] [--stall-listing] [--hold-file=NAME=FLAG] [--listing-body=FILE]
#                 [--sent-log=FILE] [EXTRA_NAME ...]
# Serves ROOT anonymously on 127.0.0.1, a free port, printed as the first line of output.
# Extra names are added to every folder listing (to feed the client hostile names).
# A stall sends the first 10 bytes of the file NAME (or of a listing) and then hangs for good,
# as a server that stops answering. A hold sends the first 10 bytes of the file NAME, makes the
# file FLAG.held and waits (at most a minute) until the file FLAG is there before it sends the rest.
# --listing-body answers every folder listing with the bytes of FILE (a broken server's garbage
# or HTML page). --sent-log appends "NAME BYTES" to FILE for every file sent, when the transfer
# ends: how much of it the server sent before the client took it or cut it off.
import os
import sys
import time
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.filesystems import AbstractedFS
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer
import logging

root = sys.argv[1]
stall_file = None
stall_listing = False
hold_file = None
hold_flag = None
listing_body = None
sent_log = None
extra = []
for arg in sys.argv[2:]:
    if arg.startswith("--stall-file="):
        stall_file = arg[len("--stall-file="):]
    elif arg.startswith("--hold-file="):
        hold_file, hold_flag = arg[len("--hold-file="):].split("=", 1)
    elif arg == "--stall-listing":
        stall_listing = True
    elif arg.startswith("--sent-log="):
        sent_log = arg[len("--sent-log="):]
    elif arg.startswith("--listing-body="):
        with open(arg[len("--listing-body="):], "rb") as f:
            listing_body = f.read()
    else:
        extra.append(arg)


class StallingFile:
    def __init__(self, f):
        self.f = f
        self.name = f.name
        self.closed = False
        self.sent = False

    def read(self, n=-1):
        if self.sent:
            time.sleep(3600)
        self.sent = True
        return self.f.read(10)

    def seek(self, *a):
        return self.f.seek(*a)

    def close(self):
        self.closed = True
        self.f.close()


class HoldingFile(StallingFile):
    def read(self, n=-1):
        if not self.sent:
            self.sent = True
            open(hold_flag + ".held", "w").close()
            return self.f.read(10)
        deadline = time.time() + 60
        while not os.path.exists(hold_flag) and time.time() < deadline:
            time.sleep(0.02)
        return self.f.read(n)


class CountingFile:
    def __init__(self, f):
        self.f = f
        self.name = f.name
        self.closed = False
        self.sent = 0

    def read(self, n=-1):
        b = self.f.read(n)
        self.sent += len(b)
        return b

    def seek(self, *a):
        return self.f.seek(*a)

    def close(self):
        if self.closed:
            return
        self.closed = True
        self.f.close()
        with open(sent_log, "a") as log:
            log.write("%s %d\n" % (os.path.basename(self.name), self.sent))


class ListingFS(AbstractedFS):
    def listdir(self, path):
        return super().listdir(path) + extra

    def open(self, filename, mode):
        f = super().open(filename, mode)
        if stall_file is not None and filename.endswith("/" + stall_file) and "r" in mode:
            return StallingFile(f)
        if hold_file is not None and filename.endswith("/" + hold_file) and "r" in mode:
            return HoldingFile(f)
        if sent_log is not None and "r" in mode:
            return CountingFile(f)
        return f

    def format_mlsx(self, basedir, listing, perms, facts, ignore_err=True):
        if stall_listing:
            yield b"type=file;"
            time.sleep(3600)
        if listing_body is not None:
            yield listing_body
            return
        real = [n for n in listing if n not in extra]
        yield from super().format_mlsx(basedir, real, perms, facts, ignore_err)
        for n in extra:
            yield ("type=file;size=1; %s\r\n" % n).encode("utf8")


logging.basicConfig(level=logging.ERROR)
auth = DummyAuthorizer()
auth.add_anonymous(root)
handler = FTPHandler
handler.authorizer = auth
handler.abstracted_fs = ListingFS
handler.encoding = "utf8"
handler.use_sendfile = False
server = FTPServer(("127.0.0.1", 0), handler)
print(server.address[1], flush=True)
server.serve_forever()
