#!/usr/bin/env python3
"""A small HTTP server for the download manager's tests, on 127.0.0.1 at a free port (printed
as the first line of standard output). With CERT and KEY as arguments it speaks https.

  /file/N[.ext] N bytes, byte i = (i * 31) % 251, with Content-Length
  /drop/N       announces N bytes, sends half of them and closes the connection
  /slow/N       announces N bytes and sends 1000 of them every tenth of a second
  /unsized/N    N bytes of /file/N with no Content-Length, ended by closing the connection
  /redirect?to=URL  302 to URL
  /headers      the request's headers as the body, one "Name: value" a line
  anything else 404
"""
import http.server
import socketserver
import ssl
import sys
import time
import urllib.parse


def body(n):
    return bytes((i * 31) % 251 for i in range(n))


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def start(self, n):
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Length", str(n))
        self.end_headers()

    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        parts = url.path.strip("/").split("/")
        try:
            if parts[0] == "headers":
                data = "".join(f"{k}: {v}\n" for k, v in self.headers.items()).encode()
                self.start(len(data))
                self.wfile.write(data)
            elif parts[0] == "file":
                data = body(int(parts[1].split(".")[0]))
                self.start(len(data))
                self.wfile.write(data)
            elif parts[0] == "drop":
                n = int(parts[1])
                self.start(n)
                self.wfile.write(body(n)[: n // 2])
                self.wfile.flush()
                self.close_connection = True
            elif parts[0] == "unsized":
                self.send_response(200)
                self.send_header("Connection", "close")
                self.end_headers()
                self.wfile.write(body(int(parts[1])))
                self.wfile.flush()
                self.close_connection = True
            elif parts[0] == "redirect":
                self.send_response(302)
                self.send_header("Location", urllib.parse.parse_qs(url.query)["to"][0])
                self.send_header("Content-Length", "0")
                self.end_headers()
            elif parts[0] == "slow":
                n = int(parts[1])
                self.start(n)
                data = body(n)
                for at in range(0, n, 1000):
                    self.wfile.write(data[at:at + 1000])
                    self.wfile.flush()
                    time.sleep(0.1)
            else:
                self.send_error(404)
        except (BrokenPipeError, ConnectionResetError):
            self.close_connection = True


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True


def main():
    server = Server(("127.0.0.1", 0), Handler)
    if len(sys.argv) == 3:
        tls = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        tls.load_cert_chain(sys.argv[1], sys.argv[2])
        server.socket = tls.wrap_socket(server.socket, server_side=True)
    print(server.server_address[1], flush=True)
    sys.stdout.close()
    server.serve_forever()


if __name__ == "__main__":
    main()
