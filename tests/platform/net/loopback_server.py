# Serves one folder over HTTP or HTTPS on 127.0.0.1 for the download tests.
# usage: loopback_server.py ROOT PORTFILE [CERT KEY]
# The chosen port is written to PORTFILE (atomically) once the server listens.
# Three path prefixes change the answer: /lower/NAME serves NAME with lower-case
# header names; /to-http/NAME redirects to the same server's NAME over plain http;
# /to-localhost/NAME redirects to it over https by the host name "localhost".
import http.server
import os
import ssl
import sys

root, portfile = sys.argv[1], sys.argv[2]
cert = sys.argv[3] if len(sys.argv) > 3 else ""
key = sys.argv[4] if len(sys.argv) > 4 else ""


class Handler(http.server.SimpleHTTPRequestHandler):
    def __init__(self, *args, **kwargs):
        super().__init__(*args, directory=root, **kwargs)

    def log_message(self, *args):
        pass

    def send_header(self, keyword, value):
        if self.path.startswith("/lower/"):
            keyword = keyword.lower()
        super().send_header(keyword, value)

    def translate_path(self, path):
        if path.startswith("/lower/"):
            path = path[len("/lower"):]
        return super().translate_path(path)

    # the redirecting prefixes and where they send NAME (port, NAME)
    REDIRECTS = {"/to-http/": "http://127.0.0.1:%d/%s", "/to-localhost/": "https://localhost:%d/%s"}

    def send_head(self):
        for prefix, target in self.REDIRECTS.items():
            if self.path.startswith(prefix):
                self.send_response(302)
                port = self.server.server_address[1]
                self.send_header("Location", target % (port, self.path[len(prefix):]))
                self.send_header("Content-Length", "0")
                self.end_headers()
                return None
        return super().send_head()


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
if cert:
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
with open(portfile + ".tmp", "w") as f:
    f.write(str(server.server_address[1]))
os.rename(portfile + ".tmp", portfile)
server.serve_forever()
