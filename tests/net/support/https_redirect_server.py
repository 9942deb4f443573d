#!/usr/bin/env python3
# An HTTPS server on 127.0.0.1 for the redirect tests: it answers every GET with a 302 to LOCATION.
#
#   https_redirect_server.py CERT KEY LOCATION PARENT_PID
#
# The first line on standard output is "LISTENING <port>". It stops by itself once process PARENT_PID
# is gone, and after ten minutes in any case, so a test that dies leaves nothing running.

import http.server
import os
import ssl
import sys
import threading
import time

cert, key, location, parent_pid = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])


class Redirect(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        self.send_response(302)
        self.send_header('Location', location)
        self.send_header('Content-Length', '0')
        self.end_headers()

    def log_message(self, *args):
        pass


server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), Redirect)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(cert, key)
server.socket = context.wrap_socket(server.socket, server_side=True)


def watch_parent():
    deadline = time.monotonic() + 600
    while time.monotonic() < deadline:
        try:
            os.kill(parent_pid, 0)
        except OSError:
            break
        time.sleep(0.5)
    os._exit(0)


threading.Thread(target=watch_parent, daemon=True).start()
print('LISTENING', server.server_address[1], flush=True)
server.serve_forever()
