# Loopback HTTPS server for the channel tests: https_server.py ROOT CERT KEY [--listing-body=FILE]
# A folder address answers with its file names, one a line (the channel's https listing);
# a file address with the file. Port printed as the first line of output. --listing-body answers
# every folder address with the bytes of FILE under status 200 (a broken server's garbage or
# HTML page).
import http.server
import os
import ssl
import sys
import urllib.parse

root, cert, key = sys.argv[1:4]
listing_body = None
for arg in sys.argv[4:]:
    if arg.startswith("--listing-body="):
        with open(arg[len("--listing-body="):], "rb") as f:
            listing_body = f.read()


class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def do_GET(self):
        path = os.path.join(root, urllib.parse.unquote(self.path).lstrip("/"))
        if os.path.isdir(path) and listing_body is not None:
            body = listing_body
        elif os.path.isdir(path):
            names = sorted(n for n in os.listdir(path) if os.path.isfile(os.path.join(path, n)))
            body = "".join(n + "\r\n" for n in names).encode("utf8")
        elif os.path.isfile(path):
            with open(path, "rb") as f:
                body = f.read()
        else:
            self.send_error(404)
            return
        self.send_response(200)
        self.send_header("Content-Type", "text/plain; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)


server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(cert, key)
server.socket = context.wrap_socket(server.socket, server_side=True)
print(server.server_address[1], flush=True)
server.serve_forever()
