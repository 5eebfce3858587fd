# Loopback FTP server for the channel tests: ftp_server.py ROOT [EXTRA_NAME ...]
# Serves ROOT anonymously on 127.0.0.1, a free port, printed as the first line of output.
# Extra names are added to every folder listing (to feed the client hostile names).
import sys
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.filesystems import AbstractedFS
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer
import logging

root = sys.argv[1]
extra = sys.argv[2:]


class ListingFS(AbstractedFS):
    def listdir(self, path):
        return super().listdir(path) + extra

    def format_mlsx(self, basedir, listing, perms, facts, ignore_err=True):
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
server = FTPServer(("127.0.0.1", 0), handler)
print(server.address[1], flush=True)
server.serve_forever()
