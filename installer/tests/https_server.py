#!/usr/bin/env python3
"""Loopback HTTPS servers for the installer's online tests under Wine.

Makes a test CA and certificates with openssl, starts the servers on 127.0.0.1
(ports chosen by the system) and writes {"main": port, ...} to <dir>/ports.json
once they listen. Ends itself after --lifetime seconds.

Servers: main and second (certificate for localhost from the test CA), other
(the CA's certificate for another name), self (a self-signed localhost
certificate) and plain (http). Routes of the https servers:
  /lists/<variant>/repos/<owner>/<name>/releases   a releases list
  /zip/release     the release ZIP            /zip/huge      Content-Length 300 MiB
  /zip/short       the release ZIP's length declared, half of it sent, then closed
  /redirect/https  302 to second's /zip/release
  /redirect/http   302 to plain's /zip/release
  /slow            answers after 5 s          /agent         the User-Agent received
  anything else    404
"""
import argparse
import hashlib
import http.server
import json
import os
import ssl
import subprocess
import sys
import threading
import time


def openssl(*args):
    subprocess.run(["openssl", *args], check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def make_certificates(d):
    ca_key, ca_crt = f"{d}/ca.key", f"{d}/ca.pem"
    openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", ca_key, "-out", ca_crt, "-days", "2",
            "-subj", "/CN=Kestrune Test CA", "-addext", "basicConstraints=critical,CA:TRUE",
            "-addext", "keyUsage=critical,keyCertSign,cRLSign")
    for name, host in (("localhost", "localhost"), ("other", "other.invalid")):
        key, csr, crt, ext = (f"{d}/{name}.key", f"{d}/{name}.csr", f"{d}/{name}.pem", f"{d}/{name}.ext")
        with open(ext, "w") as f:
            f.write(f"subjectAltName=DNS:{host}\nextendedKeyUsage=serverAuth\nbasicConstraints=CA:FALSE\n")
        openssl("req", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", csr, "-subj", f"/CN={host}")
        openssl("x509", "-req", "-in", csr, "-CA", ca_crt, "-CAkey", ca_key, "-CAcreateserial", "-out", crt,
                "-days", "2", "-extfile", ext)
    openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", f"{d}/self.key", "-out", f"{d}/self.pem",
            "-days", "2", "-subj", "/CN=localhost", "-addext", "subjectAltName=DNS:localhost")


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    ports = {}
    zip_bytes = b""

    def log_message(self, *args):
        pass

    def send(self, status, body=b"", headers=()):
        self.send_response(status)
        for k, v in headers:
            self.send_header(k, v)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def release_list(self, variant):
        base = f"https://localhost:{self.ports['main']}"
        digest = "sha256:" + hashlib.sha256(self.zip_bytes).hexdigest()
        asset = {"name": "Kestrune-v1.2.0.zip", "browser_download_url": f"{base}/zip/release", "digest": digest}
        if variant == "baddigest":
            asset["digest"] = "sha256:" + "0" * 64
        elif variant == "huge":
            asset["browser_download_url"] = f"{base}/zip/huge"
        elif variant == "short":
            asset["browser_download_url"] = f"{base}/zip/short"
        elif variant == "nodigest":
            asset["digest"] = None
        elif variant == "redirect":
            asset["browser_download_url"] = f"{base}/redirect/https"
        elif variant == "tohttp":
            asset["browser_download_url"] = f"{base}/redirect/http"
        releases = [{"tag_name": "v1.3.0-rc1", "prerelease": True, "body": "", "assets": []},
                    {"tag_name": "v1.2.0", "body": "", "prerelease": False, "assets": [asset]}]
        if variant == "prerelease":
            releases = releases[:1]
        elif variant == "oddtag":
            releases.insert(0, {"tag_name": "v9.9.9-" + "x" * 130, "prerelease": False, "assets": [asset]})
        return json.dumps(releases).encode()

    def do_GET(self):
        p = self.path
        if p.startswith("/lists/") and p.endswith("/releases"):
            return self.send(200, self.release_list(p.split("/")[2]), [("Content-Type", "application/json")])
        if p == "/zip/release":
            return self.send(200, self.zip_bytes, [("Content-Type", "application/zip")])
        if p == "/zip/huge":
            self.send_response(200)
            self.send_header("Content-Length", str(300 << 20))
            self.end_headers()
            self.wfile.write(b"PK" * 1024)
            self.close_connection = True
            return
        if p == "/zip/short":
            self.send_response(200)
            self.send_header("Content-Length", str(len(self.zip_bytes)))
            self.end_headers()
            self.wfile.write(self.zip_bytes[: len(self.zip_bytes) // 2])
            self.wfile.flush()
            self.close_connection = True
            return
        if p == "/redirect/https":
            return self.send(302, b"", [("Location", f"https://localhost:{self.ports['second']}/zip/release")])
        if p == "/redirect/http":
            return self.send(302, b"", [("Location", f"http://localhost:{self.ports['plain']}/zip/release")])
        if p == "/slow":
            time.sleep(5)
            return self.send(200, b"late")
        if p == "/agent":
            return self.send(200, (self.headers.get("User-Agent") or "").encode())
        return self.send(404, b"not here")


def serve(cert, key):
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    if cert:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.minimum_version = ssl.TLSVersion.TLSv1_2
        context.load_cert_chain(cert, key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server.server_address[1]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--dir", required=True)
    ap.add_argument("--zip", required=True)
    ap.add_argument("--lifetime", type=float, default=600)
    a = ap.parse_args()
    os.makedirs(a.dir, exist_ok=True)
    make_certificates(a.dir)
    with open(a.zip, "rb") as f:
        Handler.zip_bytes = f.read()
    d = a.dir
    Handler.ports["main"] = serve(f"{d}/localhost.pem", f"{d}/localhost.key")
    Handler.ports["second"] = serve(f"{d}/localhost.pem", f"{d}/localhost.key")
    Handler.ports["other"] = serve(f"{d}/other.pem", f"{d}/other.key")
    Handler.ports["self"] = serve(f"{d}/self.pem", f"{d}/self.key")
    Handler.ports["plain"] = serve(None, None)
    with open(f"{d}/ports.json.new", "w") as f:
        json.dump(Handler.ports, f)
    os.replace(f"{d}/ports.json.new", f"{d}/ports.json")
    time.sleep(a.lifetime)
    return 0


if __name__ == "__main__":
    sys.exit(main())
